/*
 * Turns floating-point values into 64-bit integers, clamps, and supplies random numbers, a
 * factorial and a curve point. The rounding methods end in ToInt64, which throws when the result
 * does not fit; Ceil and Floor first pass through Decimal to shed binary noise. No state is kept
 * here, and random draws come from the engine's generator.
 */
#include "Library/Utils/MathA.h"

#include "Engine/Core/Random.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Vostrel::Mossgard::Library::Utils {
namespace {

// 2^63 is one above the largest int64_t and exact in floating point, while the maximum itself may
// round up to it.
constexpr long double TwoTo63 = 9223372036854775808.0L;

int64_t ToInt64(long double v) {
    // The bounds are lopsided because -2^63 fits and 2^63 does not. NaN needs its own test, since
    // it compares false with both.
    if (std::isnan(v) || v >= TwoTo63 || v < -TwoTo63) throw std::overflow_error("Value was either too large or too small for an Int64.");
    return static_cast<int64_t>(v);
}

// The value as the decimal number of `digits` significant digits nearest to it.
long double Decimal(double value, int digits) {
    if (!std::isfinite(value)) throw std::overflow_error("Value was either too large or too small for an Int64.");
    char buf[64];
    // %e prints one digit before the point, hence digits - 1 after it: 2.0000000000000004 at 15
    // digits reads back as 2.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
    return std::strtold(buf, nullptr);
}

} // namespace

int64_t MathA::Clamp(int64_t value, int64_t min, int64_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int64_t MathA::Clamp(int32_t value, int32_t min, int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int64_t MathA::Round(double value) {
    if (!std::isfinite(value)) throw std::overflow_error("Value was either too large or too small for an Int64.");
    // nearbyint rounds halves to even in the default rounding mode.
    return ToInt64(static_cast<long double>(std::nearbyint(value)));
}

int64_t MathA::Round(float value) { return Round(static_cast<double>(value)); }

int64_t MathA::Ceil(double value) { return ToInt64(std::ceil(Decimal(value, 15))); }
int64_t MathA::Ceil(float value) { return ToInt64(std::ceil(Decimal(static_cast<double>(value), 7))); }
int64_t MathA::Floor(double value) { return ToInt64(std::floor(Decimal(value, 15))); }
int64_t MathA::Floor(float value) { return ToInt64(std::floor(Decimal(static_cast<double>(value), 7))); }

int64_t MathA::Random(int64_t min, int64_t max) {
    if (min < 0 || max < 0 || min > 2147483647 || max > 2147483647)
        throw std::out_of_range("Random: arguments must lie from 0 to 2147483647");
    if (min > max) throw std::out_of_range("Random: min must not be greater than max");
    // Equal bounds leave an empty half-open range, so min is returned without a draw.
    if (min == max) return min;
    return Engine::Random::RangeInt(min, max);
}

bool MathA::Random() { return Engine::Random::RangeInt(0, 2) == 1; }

int32_t MathA::Factorial(int32_t n) {
    if (n <= 1) return 1;
    // Unsigned, because signed overflow is undefined while this wraps modulo 2^32: 13! =
    // 6227020800 becomes 1932053504.
    uint32_t product = 1;
    for (int32_t i = 2; i <= n; ++i) product *= static_cast<uint32_t>(i);
    return static_cast<int32_t>(product);
}

Engine::Vec2 MathA::Bezier(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, float t) {
    float k = Engine::Clamp01(t);
    // Lerping along both legs and then between the results gives a/4 + b/2 + c/4 at t = 0.5.
    Engine::Vec2 ab = Engine::Vec2::Lerp(a, b, k);
    Engine::Vec2 bc = Engine::Vec2::Lerp(b, c, k);
    return Engine::Vec2::Lerp(ab, bc, k);
}

} // namespace Vostrel::Mossgard::Library::Utils
