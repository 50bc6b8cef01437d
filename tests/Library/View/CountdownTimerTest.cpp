// The countdown label: the hour and minute formats, custom formats, the end,
// stopping, and rewriting only when a second has passed.
#include "ViewTestScene.h"

#include "Engine/Core/Time.h"
#include "Library/Utils/Constants.h"
#include "Library/View/CountdownTimer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Vostrel::Mossgard::Library;
using Utils::Constants;
using View::CountdownTimer;
using ViewTesting::ViewTestScene;

namespace {

constexpr int64_t Start = 638000000000000000LL;   // a moment in 2022

// Test time moves only when a test moves it: the engine's UTC clock reads the `now` field, and At
// sets that field and runs one frame. The label and the timer sit on one object, and the tests
// read the timer's output back from the label. The `ends` field counts the raised end events over
// the whole test, restarts included.
class CountdownTimerTest : public ::testing::Test {
protected:
    CountdownTimerTest() {
        Engine::Time::SetUtcClock([this] { return now; });
        auto& o = s.canvas->Object().CreateChild("countdown");
        o.AddComponent<Engine::LayoutRect>(Engine::Vec2{3, 1});
        label = &o.AddComponent<Engine::TextLabel>("", 0.5f);
        timer = &o.AddComponent<CountdownTimer>();
        timer->OnCountdownEnd.Add([this] { ++ends; }).Release();
        s.Frame();
    }
    // The clock is global and its function holds `this`, so it must be taken out before the
    // fixture's fields go; otherwise a later reading would touch a dead object.
    ~CountdownTimerTest() override { Engine::Time::SetUtcClock({}); }
    // The offset counts from Start, not from the previous call, and a jump of any length still
    // runs just one frame.
    void At(int64_t ticksAfterStart) {
        now = Start + ticksAfterStart;
        s.Frame();
    }
    std::string Shown() const { return label->Text(); }

