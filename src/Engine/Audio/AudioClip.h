#pragma once
// A named piece of sound: mono samples from -1 to 1 at a sample rate. A clip
// made from a recipe knows its length at once and makes its samples the first
// time an output asks for them, so a run without an audio device never spends
// time on them. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
public:
    static constexpr int DefaultSampleRate = 44100;

    // A clip of ready samples.
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // A clip of `frameCount` samples that `render` makes on first use (a result
    // of another length is cut or padded with silence to `frameCount`).
    AudioClip(std::string name, int sampleRate, size_t frameCount, std::function<std::vector<float>()> render);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    size_t FrameCount() const { return _frameCount; }
    // Length in seconds.
    double Duration() const { return static_cast<double>(_frameCount) / _sampleRate; }
    bool IsRendered() const { return !_render; }
    const std::vector<float>& Samples() const;

private:
    friend class MixerAudioOutput;
    std::string _name;
    int _sampleRate;
    size_t _frameCount;
    mutable std::function<std::vector<float>()> _render;
    mutable std::vector<float> _samples;
    // The output's own form of the samples (for the mixer: converted PCM), kept with the clip.
    mutable std::shared_ptr<void> _outputData;
};

} // namespace Engine
