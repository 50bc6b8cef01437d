#pragma once
// The audio device, through SDL2_mixer: 44.1 kHz, 16-bit stereo, one mixer
// channel a voice. Opening it fails with AudioDeviceError when there is no
// device (no sound server, no driver), so that the window driver can say so
// and stop. One at a time. A long clip whose samples are not made yet (the
// music) is made and converted on a worker thread: its voice starts on the
// device once that is done (Update looks), so the main thread never waits for it.
#include "Engine/Audio/AudioOutput.h"

#include <atomic>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Engine {

class MixerAudioOutput : public AudioOutput {
public:
    static constexpr int Frequency = 44100;
    // Mixer channels at first; more are added when every one is busy, up to MaxChannels.
    static constexpr int InitialChannels = 32;
    static constexpr int MaxChannels = 256;
    // Clips at least this long (in seconds) whose samples are not made yet are
    // made on a worker thread; once converted, the clip gives its samples back.
    static constexpr double WorkerSeconds = 1.0;

    // `driver` names an SDL audio driver ("pulseaudio", "alsa", "dummy"); empty: SDL's choice.
    explicit MixerAudioOutput(const std::string& driver = "");
    ~MixerAudioOutput() override;
    MixerAudioOutput(const MixerAudioOutput&) = delete;
    MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

    Voice Start(const AudioClip& clip, bool loop, float volume) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    void Update() override;
    // The short clips' samples are made on one worker, in the order given
    // (long ones are made on a worker when first played anyway).
    void MakeAhead(const std::vector<std::shared_ptr<AudioClip>>& clips) override;
    std::string Name() const override;

    // Voices the device is playing now.
    size_t PlayingCount() const;
    // Voices started whose clip a worker is still making (they play once it is done).
    size_t WaitingCount() const { return _waiting.size(); }

private:
    struct Preparation;
    struct Waiting {
        Voice voice;
        Preparation* preparation;
        bool loop;
        float volume;
    };
    // Plays ready chunk data on a free channel as `voice`; false when no channel takes it.
    bool Play(const std::shared_ptr<void>& data, const std::string& name, bool loop, float volume, Voice voice);
    void FinishPreparations();
    struct Channel {
        Voice voice = 0;
        std::shared_ptr<void> data;   // keeps the samples alive while the device reads them
    };
    void Release(int channel);

    std::vector<Channel> _channels;
    std::unordered_map<Voice, int> _voiceChannel;
    Voice _next = 1;
    uint64_t _generation;
    std::vector<std::unique_ptr<Preparation>> _preparations;
    std::vector<Waiting> _waiting;
    std::vector<std::thread> _makersAhead;
    std::atomic<bool> _stopping{false};
};

} // namespace Engine
