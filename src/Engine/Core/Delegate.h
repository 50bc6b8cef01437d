#pragma once
// A callable with an identity, so that a handler added to an event can be
// removed again by naming the same function or the same object and method.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

namespace Engine {

template <class Sig> class Delegate;

template <class R, class... A> class Delegate<R(A...)> {
public:
    Delegate() = default;

    // A free function: its identity is the function's address.
    Delegate(R (*fn)(A...)) : _fn(fn), _target(reinterpret_cast<const void*>(fn)) {}

    // An object's method: its identity is the object and the method.
    template <class T> Delegate(T* object, R (T::*method)(A...))
        : _fn([object, method](A... args) -> R { return (object->*method)(std::forward<A>(args)...); }),
          _target(object) {
        static_assert(sizeof(method) <= sizeof(_method));
        std::memcpy(_method.data(), &method, sizeof(method));
    }

    // Any other callable: a fresh identity, kept by every copy of this delegate.
    template <class F, class = std::enable_if_t<!std::is_pointer_v<std::decay_t<F>> &&
                                               !std::is_same_v<std::decay_t<F>, Delegate> &&
                                               std::is_invocable_r_v<R, F&, A...>>>
    Delegate(F&& fn) : _fn(std::forward<F>(fn)), _serial(NextSerial()) {}

    R operator()(A... args) const { return _fn(std::forward<A>(args)...); }
    explicit operator bool() const { return static_cast<bool>(_fn); }

    bool operator==(const Delegate& o) const {
        return _target == o._target && _serial == o._serial && _method == o._method;
    }

private:
    static uint64_t NextSerial() {
        static std::atomic<uint64_t> serial{0};
        return ++serial;
    }
    std::function<R(A...)> _fn;
    const void* _target = nullptr;
    uint64_t _serial = 0;
    std::array<unsigned char, 16> _method{};
};

} // namespace Engine
