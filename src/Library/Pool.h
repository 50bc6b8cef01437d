#pragma once
// Keeps objects that are no longer in use so they can be handed out again.
// Free objects wait in a ring buffer, oldest first: once the pool holds free
// objects, Obtain and Free allocate nothing.
#include "Library/IPoolable.h"

#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Vostrel::Mossgard::Library {

template <class T> class Pool {
public:
    Pool() : Pool(16) {}
    explicit Pool(int32_t initialCapacity) : Pool(initialCapacity, 2147483647) {}
    Pool(int32_t initialCapacity, int32_t max) : _max(max) {
        _ring.resize(static_cast<size_t>(initialCapacity > 0 ? initialCapacity : 1));
    }
    virtual ~Pool() = default;

    int32_t Max() const { return _max; }
    int32_t Peak() const { return _peak; }

    // The oldest free object, unchanged; a new one when none is free.
    T* Obtain() {
        if (_count == 0) return NewObject();
        T* object = _ring[_head];
        _ring[_head] = nullptr;
        _head = (_head + 1) % _ring.size();
        --_count;
        return object;
    }

    void Free(T* poolObject) {
        if (!poolObject) throw std::invalid_argument("object cannot be null.");
        if (static_cast<int64_t>(_count) < _max) {
            if (_count == _ring.size()) Grow();
            _ring[(_head + _count) % _ring.size()] = poolObject;
            ++_count;
            if (static_cast<int32_t>(_count) > _peak) _peak = static_cast<int32_t>(_count);
        }
        Reset(poolObject);
    }

    // Disposes of every free object, oldest first, and empties the pool. Peak stays.
    void Clear() {
        while (_count > 0) {
            T* object = _ring[_head];
            _ring[_head] = nullptr;
            _head = (_head + 1) % _ring.size();
            --_count;
            DestroyObject(object);
        }
        _head = 0;
    }

    int32_t GetFree() const { return static_cast<int32_t>(_count); }

protected:
    virtual T* NewObject() = 0;
    virtual void DestroyObject(T* /*poolObject*/) {}
    void Reset(T* poolObject) {
        if constexpr (std::is_polymorphic_v<T>) {
            if (auto* poolable = dynamic_cast<IPoolable*>(poolObject)) poolable->Reset();
        }
    }

private:
    void Grow() {
        std::vector<T*> bigger(_ring.size() * 2, nullptr);
        for (size_t i = 0; i < _count; ++i) bigger[i] = _ring[(_head + i) % _ring.size()];
        _ring.swap(bigger);
        _head = 0;
    }

    int32_t _max;
    int32_t _peak = 0;
    std::vector<T*> _ring;   // _freeObjects: _count objects from _head on
    size_t _head = 0;
    size_t _count = 0;
};

} // namespace Vostrel::Mossgard::Library
