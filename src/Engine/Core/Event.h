#pragma once
// Multicast event: handlers are called in the order they were added; raising an
// event without handlers does nothing.
//
// Adding a handler returns a Connection. The handler stays on the event for as
// long as its connection lives: when the connection is destroyed, reset or
// disconnected, the handler is removed. A component that subscribes to another
// object keeps its connections as members, so its handlers go with it and a
// raise never reaches a destroyed subscriber. A connection that outlives its
// event does nothing. `Release` leaves the handler on the event for good (for an
// object that subscribes to its own events, which die with it).
#include "Engine/Core/Delegate.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// The part of an event that its connections can reach: removing a handler by
// the number it was given when added. Kept alive by the event alone.
class EventLink {
public:
    virtual ~EventLink() = default;
    virtual void RemoveById(uint64_t id) = 0;
};

class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<EventLink> link, uint64_t id) : _link(std::move(link)), _id(id) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept : _link(std::move(other._link)), _id(std::exchange(other._id, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            _link = std::move(other._link);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    // Removes the handler from its event, if both are still there.
    void Disconnect() {
        if (_id == 0) return;
        if (auto link = _link.lock()) link->RemoveById(_id);
        _link.reset();
        _id = 0;
    }
    // Forgets the handler without removing it: it stays on the event.
    void Release() {
        _link.reset();
        _id = 0;
    }
    // True while this connection still owns a handler on a living event.
    bool Connected() const { return _id != 0 && !_link.expired(); }

private:
    std::weak_ptr<EventLink> _link;
    uint64_t _id = 0;
};

// Connections held together: all are disconnected when the holder goes.
class Connections {
public:
    Connections() = default;
    // A copied holder starts empty: the copy's owner subscribes on its own.
    Connections(const Connections&) {}
    Connections& operator=(const Connections&) {
        Clear();
        return *this;
    }
    Connections(Connections&&) noexcept = default;
    Connections& operator=(Connections&&) noexcept = default;

    Connections& operator+=(Connection c) {
        _items.push_back(std::move(c));
        return *this;
    }
    void Clear() { _items.clear(); }
    size_t Count() const { return _items.size(); }

private:
    std::vector<Connection> _items;
};

template <class... A> class Event {
public:
    using Handler = Delegate<void(A...)>;

    Event() : _state(std::make_shared<State>()) {}
    // Handlers belong to the object that subscribed them: a copied event starts empty.
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) {
        _state = std::make_shared<State>();
        return *this;
    }
    Event(Event&& other) noexcept : _state(std::exchange(other._state, std::make_shared<State>())) {}
    Event& operator=(Event&& other) noexcept {
        if (this != &other) _state = std::exchange(other._state, std::make_shared<State>());
        return *this;
    }

    // Adds a handler; it stays while the returned connection lives.
    Connection Add(Handler h) {
        if (!h) return {};
        const uint64_t id = ++_state->lastId;
        _state->entries.push_back({id, std::move(h)});
        return Connection(_state, id);
    }
    // Calls a snapshot of the handlers, so handlers may add or remove others while it
    // runs. A handler removed during the raise is not called after its removal.
    void Raise(A... args) const {
        if (_state->entries.empty()) return;
        auto keep = _state;
        std::vector<uint64_t> ids;
        ids.reserve(keep->entries.size());
        for (auto& e : keep->entries) ids.push_back(e.id);
        for (uint64_t id : ids) {
            const Handler* h = keep->Find(id);
            if (!h) continue;
            Handler call = *h;
            call(args...);
        }
    }
    // Removes the most recently added occurrence of the handler, if present: for
    // the add-and-remove-listener pairs of an interface that names its handlers.
    bool Remove(const Handler& h) {
        auto& entries = _state->entries;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->handler == h) {
                entries.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    void Clear() { _state->entries.clear(); }
    size_t Count() const { return _state->entries.size(); }
    bool Empty() const { return _state->entries.empty(); }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    struct State final : EventLink {
        std::vector<Entry> entries;
        uint64_t lastId = 0;
        void RemoveById(uint64_t id) override {
            auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
            if (it != entries.end()) entries.erase(it);
        }
        // Entries stay in the order of their ids, so a handler is found by halving.
        const Handler* Find(uint64_t id) const {
            auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                       [](const Entry& e, uint64_t v) { return e.id < v; });
            return it != entries.end() && it->id == id ? &it->handler : nullptr;
        }
    };
    std::shared_ptr<State> _state;
};

} // namespace Engine
