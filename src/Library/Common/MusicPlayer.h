#pragma once
// The background music: one looping track at a time, picked by name from the
// designer's clips, on one audio source of its own. The player's on/off switch
// lives in the engine's preference store under PrefName ("MusicPlayer_enabled",
// 1 on, 0 off, on when absent) and survives restarts.
#include "Engine/Core/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
class AudioSource;
} // namespace Engine

namespace Vostrel::Mossgard::Library::Common {

class MusicPlayer : public Engine::Component {
public:
    static constexpr const char* PrefName = "MusicPlayer_enabled";

    MusicPlayer() = default;

    // The designer's music clips.
    void SetAudioClips(std::vector<std::shared_ptr<Engine::AudioClip>> clips) { _audioClips = std::move(clips); }
    const std::vector<std::shared_ptr<Engine::AudioClip>>& AudioClips() const { return _audioClips; }

    // Plays the named track in a loop at twice `volume` (at most 1), unless the
    // music is off or that track already plays; remembers the request either way.
    void PlayMusic(const std::string& musicName, float volume);
    void StopMusic();
    // Switches the music on or off and stores the switch (this hides the
    // component's own enable switch on purpose: the player stays enabled).
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return _enabled; }

    // The source the music plays on (for the log and tests).
    Engine::AudioSource* Source() const { return _audioSource; }
    const std::optional<std::string>& CurrentMusicName() const { return _currentMusicName; }
    float CurrentVolume() const { return _currentVolume; }

protected:
    void OnCreate() override;

private:
    std::vector<std::shared_ptr<Engine::AudioClip>> _audioClips;
    bool _enabled = true;
    Engine::AudioSource* _audioSource = nullptr;
    std::optional<std::string> _currentMusicName;
    float _currentVolume = 0;
};

} // namespace Vostrel::Mossgard::Library::Common
