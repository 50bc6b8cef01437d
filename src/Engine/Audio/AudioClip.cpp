/*
 * Keeps a clip's samples in a shared Store and makes them on demand. Samples goes through
 * Store::Make, which takes the store from unmade to making to made; Store::Forget takes it back to
 * unmade. The flags change under the mutex, but the render itself runs with it released.
 */
#include "Engine/Audio/AudioClip.h"

#include <stdexcept>

namespace Engine {
namespace {

// Called from the initialiser lists, so a bad rate throws before a Store is allocated.
int CheckedRate(const std::string& name, int sampleRate) {
    if (sampleRate < 8000 || sampleRate > 192000)
        throw std::invalid_argument("audio clip '" + name + "': a sample rate of " + std::to_string(sampleRate) +
                                    " Hz is outside 8000 to 192000");
    return sampleRate;
}

} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)), _sampleRate(CheckedRate(_name, sampleRate)), _frameCount(samples.size()),
      _store(std::make_shared<Store>()) {
    _store->frameCount = _frameCount;
    _store->samples = std::move(samples);
    // Made with no render set: Make returns at once and Forget leaves the samples alone.
    _store->made = true;
}

AudioClip::AudioClip(std::string name, int sampleRate, size_t frameCount, Render render)
    : AudioClip(std::move(name), sampleRate, frameCount,
                StoppableRender([render = std::move(render)](const std::atomic<bool>&) { return render(); })) {}

AudioClip::AudioClip(std::string name, int sampleRate, size_t frameCount, StoppableRender render)
    : _name(std::move(name)), _sampleRate(CheckedRate(_name, sampleRate)), _frameCount(frameCount),
      _store(std::make_shared<Store>()) {
    _store->frameCount = frameCount;
    _store->render = std::move(render);
}

bool AudioClip::IsRendered() const { return _store->Made(); }

const std::vector<float>& AudioClip::Samples() const {
    _store->Make(nullptr);
    // Once made, the samples only change when the main thread forgets them.
    return _store->samples;
}

void AudioClip::Forget() const { _store->Forget(); }

bool AudioClip::Store::Made() {
    std::lock_guard lock(mutex);
    return made;
}

void AudioClip::Store::Forget() {
    std::lock_guard lock(mutex);
    if (!render || !made || making) return;
    // Swapping with an empty vector frees the memory, where clear() would keep the capacity.
    std::vector<float>().swap(samples);
    made = false;
}

bool AudioClip::Store::Make(const std::atomic<bool>* stop) {
    std::unique_lock lock(mutex);
    // Another thread making them: wait; should it be stopped, this one makes them.
    changed.wait(lock, [&] { return made || !making; });
    if (made) return true;
    making = true;
    StoppableRender work = render;
    // Unlocked during the work, so Made() can answer meanwhile; `making` keeps other threads from
    // starting the same work.
    lock.unlock();
    static const std::atomic<bool> never{false};
    std::vector<float> result;
    try {
        result = work(stop ? *stop : never);
    } catch (...) {
        // Without this reset and wake-up, waiting threads would sleep forever; now one of them
        // tries the render itself.
        lock.lock();
        making = false;
        changed.notify_all();
        throw;
    }
    // A stop set by now discards even a finished result.
    const bool stopped = stop && stop->load();
    if (!stopped) result.resize(frameCount, 0.0f);
    lock.lock();
    making = false;
    if (!stopped) {
        samples = std::move(result);
        made = true;
    }
    changed.notify_all();
    return !stopped;
}

} // namespace Engine
