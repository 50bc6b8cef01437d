/*
 * Hands sources its own voice numbers and forwards to a device that may not exist yet. While there
 * is none, starts are recorded with device voice 0 and clips to make ahead are saved up; Update
 * retries the opening, and those clips are passed on once it succeeds. Voice numbers stay valid
 * across that change, because the map translates them.
 */
#include "Engine/Audio/RetryingAudioOutput.h"

#include "Engine/Core/Log.h"

#include <stdexcept>
#include <utility>

namespace Engine {

RetryingAudioOutput::RetryingAudioOutput(Opener open, std::chrono::steady_clock::duration retryPause)
    : _open(std::move(open)), _retryPause(retryPause) {
    TryOpen();
    if (!_device)
        Log::Warning("[Audio] no sound device (" + _why +
                     "); the game plays silently and tries to open the device again now and then");
}

RetryingAudioOutput::~RetryingAudioOutput() {
    _voices.clear();
    _device.reset();
}

void RetryingAudioOutput::TryOpen() {
    // Taken before the attempt, so the pause counts from its start: with 5 s, a try at 10 s allows
    // the next at 15 s.
    _lastTry = std::chrono::steady_clock::now();
    try {
        _device = _open();
        if (_device) {
            _why.clear();
            if (!_ahead.empty()) _device->MakeAhead(std::exchange(_ahead, {}));
        }
    } catch (const std::logic_error&) {
        throw;   // a fault of the program, not of the machine
    } catch (const std::exception& e) {
        _device.reset();
        _why = e.what();
    }
}

AudioOutput::Voice RetryingAudioOutput::Start(const AudioClip& clip, bool loop, float volume) {
    Voice inner = _device ? _device->Start(clip, loop, volume) : 0;
    Voice voice = _next++;
    // Kept even when inner is 0, so such a voice stays silent after a device opens: Stop and
    // SetVolume do not forward it.
    _voices[voice] = inner;
    return voice;
}

void RetryingAudioOutput::Stop(Voice voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    if (it->second && _device) _device->Stop(it->second);
    _voices.erase(it);
}

void RetryingAudioOutput::SetVolume(Voice voice, float volume) {
    auto it = _voices.find(voice);
    if (it != _voices.end() && it->second && _device) _device->SetVolume(it->second, volume);
}

void RetryingAudioOutput::MakeAhead(const std::vector<std::shared_ptr<AudioClip>>& clips) {
    if (_device) _device->MakeAhead(clips);
    else _ahead.insert(_ahead.end(), clips.begin(), clips.end());
}

void RetryingAudioOutput::Update() {
    if (_device) {
        _device->Update();
        return;
    }
    if (std::chrono::steady_clock::now() - _lastTry < _retryPause) return;
    TryOpen();
    if (_device) Log::Info("[Audio] the sound device opened: " + _device->Name() + "; new sounds are heard");
}

std::string RetryingAudioOutput::Name() const { return _device ? _device->Name() : "silent (no sound device yet)"; }

} // namespace Engine
