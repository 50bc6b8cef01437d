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

TimeState& S() {
    static TimeState state;
    return state;
}

} // namespace

float Time::DeltaTime() { return S().delta; }
float Time::UnscaledDeltaTime() { return S().unscaledDelta; }
double Time::GameTime() { return S().gameTime; }
double Time::UnscaledTime() { return S().unscaledTime; }
uint64_t Time::FrameCount() { return S().frames; }
float Time::TimeScale() { return S().scale; }
void Time::SetTimeScale(float scale) { S().scale = scale > 0 ? scale : 0; }
int Time::TargetFrameRate() { return S().targetFps; }
void Time::SetTargetFrameRate(int fps) { S().targetFps = fps; }

int64_t Time::UtcNowTicks() {
    if (S().clock) return S().clock();
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

void Time::SetUtcClock(std::function<int64_t()> clock) { S().clock = std::move(clock); }

void Time::BeginFrame(float unscaledSeconds) {
    auto& s = S();
    s.unscaledDelta = unscaledSeconds;
    s.delta = unscaledSeconds * s.scale;
    s.unscaledTime += unscaledSeconds;
    s.gameTime += s.delta;
    ++s.frames;
}

void Time::Reset() {
    auto clock = std::move(S().clock);
    S() = TimeState{};
    S().clock = std::move(clock);
}

} // namespace Engine
