/*
 * Drives coroutines from the frame loop. Start runs a routine to its first suspension, the
 * awaiters record in its promise when it may continue, and Step resumes those that are due. Finish
 * marks an entry as ended and Compact later drops it, because entries must keep their index while
 * a routine runs. The owner's routine count rises in Start and falls in Finish.
 */
#include "Engine/Core/RoutineScheduler.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

#include <algorithm>
#include <string>

namespace Engine {

void Wait::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::WaitKind::Time;
    h.promise().wakeAt = Time::GameTime() + static_cast<double>(seconds);
    // The frame bound holds even for zero seconds: Wait(0) in frame 10 continues in frame 11 at
    // the earliest.
    h.promise().wakeFrame = Time::FrameCount() + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::WaitKind::Frame;
    h.promise().wakeFrame = Time::FrameCount() + 1;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : _entries)
        if (!e.finished) Finish(e);
    _entries.clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    Entry e{_nextId++, &owner, routine.Release(), false};
    ++owner._routineCount;
    _entries.push_back(e);
    RoutineHandle handle{e.id};
    Resume(_entries.size() - 1);
    return handle;
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.finished) return;
    e.finished = true;
    ++_finishedCount;
    if (e.owner) --e.owner->_routineCount;
    // A routine that stops itself is destroyed once it has suspended.
    if (std::find(_running.begin(), _running.end(), e.id) == _running.end() && e.root) {
        // A routine still on the _running stack must keep its frame; Resume destroys it once
        // control returns.
        e.root.destroy();
        e.root = {};
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : _entries)
        if (e.id == handle.id) {
            Finish(e);
            return;
        }
}

void RoutineScheduler::StopAll(Component& owner) {
    for (auto& e : _entries)
        if (e.owner == &owner && !e.finished) Finish(e);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (auto& e : _entries)
        if (e.id == handle.id) return !e.finished;
    // An entry already dropped by Compact is reported as not running.
    return false;
}

size_t RoutineScheduler::Count() const { return _entries.size() - _finishedCount; }

void RoutineScheduler::Resume(size_t index) {
    // Copied out because a nested Start can reallocate _entries and leave references dangling.
    uint64_t id = _entries[index].id;
    Routine::Handle root = _entries[index].root;
    Component* owner = _entries[index].owner;
    // The innermost awaited sub-routine is the one that waits.
    Routine::Handle h = root;
    while (h.promise().wait == Routine::WaitKind::Child && h.promise().child) h = h.promise().child;
    h.promise().wait = Routine::WaitKind::None;
    _running.push_back(id);
    h.resume();
    _running.pop_back();
    // _entries may have grown while the routine ran.
    Entry& e = _entries[index];
    if (root.done() || e.finished) {
        if (root.done() && root.promise().error && owner) {
            // Named after the routine that was started; a failing sub-routine's
            // exception comes up through the routines that awaited it.
            std::string what = std::string("routine ") + Routine::NameOf(root);
            try {
                std::rethrow_exception(root.promise().error);
            } catch (const std::exception& ex) {
                Scene::ReportError(*owner, what, ex.what());
            } catch (...) {
                Scene::ReportError(*owner, what, "unknown exception");
            }
        }
        if (!e.finished) Finish(e);
        // Finish has already cleared the root of a routine that ended by itself; one stopped
        // during its own run still holds it.
        if (e.root) {
            e.root.destroy();
            e.root = {};
        }
    }
}

void RoutineScheduler::Step() {
    double now = Time::GameTime() + 1e-6;   // tolerance for sums of frame times
    uint64_t frame = Time::FrameCount();
    // Routines started during this pass are not visited; Start has already run them to their first
    // wait.
    size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (_entries[i].finished) continue;
        Routine::Handle h = _entries[i].root;
        while (h.promise().wait == Routine::WaitKind::Child && h.promise().child) h = h.promise().child;
        auto& p = h.promise();
        bool due = false;
        switch (p.wait) {
        // Both bounds must hold: a wake time of 0.1 is due at 0.0999995 thanks to the tolerance,
        // but not before the recorded frame.
        case Routine::WaitKind::Time: due = p.wakeAt <= now && p.wakeFrame <= frame; break;
        case Routine::WaitKind::Frame: due = p.wakeFrame <= frame; break;
        case Routine::WaitKind::None: due = true; break;
        case Routine::WaitKind::Child: due = false; break;
        }
        if (due) Resume(i);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // Erasing shifts indexes that an active Resume still uses, so nothing is removed while one is
    // on the stack.
    if (_finishedCount == 0 || !_running.empty()) return;
    std::erase_if(_entries, [](const Entry& e) { return e.finished && !e.root; });
    _finishedCount = 0;
    for (auto& e : _entries)
        if (e.finished) ++_finishedCount;
}

} // namespace Engine
