/*
 * Keeps one process-wide set of frame times: BeginFrame advances it, and the getters read the
 * deltas and totals it left until the next BeginFrame or Reset. UTC time stands apart and comes
 * from the system clock or an installed replacement.
 */
#include "Engine/Core/Time.h"

#include <chrono>

namespace Engine {
namespace {

struct TimeState {
    float delta = 0, unscaledDelta = 0;
    double gameTime = 0, unscaledTime = 0;
    uint64_t frames = 0;
    float scale = 1;
    int targetFps = 60;
    std::function<int64_t()> clock;
};

TimeState& Times() {
    static TimeState state;
    return state;
}

} // namespace

float Time::DeltaTime() { return Times().delta; }
float Time::UnscaledDeltaTime() { return Times().unscaledDelta; }
double Time::GameTime() { return Times().gameTime; }
double Time::UnscaledTime() { return Times().unscaledTime; }
uint64_t Time::FrameCount() { return Times().frames; }
float Time::TimeScale() { return Times().scale; }
// The comparison is also false for NaN, so that becomes 0 too.
void Time::SetTimeScale(float scale) { Times().scale = scale > 0 ? scale : 0; }
int Time::TargetFrameRate() { return Times().targetFps; }
void Time::SetTargetFrameRate(int fps) { Times().targetFps = fps; }

int64_t Time::UtcNowTicks() {
    if (Times().clock) return Times().clock();
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

void Time::SetUtcClock(std::function<int64_t()> clock) { Times().clock = std::move(clock); }

void Time::BeginFrame(float unscaledSeconds) {
    auto& s = Times();
    s.unscaledDelta = unscaledSeconds;
    // The scale is applied here, so a change made during a frame counts from the next one: 0.02 s
    // at scale 0.5 gives 0.01 s.
    s.delta = unscaledSeconds * s.scale;
    s.unscaledTime += unscaledSeconds;
    s.gameTime += s.delta;
    ++s.frames;
}

void Time::Reset() {
    // The clock is carried across the reset, so an installed replacement stays in force.
    auto clock = std::move(Times().clock);
    Times() = TimeState{};
    Times().clock = std::move(clock);
}

} // namespace Engine
