#include "Library/Common/SoundPlayer.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"

#include <algorithm>
#include <stdexcept>

namespace Vostrel::Mossgard::Library::Common {

void SoundPlayer::OnCreate() {
    _enabled = Engine::Preferences::GetInt(PrefName, 1) == 1;
    for (int i = 0; i < ChannelCount; ++i) _audioSources.push_back(&Object().AddComponent<Engine::AudioSource>());
}

void SoundPlayer::PlaySound(const std::string& soundName, float volume) {
    // Nothing plays while sound is switched off.
    if (!_enabled) return;
    try {
        // A free channel, or the one used longest ago, stopped first.
        Engine::AudioSource* source = GetChannel();
        if (!source) throw std::logic_error("[SoundPlayer] PlaySound : the player has no audio sources yet");
        if (source->IsPlaying()) source->Stop();
        // The clip by name (none when the name is unknown), once, at the volume given.
        std::shared_ptr<Engine::AudioClip> clip;
        for (auto& c : _audioClips)
            if (c && c->Name() == soundName) {
                clip = c;
                break;
            }
        source->SetClip(clip);
        source->SetLoop(false);
        source->SetVolume(std::clamp(volume * 2.0f, 0.0f, 1.0f));
        source->Play();
        // The channel is now the one used last.
        OnChannelUsed(source);
    } catch (const std::exception& e) {
        // A sound that cannot play is logged; the game goes on.
        Engine::Log::Error(e.what());
    }
}

Engine::AudioSource* SoundPlayer::GetChannel() const {
    for (auto* s : _audioSources)
        if (!s->IsPlaying()) return s;
    return _audioSources.empty() ? nullptr : _audioSources.back();
}

void SoundPlayer::OnChannelUsed(Engine::AudioSource* source) {
    auto it = std::find(_audioSources.begin(), _audioSources.end(), source);
    if (it == _audioSources.begin() || it == _audioSources.end()) return;
    _audioSources.erase(it);
    _audioSources.insert(_audioSources.begin(), source);
}

void SoundPlayer::SetEnabled(bool enabled) {
    _enabled = enabled;
    Engine::Preferences::SetInt(PrefName, enabled ? 1 : 0);
    Engine::Preferences::Save();
    if (!enabled) StopPlayingSounds();
}

void SoundPlayer::StopPlayingSounds() {
    for (auto* s : _audioSources)
        if (s->IsPlaying()) s->Stop();
}

} // namespace Vostrel::Mossgard::Library::Common
