/*
 * Turns Play and Stop into voices on the current module's output, while the source's own start
 * time decides when the clip is over. Play registers the source with the module, whose frame check
 * calls EndVoice once Ended holds. Stop and the destructor take the same way out, so the module
 * keeps no pointer to a dead source.
 */
#include "Engine/Audio/AudioSource.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioModule.h"
#include "Engine/Core/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AudioSource::~AudioSource() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (_voice && _module) _module->Output().SetVolume(_voice, _volume);
}

void AudioSource::Play() {
    Stop();
    if (!_clip || _clip->FrameCount() == 0 || IsDestroyed()) return;
    _playing = true;
    _loopingNow = _loop;
    _startedAt = Time::UnscaledTime();
    if (auto* module = AudioModule::Current()) {
        _module = module;
        module->Track(*this);
        _voice = module->Output().Start(*_clip, _loopingNow, _volume);
    }
}

void AudioSource::Stop() {
    if (!_playing) return;
    _playing = false;
    EndVoice();
}

void AudioSource::EndVoice() {
    _playing = false;
    // Null when no module was live at Play or it has gone since. A source whose voice is 0 is
    // still tracked, so it is untracked either way.
    if (_module) {
        if (_voice) _module->Output().Stop(_voice);
        _module->Untrack(*this);
    }
    _voice = 0;
    _module = nullptr;
}

bool AudioSource::Ended() const {
    if (!_playing || !_clip) return true;
    if (_loopingNow) return false;
    return Time::UnscaledTime() - _startedAt >= _clip->Duration();
}

bool AudioSource::IsPlaying() const { return _playing && !Ended(); }

double AudioSource::PlaybackTime() const {
    if (!IsPlaying()) return 0;
    double t = Time::UnscaledTime() - _startedAt;
    // A looping 2 s clip started 5 s ago is 1 s into its round.
    return _loopingNow ? std::fmod(t, _clip->Duration()) : t;
}

void AudioSource::OnDisable() { Stop(); }

} // namespace Engine
