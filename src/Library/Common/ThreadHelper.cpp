#include "Library/Common/ThreadHelper.h"

namespace Vostrel::Mossgard::Library::Common {

void ThreadHelper::Enqueue(Engine::Routine routine) {
    auto holder = std::make_shared<Engine::Routine>(std::move(routine));
    std::lock_guard guard(_lock);
    _executionQueue.push_back([this, holder] { StartRoutine(std::move(*holder)); });
    ++_count;
}

void ThreadHelper::Enqueue(Action action) { Enqueue(ActionWrapper(std::move(action))); }

Engine::Routine ThreadHelper::ActionWrapper(Action action) {
    action();
    co_await Engine::NextFrame();
}

void ThreadHelper::OnUpdate() {
    // A cheap look first: an empty queue costs no lock.
    if (_count.load() <= 0) return;
    // Drain under the lock; it is released also when an action fails,
    // and what is still queued waits for the next frame.
    std::lock_guard guard(_lock);
    while (!_executionQueue.empty()) {
        Action action = std::move(_executionQueue.front());
        _executionQueue.pop_front();
        --_count;
        action();
    }
}

} // namespace Vostrel::Mossgard::Library::Common
