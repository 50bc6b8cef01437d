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
    // Changes to the named track over `seconds` of real time: the track
    // playing fades out on a second source while the new one fades in from
    // silence. The same track, or music that is off, changes nothing but the
    // request (as PlayMusic); nothing playing yet starts the track at once. A
    // name no clip has is logged and the music goes on as it was.
    void CrossFadeTo(const std::string& musicName, float volume, float seconds);
    bool CrossFading() const { return _fadeTime >= 0; }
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
    void OnUpdate() override;

private:
    std::shared_ptr<Engine::AudioClip> FindClip(const std::string& musicName) const;
    void EndFade();
    std::vector<std::shared_ptr<Engine::AudioClip>> _audioClips;
    bool _enabled = true;
    Engine::AudioSource* _audioSource = nullptr;
    // The track fading out during a cross-fade, and the fade's progress (-1: none).
    Engine::AudioSource* _fadingSource = nullptr;
    float _fadeTime = -1;
    float _fadeSeconds = 0;
    float _fadeFromVolume = 0;
    std::optional<std::string> _currentMusicName;
    float _currentVolume = 0;
};

} // namespace Vostrel::Mossgard::Library::Common
