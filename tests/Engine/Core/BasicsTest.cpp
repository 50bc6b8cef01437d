// Events, delegates, time, randomness and the log.
#include "Engine/Core/Event.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Time.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
int g_hits = 0;
void Hit(int n) { g_hits += n; }
struct Listener {
    int got = 0;
    void On(int n) { got += n; }
};
} // namespace

TEST(EventTest, RaisesInOrderAndRemovesTheLastOccurrence) {
    Event<int> e;
    e.Raise(1);   // no handlers: nothing happens
    std::vector<int> order;
    Event<int>::Handler first = [&](int) { order.push_back(1); };
    Event<int>::Handler second = [&](int) { order.push_back(2); };
    e.Add(first).Release();
    e.Add(second).Release();
    e.Add(first).Release();
    e.Raise(0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
    order.clear();
    EXPECT_TRUE(e.Remove(first));
    e.Raise(0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    Listener l;
    Event<int> m;
    m.Add({&l, &Listener::On}).Release();
    m.Add(&Hit).Release();
    m.Raise(2);
    EXPECT_TRUE(m.Remove({&l, &Listener::On}));   // a new delegate naming the same method
    EXPECT_TRUE(m.Remove(&Hit));
    EXPECT_FALSE(m.Remove(&Hit));
    m.Raise(5);
    EXPECT_EQ(l.got, 2);
    EXPECT_EQ(g_hits, 2);
}

TEST(EventTest, AConnectionOwnsItsHandler) {
    Event<int> e;
    int calls = 0;
    {
        Connection c = e.Add([&](int n) { calls += n; });
        EXPECT_TRUE(c.Connected());
        e.Raise(1);
    }   // out of scope: the handler is gone
    e.Raise(10);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(e.Empty());

    // Moved connections keep the handler; reassigning drops the old one.
    Connection kept = e.Add([&](int n) { calls += n; });
    Connection moved = std::move(kept);
    EXPECT_FALSE(kept.Connected());
    e.Raise(2);
    EXPECT_EQ(calls, 3);
    moved = e.Add([&](int n) { calls += 100 * n; });
    EXPECT_EQ(e.Count(), 1u);
    e.Raise(1);
    EXPECT_EQ(calls, 103);

    // A released handler stays; a holder drops all of its connections at once.
    e.Add([&](int) { ++calls; }).Release();
    {
        Connections held;
        held += e.Add([&](int) { calls += 1000; });
        held += e.Add([&](int) { calls += 1000; });
        EXPECT_EQ(e.Count(), 4u);
    }
    EXPECT_EQ(e.Count(), 2u);
}

TEST(EventTest, ConnectionsOutliveTheirEventAndRemovalsDuringARaise) {
    Connection orphan;
    {
        Event<> gone;
        orphan = gone.Add([] {});
    }
    EXPECT_FALSE(orphan.Connected());
    orphan.Disconnect();   // the event is gone: nothing to do, no crash

    // A handler that disconnects a later one keeps that one from being called.
    Event<> e;
    std::vector<int> order;
    Connection second;
    Connection first = e.Add([&] { order.push_back(1); second.Disconnect(); });
    second = e.Add([&] { order.push_back(2); });
    Connection third = e.Add([&] { order.push_back(3); });
    e.Raise();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));

    // A copied event starts without the original's handlers; a moved one keeps them.
    Event<> copy(e);
    EXPECT_TRUE(copy.Empty());
    Event<> taken(std::move(e));
    EXPECT_EQ(taken.Count(), 2u);
    first.Disconnect();
    EXPECT_EQ(taken.Count(), 1u);
}

TEST(TimeTest, ScaleAndTheUtcClock) {
    Runtime rt;
    Time::SetTimeScale(0.5f);
    rt.Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::TimeScale(), 0);
    Time::SetTimeScale(1);

    // The system clock in ticks since the year 1 is well past 2020.
    EXPECT_GT(Time::UtcNowTicks(), 637134336000000000LL);
    Time::SetUtcClock([] { return int64_t{42}; });
    EXPECT_EQ(Time::UtcNowTicks(), 42);
    Time::SetUtcClock({});
    EXPECT_GT(Time::UtcNowTicks(), 42);
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
    Random::Seed(7);
    std::vector<int64_t> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::RangeInt(3, 9));
    Random::Seed(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::RangeInt(3, 9), first[i]);
    for (auto v : first) {
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 9);
    }
    EXPECT_EQ(Random::RangeInt(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(0.5f, 0.6f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 0.6f);
    }
}

TEST(LogTest, CaptureKeepsLevelsAndText) {
    Log::SetStderrLevel(LogLevel::None);
    {
        LogCapture log;
        Log::Info("[DataHelper] Load : 3");
        Log::Error("bad thing");
        EXPECT_TRUE(log.Contains("[DataHelper] Load : "));
        EXPECT_FALSE(log.Contains("[DataHelper]", LogLevel::Warning));
        EXPECT_EQ(log.Count("bad", LogLevel::Error), 1u);
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[1].level, LogLevel::Error);
    }
    EXPECT_TRUE(Log::Captured().empty());
    Log::SetStderrLevel(LogLevel::Info);
}
