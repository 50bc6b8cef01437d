#pragma once
// The window's output when the sound device may be missing (a virtual
// machine, a remote desktop, an audio server that is down): it opens the
// device through `open`, and when that fails the game plays silently, says so
// in one line of the log, and tries to open the device again now and then, so
// that a device plugged in later is used from then on. Voices started while
// silent stay silent; the later ones sound.
#include "Engine/Audio/AudioOutput.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Engine {

class RetryingAudioOutput : public AudioOutput {
public:
    using Opener = std::function<std::unique_ptr<AudioOutput>()>;
    static constexpr std::chrono::seconds RetryPause{5};

    explicit RetryingAudioOutput(Opener open, std::chrono::steady_clock::duration retryPause = RetryPause);
    ~RetryingAudioOutput() override;

    Voice Start(const AudioClip& clip, bool loop, float volume) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    void Update() override;
    void MakeAhead(const std::vector<std::shared_ptr<AudioClip>>& clips) override;
    std::string Name() const override;

    // Whether the game plays silently because no device could be opened (yet).
    bool Silent() const { return !_device; }
    // Why the device could not be opened the last time (empty once it is open).
    const std::string& Why() const { return _why; }

private:
    void TryOpen();

    Opener _open;
    std::chrono::steady_clock::duration _retryPause;
    std::chrono::steady_clock::time_point _lastTry;
    std::unique_ptr<AudioOutput> _device;
    std::vector<std::shared_ptr<AudioClip>> _ahead;   // given to a device opened later
    std::string _why;
    Voice _next = 1;
    std::map<Voice, Voice> _voices;   // ours -> the device's (0: a silent voice)
};

} // namespace Engine
