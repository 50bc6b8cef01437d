/*
 * Produces pseudo-random numbers from one process-wide generator. The first use seeds it from the
 * clock, and Seed restarts the sequence, so equal seeds followed by the same calls give equal
 * results. The range methods build on the same draws.
 */
#include "Engine/Core/Random.h"

#include <chrono>

namespace Engine {
namespace {

// xoshiro256** seeded through splitmix64: small, fast and the same on every platform.
struct Generator {
    uint64_t s[4];
    void Seed(uint64_t seed) {
        for (auto& word : s) {
            seed += 0x9E3779B97F4A7C15ULL;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }
    // k must stay within 1 to 63, since shifting by 64 is undefined.
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0]; s[3] ^= s[1]; s[1] ^= s[2]; s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Generator& G() {
    static Generator g = [] {
        Generator gen;
        gen.Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        return gen;
    }();
    return g;
}

} // namespace

void Random::Seed(uint64_t seed) { G().Seed(seed); }
uint64_t Random::NextU64() { return G().Next(); }
double Random::NextDouble() { return static_cast<double>(G().Next() >> 11) * 0x1.0p-53; }

float Random::Range(float min, float max) {
    if (max < min) { float t = min; min = max; max = t; }
    float v = min + static_cast<float>(NextDouble()) * (max - min);
    // Rounding to float can push the result past max.
    return v > max ? max : v;
}

int64_t Random::RangeInt(int64_t min, int64_t maxExclusive) {
    if (maxExclusive <= min) return min;
    // Unsigned subtraction cannot overflow: -3 and 5 give 8.
    uint64_t span = static_cast<uint64_t>(maxExclusive) - static_cast<uint64_t>(min);
    // Rejection sampling keeps the distribution uniform.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t r;
    // With a span of 10 the limit ends in 610, so the top six values, ending in 610 to 615, are
    // drawn again.
    do { r = G().Next(); } while (r >= limit);
    return static_cast<int64_t>(static_cast<uint64_t>(min) + r % span);
}

} // namespace Engine
