#include "Library/Common/MusicPlayer.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"

#include <algorithm>
#include <stdexcept>

namespace Vostrel::Mossgard::Library::Common {

void MusicPlayer::OnCreate() {
    _enabled = Engine::Preferences::GetInt(PrefName, 1) == 1;
    _audioSource = &Object().AddComponent<Engine::AudioSource>();
}

void MusicPlayer::PlayMusic(const std::string& musicName, float volume) {
    // A change of track, or the same track when it stopped, starts the music again (while music is on).
    if (_enabled && (!_currentMusicName || musicName != *_currentMusicName || !_audioSource ||
                     !_audioSource->IsPlaying())) {
        StopMusic();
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