    ViewTestScene s;
    int64_t now = Start;
    Engine::TextLabel* label = nullptr;
    CountdownTimer* timer = nullptr;
    int ends = 0;
};

TEST_F(CountdownTimerTest, NinetyMinutesCountDownThroughBothFormatsToTheEnd) {
    timer->StartCountdown(Start, 90 * Constants::TicksPerMinute);
    EXPECT_TRUE(timer->IsActive());
    // A sixtieth of a second has gone, and the cut fraction takes the figure from 01:30:00 down to
    // 01:29:59.
    At(Constants::TicksPerSecond / 60);   // the first frame, a moment after the start
    EXPECT_EQ(Shown(), "01:29:59");
    // The hour format needs more than one hour left, so exactly 3600 seconds already show as 60
    // minutes.
    At(30 * Constants::TicksPerMinute);   // exactly one hour left
    EXPECT_EQ(Shown(), "60:00");
    At(30 * Constants::TicksPerMinute + 2 * Constants::TicksPerSecond);
    EXPECT_EQ(Shown(), "59:58");
    EXPECT_EQ(ends, 0);
    At(90 * Constants::TicksPerMinute);
    EXPECT_EQ(Shown(), "00:00");
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(timer->IsActive());
    // A frame after the end must not announce it again.
    At(91 * Constants::TicksPerMinute);
    EXPECT_EQ(ends, 1);
}

TEST_F(CountdownTimerTest, AHugeDurationOrAFarStartCountsAtTheLimitsWithoutOverflowing) {
    constexpr int64_t Most = std::numeric_limits<int64_t>::max();
    constexpr int64_t Least = std::numeric_limits<int64_t>::min();
    // The arguments are start, duration and current time. Start + Most would not fit in 64 bits,
    // so the end stays at Most and the current time is taken from that.
    EXPECT_EQ(CountdownTimer::Remaining(Start, Most, Start), Most - Start);   // the end is held at the limit
    EXPECT_EQ(CountdownTimer::Remaining(Most, Most, 0), Most);
    EXPECT_EQ(CountdownTimer::Remaining(Least, Least, 0), Least);
    // 0 - Least is 2^63, one more than the type can hold, so the result is held at Most.
    EXPECT_EQ(CountdownTimer::Remaining(0, 0, Least), Most);
    // -1 - Most is exactly Least, the lowest value that still fits.
    EXPECT_EQ(CountdownTimer::Remaining(0, -1, Most), Least);
    timer->StartCountdown(Start, Most);
    At(Constants::TicksPerSecond);
    EXPECT_TRUE(timer->IsActive());
    int64_t left = Most - Start - Constants::TicksPerSecond;
    // Pads to two digits but never cuts, since the hours here are far longer than two digits and
    // are not turned into days.
    auto two = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    EXPECT_EQ(Shown(), two(left / Constants::TicksPerHour) + ":" +
                           two((left % Constants::TicksPerHour) / Constants::TicksPerMinute) + ":" +
                           two((left % Constants::TicksPerMinute) / Constants::TicksPerSecond));
    // This replaces a countdown that is still running. The single end counted below belongs to the
    // new one; the replaced one announces nothing.
    timer->StartCountdown(Least, Least);   // long over
    At(2 * Constants::TicksPerSecond);
    EXPECT_EQ(Shown(), "00:00");
    EXPECT_EQ(ends, 1);
}

TEST_F(CountdownTimerTest, ACountdownAlreadyOverEndsInItsFirstFrame) {
    // The end lies seven seconds before Start (-10 + 3). The closing text is 00:00 even though
    // custom formats were given.
    timer->StartCountdown(Start - 10 * Constants::TicksPerSecond, 3 * Constants::TicksPerSecond, "{0}h", "{1}");
    At(0);
    EXPECT_EQ(Shown(), "00:00");
    EXPECT_EQ(ends, 1);
}

TEST_F(CountdownTimerTest, ACustomFormatMayShowTheSecondsAlone) {
    timer->StartCountdown(Start, 3 * Constants::TicksPerSecond, std::nullopt, "{1}");
    At(0);
    EXPECT_EQ(Shown(), "3");
    // The clock has not moved since the last text, so a restart has to write the label without
    // waiting for the one-second step. The 42.5 seconds are cut to 42, not rounded.
    timer->StartCountdown(Start, 42 * Constants::TicksPerSecond + Constants::TicksPerSecond / 2, std::nullopt, "{1}");
    At(0);
    EXPECT_EQ(Shown(), "42");
}

TEST_F(CountdownTimerTest, TheLabelIsRewrittenOnlyAfterMoreThanASecond) {
    timer->StartCountdown(Start, 10 * Constants::TicksPerSecond);
    At(0);
    EXPECT_EQ(Shown(), "00:10");
    At(Constants::TicksPerSecond / 2);
    EXPECT_EQ(Shown(), "00:10");
    At(Constants::TicksPerSecond);   // exactly one second: still within the step
    EXPECT_EQ(Shown(), "00:10");
    // One tick past the second leaves just under 9 seconds, which is cut to 8, so 9 is never
    // shown.
    At(Constants::TicksPerSecond + 1);
    EXPECT_EQ(Shown(), "00:08");    // truncated seconds skip a shown value when a frame is late
}

TEST_F(CountdownTimerTest, AStoppedCountdownKeepsItsTextAndNeverEnds) {
    timer->StartCountdown(Start, 5 * Constants::TicksPerSecond);
    At(0);
    timer->StopCountdown();
    EXPECT_FALSE(timer->IsActive());
    At(10 * Constants::TicksPerSecond);
    EXPECT_EQ(Shown(), "00:05");
    EXPECT_EQ(ends, 0);
    // Stopping does not use up the timer: this run ends at 13 seconds, and the frame at 20
    // announces it.
    timer->StartCountdown(Start + 10 * Constants::TicksPerSecond, 3 * Constants::TicksPerSecond);
    EXPECT_TRUE(timer->IsActive());
    At(20 * Constants::TicksPerSecond);
    EXPECT_EQ(ends, 1);
}

// The countdown is over before its end is announced, so a handler may start
// the next one and that one runs.
TEST_F(CountdownTimerTest, ACountdownStartedFromTheEndHandlerRuns) {
    timer->OnCountdownEnd.Add([this] {
        EXPECT_FALSE(timer->IsActive());
        // The fixture's handler was added first, so `ends` already counts this end. Without the
        // condition each end would start another countdown. The new one runs from 2 to 7 seconds.
        if (ends == 1) timer->StartCountdown(now, 5 * Constants::TicksPerSecond);
    }).Release();
    timer->StartCountdown(Start, 2 * Constants::TicksPerSecond);
    At(2 * Constants::TicksPerSecond);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(timer->IsActive());
    At(4 * Constants::TicksPerSecond);
    EXPECT_EQ(Shown(), "00:03");
    At(7 * Constants::TicksPerSecond);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(timer->IsActive());
}

} // namespace

// The seconds-left mode counts 3, 2, 1 for three seconds, each figure for a
// whole second from the start, whatever the frame times; the end comes at 3 s.
TEST_F(CountdownTimerTest, TheSecondsLeftModeShowsEachWholeSecondInTurn) {
    timer->SetSecondsLeftMode(true);
    timer->StartCountdown(Start, 3 * Constants::TicksPerSecond);
    EXPECT_EQ(Shown(), "3");   // at once, before any frame
    // The figures are rounded up, unlike the cut ones of the formats: one tick before the first
    // second, 2 seconds and a tick are left and show as 3. At exactly one second the label must
    // already change, so the wait for more than a second does not hold in this mode.
    const struct {
        int64_t at;
        const char* shown;
        int ends;
    } steps[] = {{0, "3", 0},
                 {Constants::TicksPerSecond - 1, "3", 0},
                 {Constants::TicksPerSecond, "2", 0},
                 {Constants::TicksPerSecond + Constants::TicksPerSecond / 60, "2", 0},
                 {2 * Constants::TicksPerSecond - 1, "2", 0},
                 {2 * Constants::TicksPerSecond, "1", 0},
                 {3 * Constants::TicksPerSecond - 1, "1", 0},
                 {3 * Constants::TicksPerSecond, "00:00", 1}};
    for (const auto& step : steps) {
        At(step.at);
        EXPECT_EQ(Shown(), step.shown) << step.at;
        EXPECT_EQ(ends, step.ends) << step.at;
    }
    EXPECT_EQ(CountdownTimer::SecondsLeft(1), 1);
    EXPECT_EQ(CountdownTimer::SecondsLeft(0), 0);
    EXPECT_EQ(CountdownTimer::SecondsLeft(-5), 0);
}
