#pragma once
// The sound effects: each one played once, by name, from the designer's clips,
// on five audio sources made at creation and reused in order of last use; when
// all five are busy the effect started longest ago is cut off. The on/off
// switch lives in the engine's preference store under PrefName
// ("SoundPlayer_enabled", 1 on, 0 off, on when absent).
#include "Engine/Core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
class AudioSource;
} // namespace Engine

namespace Vostrel::Mossgard::Library::Common {

class SoundPlayer : public Engine::Component {
public:
    static constexpr const char* PrefName = "SoundPlayer_enabled";
    static constexpr int ChannelCount = 5;

    SoundPlayer() = default;

    // The designer's sound clips.
    void SetAudioClips(std::vector<std::shared_ptr<Engine::AudioClip>> clips) { _audioClips = std::move(clips); }
    const std::vector<std::shared_ptr<Engine::AudioClip>>& AudioClips() const { return _audioClips; }

    // Plays the named effect once at twice `volume` (at most 1), unless sounds are off.
    void PlaySound(const std::string& soundName, float volume);
    // The channel to use next: the first one not playing, else the last of the list.
    Engine::AudioSource* GetChannel() const;
    // Moves a channel to the front of the list.
    void OnChannelUsed(Engine::AudioSource* source);
    // Switches sounds on or off and stores the switch; switching off stops every
    // channel (this hides the component's own enable switch on purpose).
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return _enabled; }
    void StopPlayingSounds();

    // The channels, most recently used first.
    const std::vector<Engine::AudioSource*>& Channels() const { return _audioSources; }

protected:
    void OnCreate() override;

private:
    std::vector<std::shared_ptr<Engine::AudioClip>> _audioClips;
    bool _enabled = true;
    std::vector<Engine::AudioSource*> _audioSources;
};

} // namespace Vostrel::Mossgard::Library::Common
