#pragma once
// The output of headless runs: nothing is heard, but it knows which voices
// would be sounding, with their clip, loop and volume, for tests and the log.
#include "Engine/Audio/AudioOutput.h"

#include <map>
#include <vector>

namespace Engine {

class SilentAudioOutput : public AudioOutput {
public:
    struct VoiceInfo {
        Voice voice;
        std::string clip;
        bool loop;
        float volume;
    };

    Voice Start(const AudioClip& clip, bool loop, float volume) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    std::string Name() const override { return "silent"; }

    // Voices started and not yet stopped, oldest first.
    std::vector<VoiceInfo> Voices() const;
    // Voices started so far.
    uint64_t StartCount() const { return _next - 1; }

private:
    Voice _next = 1;
    std::map<Voice, VoiceInfo> _voices;
};

} // namespace Engine
