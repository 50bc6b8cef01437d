#pragma once
// Runs work handed over from any thread on the engine's main thread, during the
// next frame's update.
#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace Vostrel::Mossgard::Library::Common {

class ThreadHelper : public Engine::Component {
public:
    using Action = std::function<void()>;

    ThreadHelper() = default;

    // Any thread: queue a routine that the main thread starts on this component.
    void Enqueue(Engine::Routine routine);
    // Any thread: queue an action (wrapped in ActionWrapper).
    void Enqueue(Action action);
    // A two-step routine: runs the action, then resumes once more on the next frame and ends.
    static Engine::Routine ActionWrapper(Action action);

    size_t QueuedCount() const { return static_cast<size_t>(_count.load()); }

protected:
    void OnUpdate() override;

private:
    std::deque<Action> _executionQueue;
    std::recursive_mutex _lock;   // re-entrant: an action may enqueue more work during the drain
    std::atomic<int> _count{0};
};

} // namespace Vostrel::Mossgard::Library::Common
