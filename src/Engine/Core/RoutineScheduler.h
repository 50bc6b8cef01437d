#pragma once
// Keeps the started routines and resumes those whose wait is over, once per
// frame, after the components' updates.
#include "Engine/Core/Routine.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait, then keeps it.
    RoutineHandle Start(Component& owner, Routine routine);
    // Stopping a routine that has ended, or a default handle, does nothing.
    void Stop(RoutineHandle handle);
    void StopAll(Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    // Resumes every routine whose wait is over (the frame loop's step).
    void Step();

private:
    struct Entry {
        uint64_t id;
        Component* owner;
        Routine::Handle root;
        bool finished;
    };
    void Resume(size_t index);
    void Finish(Entry& e);
    void Compact();

    std::vector<Entry> _entries;
    uint64_t _nextId = 1;
    std::vector<uint64_t> _running;   // routines being resumed right now, innermost last
    size_t _finishedCount = 0;
};

} // namespace Engine
