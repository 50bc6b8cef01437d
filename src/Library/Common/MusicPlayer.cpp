#include "Library/Common/MusicPlayer.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Time.h"

#include <algorithm>
#include <stdexcept>

namespace Vostrel::Mossgard::Library::Common {

void MusicPlayer::OnCreate() {
    _enabled = Engine::Preferences::GetInt(PrefName, 1) == 1;
    _audioSource = &Object().AddComponent<Engine::AudioSource>();
    _fadingSource = &Object().AddComponent<Engine::AudioSource>();
}

std::shared_ptr<Engine::AudioClip> MusicPlayer::FindClip(const std::string& musicName) const {
    for (auto& c : _audioClips)
        if (c && c->Name() == musicName) return c;
    return nullptr;
}

void MusicPlayer::CrossFadeTo(const std::string& musicName, float volume, float seconds) {
    bool playing = _audioSource && _audioSource->IsPlaying();
    if (!_enabled || !playing || seconds <= 0 || !_fadingSource || (_currentMusicName && musicName == *_currentMusicName)) {
        PlayMusic(musicName, volume);
        return;
    }
    auto clip = FindClip(musicName);
    if (!clip) {
        Engine::Log::Error("[MusicPlayer] CrossFadeTo : no music named '" + musicName + "'");
        return;
    }
    // The old track goes on from where it is on the other source, fading out.
    EndFade();
    std::swap(_audioSource, _fadingSource);
    _fadeFromVolume = _fadingSource->Volume();
    _audioSource->SetClip(clip);
    _audioSource->SetLoop(true);
    _audioSource->SetVolume(0);
    _audioSource->Play();
    _fadeTime = 0;
    _fadeSeconds = seconds;
    _currentVolume = volume;
    _currentMusicName = musicName;
}

void MusicPlayer::EndFade() {
    if (_fadeTime < 0) return;
    _fadeTime = -1;
    if (_fadingSource) _fadingSource->Stop();
    if (_audioSource) _audioSource->SetVolume(std::clamp(_currentVolume * 2.0f, 0.0f, 1.0f));
}

void MusicPlayer::OnUpdate() {
    if (_fadeTime < 0) return;
    _fadeTime += Engine::Time::UnscaledDeltaTime();
    float share = std::clamp(_fadeTime / _fadeSeconds, 0.0f, 1.0f);
    if (_fadingSource) _fadingSource->SetVolume(_fadeFromVolume * (1 - share));
    if (_audioSource) _audioSource->SetVolume(std::clamp(_currentVolume * 2.0f, 0.0f, 1.0f) * share);
    if (share >= 1) EndFade();
}

void MusicPlayer::PlayMusic(const std::string& musicName, float volume) {
    // A change of track, or the same track when it stopped, starts the music again (while music is on).
    if (_enabled && (!_currentMusicName || musicName != *_currentMusicName || !_audioSource ||
                     !_audioSource->IsPlaying())) {
        StopMusic();
        EndFade();
        // The old track stops and the new one loops; a track that cannot play is logged.
        try {
            if (!_audioSource) throw std::logic_error("[MusicPlayer] PlayMusic : the player has no audio source yet");
            std::shared_ptr<Engine::AudioClip> clip;
            for (auto& c : _audioClips)
                if (c && c->Name() == musicName) {
                    clip = c;
                    break;
                }
            _audioSource->SetClip(clip);
            _audioSource->SetLoop(true);
            _audioSource->SetVolume(std::clamp(volume * 2.0f, 0.0f, 1.0f));
            _audioSource->Play();
        } catch (const std::exception& e) {
            Engine::Log::Error(e.what());
        }
    }
    // The track and volume asked for are kept, so that switching music on plays them.
    _currentVolume = volume;
    _currentMusicName = musicName;
}

void MusicPlayer::StopMusic() {
    if (_audioSource && _audioSource->IsPlaying()) _audioSource->Stop();
    if (_fadingSource && _fadingSource->IsPlaying()) _fadingSource->Stop();
    _fadeTime = -1;
}

void MusicPlayer::SetEnabled(bool enabled) {
    // The choice is stored at once.
    _enabled = enabled;
    Engine::Preferences::SetInt(PrefName, enabled ? 1 : 0);
    Engine::Preferences::Save();
    // Switching on plays the last track asked for; switching off stops it.
    if (enabled && _currentMusicName) PlayMusic(*_currentMusicName, _currentVolume);
    else StopMusic();
}

} // namespace Vostrel::Mossgard::Library::Common
