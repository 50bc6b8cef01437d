#pragma once
// Multicast event: handlers are called in the order they were added; removing a
// handler removes its last occurrence; raising an event without handlers does nothing.
#include "Engine/Core/Delegate.h"

#include <algorithm>
#include <vector>

namespace Engine {

template <class... A> class Event {
public:
    using Handler = Delegate<void(A...)>;

    Event() = default;
    // Handlers belong to the object that subscribed them: a copied event starts empty.
    Event(const Event&) {}
    Event& operator=(const Event&) {
        _handlers.clear();
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    void Add(Handler h) {
        if (h) _handlers.push_back(std::move(h));
    }
    // Removes the most recently added occurrence of the handler, if present.
    bool Remove(const Handler& h) {
        for (auto it = _handlers.rbegin(); it != _handlers.rend(); ++it) {
            if (*it == h) {
                _handlers.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    // Calls a snapshot of the handlers, so handlers may add or remove others while it runs.
    void Raise(A... args) const {
        if (_handlers.empty()) return;
        auto copy = _handlers;
        for (auto& h : copy) h(args...);
    }
    void Clear() { _handlers.clear(); }
    size_t Count() const { return _handlers.size(); }
    bool Empty() const { return _handlers.empty(); }

    Event& operator+=(Handler h) { Add(std::move(h)); return *this; }
    Event& operator-=(const Handler& h) { Remove(h); return *this; }

private:
    std::vector<Handler> _handlers;
};

} // namespace Engine
