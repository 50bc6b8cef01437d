#pragma once
// The few parts of the C++20 standard library that older libraries lack, with
// one spelling for every build: the browser build's clang 14 and libc++ keep
// coroutines under <experimental/coroutine> and have no floating-point
// std::to_chars / std::from_chars. Where the standard library has them these
// are the standard ones; elsewhere small equivalents with the same results
// (the shortest text that reads back as the same number, and a strict parse).
#include <charconv>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::Std {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
} // namespace Engine::Std
#else
#include <experimental/coroutine>
namespace Engine::Std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace Engine::Std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#define SKYRUNG_OWN_FLOAT_CHARS 1
#endif

namespace Engine::Std {

// The shortest decimal text of `value` that reads back as the same value, in
// the form std::to_chars chooses: fixed or scientific, whichever is shorter
// (fixed on a tie), the exponent with at least two digits ("1e+20").
std::to_chars_result ShortestToChars(char* first, char* last, double value);
std::to_chars_result ShortestToChars(char* first, char* last, float value);
// A decimal number in C form, nothing before it (no space, no '+'), as
// std::from_chars reads the general format; out of range as result_out_of_range.
std::from_chars_result StrictFromChars(const char* first, const char* last, double& value);

#ifdef SKYRUNG_OWN_FLOAT_CHARS
inline std::to_chars_result ToChars(char* first, char* last, double value) { return ShortestToChars(first, last, value); }
inline std::to_chars_result ToChars(char* first, char* last, float value) { return ShortestToChars(first, last, value); }
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return StrictFromChars(first, last, value);
}
#else
inline std::to_chars_result ToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
inline std::to_chars_result ToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
#endif

} // namespace Engine::Std
