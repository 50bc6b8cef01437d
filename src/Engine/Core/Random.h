#pragma once
// The one source of randomness of the engine and the game. Seeded from the
// command line (or the clock), so that a headless run with a seed repeats exactly.
#include <cstdint>

namespace Engine {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t NextU64();
    // Uniform in [0, 1).
    static double NextDouble();
    // Uniform float in [min, max] (either order).
    static float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
    static int64_t RangeInt(int64_t min, int64_t maxExclusive);
};

} // namespace Engine
