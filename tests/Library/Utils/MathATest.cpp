/*
 * Checks clamping, rounding, random draws, factorials, Bezier points and the ratios between tick
 * constants against literal values. The calls are static and the tests share no fixture; the
 * random test seeds the engine's generator before it draws. Much of the input is at an edge:
 * swapped bounds, halves, values outside int64 and a curve parameter outside 0 to 1, each with a
 * fixed result or exception.
 */
#include "Engine/Core/Random.h"
#include "Library/Utils/Constants.h"
#include "Library/Utils/MathA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

using Vostrel::Mossgard::Library::Utils::Constants;
using Vostrel::Mossgard::Library::Utils::MathA;

TEST(MathATest, ClampTestsTheLowerBoundFirst) {
    EXPECT_EQ(MathA::Clamp(int64_t{5}, int64_t{0}, int64_t{10}), 5);
    EXPECT_EQ(MathA::Clamp(int64_t{-1}, int64_t{0}, int64_t{10}), 0);
    EXPECT_EQ(MathA::Clamp(int64_t{11}, int64_t{0}, int64_t{10}), 10);
    EXPECT_EQ(MathA::Clamp(int64_t{5}, int64_t{10}, int64_t{0}), 10);   // min > max: min wins below...
    EXPECT_EQ(MathA::Clamp(int64_t{20}, int64_t{10}, int64_t{0}), 0);   // ...and max above it
    EXPECT_EQ(MathA::Clamp(int32_t{7}, int32_t{1}, int32_t{3}), 3);
    EXPECT_EQ(MathA::Max(int64_t{2}, int64_t{3}), 3);
    EXPECT_EQ(MathA::Min(int32_t{2}, int32_t{3}), 2);
}

TEST(MathATest, RoundingRules) {
    struct Case {
        double value;
        int64_t round, ceil, floor;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The value just
    // under 0.5 guards against rounding by adding 0.5 and taking the floor, since that sum is
    // already 1.0 in double arithmetic.
    const Case cases[] = {
        {2.5, 2, 3, 2},
        {3.5, 4, 4, 3},
        {-2.5, -2, -2, -3},
        {0.49999999999999994, 0, 1, 0},
        {2.0000000000000004, 2, 2, 2},   // 15 significant digits: exactly 2
        {-7.0, -7, -7, -7},
        {1e15 + 0.5, 1000000000000000, 1000000000000000, 1000000000000000},   // the .5 is a 16th digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MathA::Round(c.value), c.round) << c.value;
        EXPECT_EQ(MathA::Ceil(c.value), c.ceil) << c.value;
        EXPECT_EQ(MathA::Floor(c.value), c.floor) << c.value;
    }
    EXPECT_EQ(MathA::Round(2.5f), 2);
    // The nearest float is about 2.00000024, which is 2.000000 at seven digits, so the ceiling
    // stays at 2. The 2.01 below differs within those digits and goes up to 3.
    EXPECT_EQ(MathA::Ceil(2.0000002f), 2);   // 7 significant digits for floats
    EXPECT_EQ(MathA::Ceil(2.01f), 3);
    EXPECT_EQ(MathA::Floor(-0.1f), -1);
    // int64 ends near 9.22e18, so neither 1e19, infinity nor NaN has an integer result. Converting
    // such a double directly is undefined behaviour in C++, which is why an exception is required.
    for (double bad : {std::nan(""), 1e19, -1e19, std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(MathA::Ceil(bad), std::overflow_error);
        EXPECT_THROW(MathA::Floor(bad), std::overflow_error);
        EXPECT_THROW(MathA::Round(bad), std::overflow_error);
    }
}

TEST(MathATest, RandomStaysInItsRangeAndRejectsBadArguments) {
    Engine::Random::Seed(3);
    std::set<int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        int64_t v = MathA::Random(int64_t{10}, int64_t{15});
        EXPECT_GE(v, 10);
        EXPECT_LT(v, 15);
        seen.insert(v);
    }
    // The upper bound is exclusive, so 10 to 14 are the five possible values, and 2000 draws are
    // ample to meet each of them.
    EXPECT_EQ(seen.size(), 5u);
    // Equal bounds return that bound, although the half-open range is empty. The next lines show
    // that the upper bound may reach the int32 maximum, 2147483647, but not one more.
    EXPECT_EQ(MathA::Random(int64_t{4}, int64_t{4}), 4);
    EXPECT_NO_THROW(MathA::Random(int64_t{0}, int64_t{2147483647}));
    EXPECT_THROW(MathA::Random(int64_t{-1}, int64_t{3}), std::out_of_range);
    EXPECT_THROW(MathA::Random(int64_t{0}, int64_t{2147483648}), std::out_of_range);
    EXPECT_THROW(MathA::Random(int64_t{5}, int64_t{4}), std::out_of_range);
    int trues = 0;
    for (int i = 0; i < 1000; ++i) trues += MathA::Random() ? 1 : 0;
    // A fair coin strays from 500 by about 16 in 1000 throws, so the limits of 400 and 600 leave
    // room for any ordinary seed.
    EXPECT_GT(trues, 400);
    EXPECT_LT(trues, 600);
}

TEST(MathATest, FactorialWrapsIn32Bits) {
    EXPECT_EQ(MathA::Factorial(-3), 1);
    EXPECT_EQ(MathA::Factorial(1), 1);
    EXPECT_EQ(MathA::Factorial(5), 120);
    EXPECT_EQ(MathA::Factorial(12), 479001600);
    // 6227020800 - 4294967296 = 1932053504. For 17 the low 32 bits have the top bit set, so the
    // result reads as negative.
    EXPECT_EQ(MathA::Factorial(13), 1932053504);   // 6227020800 mod 2^32
    EXPECT_EQ(MathA::Factorial(17), -288522240);
}

TEST(MathATest, BezierClampsT) {
    Engine::Vec2 a{0, 0}, b{1, 2}, c{2, 0};
    // At the ends the weights are exactly 0 and 1, so exact comparison works; the midpoint is
    // compared with a float tolerance.
    EXPECT_EQ(MathA::Bezier(a, b, c, 0), a);
    EXPECT_EQ(MathA::Bezier(a, b, c, 1), c);
    EXPECT_EQ(MathA::Bezier(a, b, c, -5), a);
    EXPECT_EQ(MathA::Bezier(a, b, c, 7), c);
    auto mid = MathA::Bezier(a, b, c, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    EXPECT_FLOAT_EQ(mid.y, 1.0f);   // 2 (1 - t) t * 2
}

TEST(ConstantsTest, TickCounts) {
    EXPECT_EQ(Constants::TicksPerSecond, 1000 * Constants::TicksPerMillisecond);
    EXPECT_EQ(Constants::TicksPerDay, 24 * Constants::TicksPerHour);
    EXPECT_EQ(Constants::TicksPerHour, 60 * Constants::TicksPerMinute);
    // This ties the ratios to a real scale: an hour is then 36,000,000,000 ticks and a day
    // 864,000,000,000, both beyond 32 bits.
    EXPECT_EQ(Constants::TicksPerMinute, 600000000);
}
