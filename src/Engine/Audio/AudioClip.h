#pragma once
// A named piece of sound: mono samples from -1 to 1 at a sample rate. A clip
// made from a recipe knows its length at once and makes its samples the first
// time an output asks for them, so a run without an audio device never spends
// time on them. The samples are made once, on whichever thread asks first
// (the mixer makes long clips on a worker thread); a thread that asks while
// another makes them waits for those. The rest of a clip is main thread only.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
public:
    static constexpr int DefaultSampleRate = 44100;

    using Render = std::function<std::vector<float>()>;
    // A render that looks at `stop` now and then and may give up early once it
    // is set; what it returns then is thrown away and the clip stays unmade.
    using StoppableRender = std::function<std::vector<float>(const std::atomic<bool>& stop)>;

    // A clip of ready samples.
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // A clip of `frameCount` samples that `render` makes on first use (a result
    // of another length is cut or padded with silence to `frameCount`).
    AudioClip(std::string name, int sampleRate, size_t frameCount, Render render);
    AudioClip(std::string name, int sampleRate, size_t frameCount, StoppableRender render);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    size_t FrameCount() const { return _frameCount; }
    // Length in seconds.
    double Duration() const { return static_cast<double>(_frameCount) / _sampleRate; }
    // Whether the samples are made and held (any thread).
    bool IsRendered() const;
    // The samples, made here first when no other thread is making them (any
    // thread). They stay as they are until Forget.
    const std::vector<float>& Samples() const;
    // Lets a clip made from a render give its samples back (an output that
    // keeps its own form of them calls this); they are made again when next
    // asked for. Main thread only, and no reference from Samples() may be in
    // use. A clip of ready samples keeps them.
    void Forget() const;

private:
    friend class MixerAudioOutput;
    // What a worker making the samples shares with the clip; it outlives the clip while the worker runs.
    struct Store {
        size_t frameCount = 0;
        std::mutex mutex;
        std::condition_variable changed;
        StoppableRender render;   // none for a clip of ready samples
        bool made = false;
        bool making = false;
        std::vector<float> samples;
        // The output's own form of the samples (for the mixer: converted PCM). Main thread only.
        std::shared_ptr<void> outputData;

        // Makes the samples unless they are made (or waits while another thread
        // makes them). False when `stop` cut the making short: nothing is kept.
        bool Make(const std::atomic<bool>* stop);
        bool Made();
        void Forget();
    };

    std::string _name;
    int _sampleRate;
    size_t _frameCount;
    std::shared_ptr<Store> _store;
};

} // namespace Engine
