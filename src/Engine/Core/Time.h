#pragma once
// Game time as components read it. The runtime advances it once per frame;
// tests can drive the frame time and replace the UTC clock.
#include <cstdint>
#include <functional>

namespace Engine {

class Time {
public:
    // Length of one physics step in seconds.
    static constexpr float FixedDeltaTime = 0.02f;

    // Scaled and unscaled length of the current frame, in seconds.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled seconds since the runtime started (stands still while the time scale is 0).
    static double GameTime();
    static double UnscaledTime();
    static uint64_t FrameCount();

    static float TimeScale();
    // Negative scales are taken as 0.
    static void SetTimeScale(float scale);

    // Frames per second the real-time driver aims for (default 60).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // UTC now, in ticks of 100 ns since 1 January of the year 1.
    static int64_t UtcNowTicks();
    // Replaces the UTC clock (tests); an empty function restores the system clock.
    static void SetUtcClock(std::function<int64_t()> clock);

    // The runtime's side: begin a frame that lasted `unscaledSeconds`.
    static void BeginFrame(float unscaledSeconds);
    // Back to the state of a fresh process (a new runtime does this).
    static void Reset();
};

// Ticks of 100 ns from 1 January of the year 1 to the Unix epoch.
inline constexpr int64_t UnixEpochTicks = 621355968000000000LL;
// Where a seeded headless run's clock starts (1 January 2026, 00:00 UTC), so
// that the dates it stores are the same in every run.
inline constexpr int64_t SeededStartTicks = UnixEpochTicks + 1767225600LL * 10000000LL;

} // namespace Engine
