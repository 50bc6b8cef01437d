#pragma once
// Static numeric helpers with exact rounding, overflow and random rules.
#include "Engine/Core/Math.h"

#include <cstdint>

namespace Vostrel::Mossgard::Library::Utils {

class MathA {
public:
    MathA() = delete;

    // min when value < min, otherwise max when value > max, otherwise value.
    static int64_t Clamp(int64_t value, int64_t min, int64_t max);
    static int64_t Clamp(int32_t value, int32_t min, int32_t max);
    static int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    static int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

    // Nearest integer, halves to the even one. A value that is not a number or
    // does not fit 64 bits fails with std::overflow_error.
    static int64_t Round(double value);
    static int64_t Round(float value);
    // Taken after converting to a decimal of 15 (double) or 7 (float)
    // significant digits, so Ceil(2.0000000000000004) is 2. A value that is not
    // a number or does not fit 64 bits fails with std::overflow_error.
    static int64_t Ceil(double value);
    static int64_t Ceil(float value);
    static int64_t Floor(double value);
    static int64_t Floor(float value);

    // Uniform integer from min inclusive to max exclusive (min when equal), for
    // arguments from 0 to 2147483647; anything else fails with std::out_of_range.
    static int64_t Random(int64_t min, int64_t max);
    // True with probability one half.
    static bool Random();

    // 1 for n <= 1, otherwise the product in 32-bit arithmetic, wrapping above 12!.
    static int32_t Factorial(int32_t n);

    // The point at t of the quadratic Bezier curve through a, b, c; t clamped to [0, 1].
    static Engine::Vec2 Bezier(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, float t);
};

} // namespace Vostrel::Mossgard::Library::Utils
