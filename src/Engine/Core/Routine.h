#pragma once
// Timed routines as C++20 coroutines. A routine is a function returning
// Routine that waits with `co_await Wait(seconds)` (scaled game time),
// `co_await NextFrame()` or `co_await OtherRoutine()`. Routines run on a
// component (Component::StartRoutine) and are resumed by the frame loop.
//
// A routine knows its function's name, for the log line of its failure
// ("Exception in routine GenerateBlocks of StackController ..."). The name is
// taken where the coroutine's state is made: the default argument
// __builtin_FUNCTION() of the promise's constructor is evaluated inside the
// routine function itself (gcc and clang both do so), so call sites stay as
// they are, `StartRoutine(GenerateBlocks())`. std::source_location would name
// the same function but is not there with clang 14 on libstdc++ 12, and a
// location taken in StartRoutine would name the caller, not the routine.
#include "Engine/Core/StdCompat.h"
#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>

namespace Engine {

class Routine {
public:
    enum class WaitKind { None, Time, Frame, Child };

    // Only the coroutine machinery makes this, so that no routine's own
    // argument can be taken for the name.
    struct NameTag {};

    struct promise_type {
        promise_type(NameTag = {}, const char* function = __builtin_FUNCTION()) : name(function) {}

        const char* name;               // the routine function's name ("operator()" for a lambda)
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;              // game time for WaitKind::Time
        uint64_t wakeFrame = 0;         // frame number for WaitKind::Frame
        Std::coroutine_handle<promise_type> child;       // for WaitKind::Child
        Std::coroutine_handle<promise_type> continuation; // parent awaiting this one
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Std::coroutine_handle<promise_type>::from_promise(*this)); }
        Std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            Std::coroutine_handle<> await_suspend(Std::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().continuation;
                if (parent) {
                    parent.promise().wait = WaitKind::None;
                    parent.promise().child = {};
                    return parent;
                }
                return Std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = Std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); _h = std::exchange(o._h, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_h); }
    // The routine function's name, "lambda" for a lambda; empty for no routine.
    const char* Name() const { return NameOf(_h); }
    static const char* NameOf(Handle h);
    Handle Release() { return std::exchange(_h, {}); }

    // Awaiting a routine runs it as a sub-routine: the caller resumes when it ends.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    Std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        _h.promise().continuation = parent;
        parent.promise().wait = WaitKind::Child;
        parent.promise().child = _h;
        return _h;   // start the child at once
    }
    void await_resume() {
        if (_h && _h.promise().error) std::rethrow_exception(_h.promise().error);
    }

private:
    void Reset() {
        if (_h) { _h.destroy(); _h = {}; }
    }
    Handle _h;
};

inline const char* Routine::NameOf(Handle h) {
    if (!h) return "";
    const char* n = h.promise().name;
    return n && *n && std::string_view(n) != "operator()" ? n : "lambda";
}

// Waits `seconds` of scaled game time (never less than one frame).
struct Wait {
    // A constructor, so that Wait(seconds) also builds where parenthesised
    // aggregate initialisation is missing (clang 14).
    constexpr Wait(float waitSeconds) : seconds(waitSeconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started routine; a default handle names none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

} // namespace Engine
