// Script parsing and the headless driver.
#include "Engine/Core/Driver.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Engine;

// The lines are out of order on purpose: the screenshot is written first and comes out eighth. The
// three commands at 4.5 share a time and must keep the order they were written in, or a pointer
// would go up before it went down.
TEST(ScriptTest, ReadsEveryCommandSortedByTime) {
    auto cmds = Script::Parse("# a comment\n"
                              "5 screenshot shot.png\n"
                              "2.5 tap 300 400\n"
                              "\n"
                              "3 key back\r\n"
                              "4 focus lost\n"
                              "4.2 focus gained\n"
                              "4.5 down 1 2\n4.5 move 3 4\n4.5 up 5 6\n"
                              "9 quit\n",
                              "s.txt");
    ASSERT_EQ(cmds.size(), 9u);
    EXPECT_EQ(cmds[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(cmds[0].point, (Vec2{300, 400}));
    EXPECT_EQ(cmds[0].line, 3);
    // This line ends in \r\n, so the name is read without the carriage return.
    EXPECT_EQ(cmds[1].kind, ScriptCommand::Kind::KeyBack);
    EXPECT_EQ(cmds[2].kind, ScriptCommand::Kind::FocusLost);
    EXPECT_EQ(cmds[3].kind, ScriptCommand::Kind::FocusGained);
    EXPECT_EQ(cmds[4].kind, ScriptCommand::Kind::Down);
    EXPECT_EQ(cmds[5].kind, ScriptCommand::Kind::Move);
    EXPECT_EQ(cmds[6].kind, ScriptCommand::Kind::Up);
    EXPECT_EQ(cmds[7].kind, ScriptCommand::Kind::Screenshot);
    EXPECT_EQ(cmds[7].file, "shot.png");
    EXPECT_EQ(cmds[8].kind, ScriptCommand::Kind::Quit);
    EXPECT_EQ(cmds[8].line, 11);
}

TEST(ScriptTest, KeysAndGamepadButtonsBecomeTheGamesKeys) {
    using E = ScriptCommand::KeyEvent;
    struct Case {
        const char* line;
        E key;
    };
    // Several names may give one key: space, w and the pad's a are all Tap. Up differs by device,
    // UpArrow from the keyboard and Up from the pad. Escape and the pad's b also set the event's
    // second field, and the headless run below sees such a press through BackKeyReleased, not
    // among the pressed keys.
    const Case cases[] = {
        {"key space", {Key::Tap}},       {"key up", {Key::UpArrow}},      {"key w", {Key::Tap}},
        {"key escape", {Key::Back, true}}, {"key p", {Key::Pause}},       {"key m", {Key::Sound}},
        {"key f11", {Key::Fullscreen}},  {"key left", {Key::Left}},       {"key right", {Key::Right}},
        {"key down", {Key::Down}},       {"key tab", {Key::Next}},        {"key enter", {Key::Press}},
        {"pad a", {Key::Tap}},           {"pad b", {Key::Back, true}},    {"pad start", {Key::Pause}},
        {"pad up", {Key::Up}},           {"pad down", {Key::Down}},       {"pad left", {Key::Left}},
        {"pad right", {Key::Right}},
    };
    for (const auto& c : cases) {
        auto cmds = Script::Parse(std::string("1.5 ") + c.line + "\n", "keys.txt");
        ASSERT_EQ(cmds.size(), 1u) << c.line;
        EXPECT_EQ(cmds[0].kind, ScriptCommand::Kind::Keys) << c.line;
        EXPECT_EQ(cmds[0].keys, std::vector<E>{c.key}) << c.line;
    }
    // Every name the help lists reads.
    for (const auto& k : Script::KeyNames()) EXPECT_NO_THROW(Script::Parse("0 key " + k + "\n", "k")) << k;
    for (const auto& p : Script::PadNames()) EXPECT_NO_THROW(Script::Parse("0 pad " + p + "\n", "p")) << p;
    // The name back has a command kind of its own and carries no key event, so it can't stand in
    // the table above, which expects Kind::Keys.
    EXPECT_EQ(Script::Parse("0 key back\n", "b")[0].kind, ScriptCommand::Kind::KeyBack);
}

TEST(ScriptTest, TheHeadlessDriverPressesTheScriptsKeysAtTheirTime) {
    // The log level is shared by the whole process, so it is put back at the end of the test;
    // otherwise later tests would run silenced.
    Log::SetStderrLevel(LogLevel::None);
    // Input is shared state too: a key left over from an earlier test would show up in the first
    // frame's list.
    Input::Reset();
    Runtime rt;
    std::vector<std::pair<uint64_t, Key>> pressed;
    std::vector<uint64_t> backs;
    uint64_t frame = 0;
    DriverOptions o;
    o.script = Script::Parse("0.5 key p\n0.5 pad a\n1 pad b\n", "s");
    o.maxFrames = 90;
    // The hook runs once a frame, after the script's input for that frame has been fed, so the
    // counter is the index of the frame that sees the key.
    o.beforeFrame = [&](Runtime&) {
        for (Key k : Input::KeysPressed()) pressed.push_back({frame, k});
        if (Input::BackKeyReleased()) backs.push_back(frame);
        ++frame;
    };
    Driver::RunHeadless(rt, o);
    // A headless frame lasts 1/60 s: 0.5 s is frame 30 and 1 s is frame 60. Two commands at one
    // time land in the same frame, in script order.
    std::vector<std::pair<uint64_t, Key>> expectedPressed{{30, Key::Pause}, {30, Key::Tap}};
    EXPECT_EQ(pressed, expectedPressed);
    EXPECT_EQ(backs, std::vector<uint64_t>{60});
    Log::SetStderrLevel(LogLevel::Info);
}

TEST(ScriptTest, BadLinesNameTheSourceAndTheLine) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Each fragment is only part of the message, enough to tell one cause from another. A negative
    // time is refused with the same words as one that is no number, words left over after a
    // command are an error instead of being ignored, and key names are case-sensitive.
    const Case cases[] = {
        {"1 jump", "unknown command 'jump'"},
        {"x tap 1 2", "the time must be a number"},
        {"-1 quit", "the time must be a number"},
        {"1", "a command must follow"},
        {"1 tap 1", "takes two numbers"},
        {"1 tap a b", "must be numbers"},
        {"1 tap 601 2", "must lie in"},
        {"1 key home", "unknown key 'home'; the keys are back, space, up, w, escape"},
        {"1 key", "'key' takes one key name"},
        {"1 key space up", "'key' takes one key name"},
        {"1 key SPACE", "unknown key 'SPACE'"},
        {"1 pad x", "unknown gamepad button 'x'; the buttons are a, b, start, up, down, left, right"},
        {"1 pad", "'pad' takes one button name"},
        {"1 focus maybe", "'focus' takes"},
        {"1 screenshot", "file name ending in .png"},
        {"1 screenshot a.jpg", "file name ending in .png"},
        {"1 quit now", "'quit' takes nothing"},
        {"1 press", "'press' takes one widget name"},
        {"1 press main.play now", "'press' takes one widget name"},
        {"1 ui", "file name ending in .json"},
        {"1 ui widgets.txt", "file name ending in .json"},
    };
    for (const auto& c : cases) {
        try {
            Script::Parse(std::string("0 quit\n") + c.text + "\n", "bad.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScriptError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("bad.txt:2: "), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.fragment), std::string::npos) << msg;
        }
    }
    // A file that can't be read throws the same type as a bad line, so one handler covers both.
    EXPECT_THROW(Script::Load("/nonexistent/script.txt"), ScriptError);
}

namespace {
// Counts what a component sees of the script's input. It looks once per update, so the totals are
// right only if a press or a release shows for a single frame; one that lingered would be counted
// again.
class TapCounter : public Cloneable<TapCounter> {
public:
    int downs = 0;
    int backs = 0;
    // Starts true, so that false can only have come from the focus callback.
    bool focused = true;

protected:
    void OnUpdate() override {
        for (auto& p : Input::Pointers())
            if (p.phase == PointerPhase::Down) ++downs;
        if (Input::BackKeyReleased()) ++backs;
    }
    void OnApplicationFocus(bool f) override { focused = f; }
};
} // namespace

TEST(DriverTest, HeadlessRunsFixedFramesAndFeedsTheScript) {
    Log::SetStderrLevel(LogLevel::None);
    Runtime rt;
    TapCounter* counter = nullptr;
    // The scene owns the component; the pointer is borrowed and is read only while the runtime
    // lives.
    rt.GetScene().Load([&](Scene& s) { counter = &s.CreateObject("c").AddComponent<TapCounter>(); });
    DriverOptions options;
    options.script = Script::Parse("0.5 tap 10 10\n0.5 tap 20 20\n1 key back\n1.5 focus lost\n", "t");
    options.maxFrames = 120;
    auto result = Driver::RunHeadless(rt, options);
    EXPECT_EQ(result.frames, 120u);
    EXPECT_TRUE(result.commandsOk);
    EXPECT_EQ(counter->downs, 2);
    EXPECT_EQ(counter->backs, 1);
    EXPECT_FALSE(counter->focused);
    // 120 frames of 1/60 s make 2 s. The tolerance allows for rounding in the summed steps.
    EXPECT_NEAR(Time::GameTime(), 2.0, 1e-4);

    // No frame limit is set here, so the quit command has to end the run. 0.25 s is 15 frames,
    // although the same runtime has already run 120: frames and script times count from the start
    // of each run.
    DriverOptions quitting;
    quitting.script = Script::Parse("0.25 quit\n", "q");
    EXPECT_EQ(Driver::RunHeadless(rt, quitting).frames, 15u);
    Log::SetStderrLevel(LogLevel::Info);
}

TEST(DriverTest, AScreenshotWithoutARendererFailsTheRunButNotTheLoop) {
    Log::SetStderrLevel(LogLevel::None);
    Runtime rt;
    rt.GetScene().Load([](Scene&) {});
    DriverOptions options;
    options.script = Script::Parse("0 screenshot a.png\n", "t");
    options.maxFrames = 3;
    LogCapture log;
    auto result = Driver::RunHeadless(rt, options);
    // The failed screenshot is noted in commandsOk and logged with its line, and the run still
    // goes on to its frame limit.
    EXPECT_EQ(result.frames, 3u);
    EXPECT_FALSE(result.commandsOk);
    EXPECT_TRUE(log.Contains("screenshot at script line 1 failed", LogLevel::Error));
    Log::SetStderrLevel(LogLevel::Info);
}

TEST(ScriptTest, PressNamesAWidgetAndUiAFile) {
    auto cmds = Script::Parse("2 ui out/widgets.json\n1 press main.play\n", "s.txt");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, ScriptCommand::Kind::Press);
    EXPECT_EQ(cmds[0].widget, "main.play");
    EXPECT_EQ(cmds[0].line, 2);
    EXPECT_EQ(cmds[1].kind, ScriptCommand::Kind::Ui);
    EXPECT_EQ(cmds[1].file, "out/widgets.json");
}

TEST(DriverTest, APressTapsTheWidgetsPointAndAMissingWidgetStopsTheRunNamingTheLine) {
    Log::SetStderrLevel(LogLevel::None);
    Runtime rt;
    TapCounter* counter = nullptr;
    rt.GetScene().Load([&](Scene& s) { counter = &s.CreateObject("c").AddComponent<TapCounter>(); });
    std::vector<std::string> asked;
    std::vector<std::filesystem::path> listed;
    DriverOptions options;
    options.script = Script::Parse("0.1 press a\n0.2 ui w.json\n0.5 press b\n0.6 press a\n", "t");
    options.maxFrames = 120;
    // The driver knows no widgets itself: it asks this for the point to tap, and an empty answer
    // means there is nothing to press. It asks when the command's time comes, not ahead, so the
    // missing b does not keep the first press from being made.
    options.widgetPressPoint = [&](Runtime&, const std::string& name) -> std::optional<Vec2> {
        asked.push_back(name);
        if (name == "a") return Vec2{10, 20};
        return std::nullopt;
    };
    options.writeWidgets = [&](Runtime&, const std::filesystem::path& file, std::string&) {
        listed.push_back(file);
        return true;
    };
    LogCapture log;
    auto result = Driver::RunHeadless(rt, options);
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"}));   // the line after the missing widget never runs
    EXPECT_EQ(listed, (std::vector<std::filesystem::path>{"w.json"}));
    // Only the press at 0.1 s became a tap: b had no point, and the press at 0.6 s was never
    // reached.
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(result.frames, 30u);   // stopped at 0.5 s
    EXPECT_EQ(result.stoppedBy, "script line 3: no shown, interactable widget named 'b' to press");
    EXPECT_TRUE(log.Contains("script line 3", LogLevel::Error));
    Log::SetStderrLevel(LogLevel::Info);
}

TEST(DriverTest, WithoutAnInterfaceAListFailsTheRunAndAPressStopsIt) {
    Log::SetStderrLevel(LogLevel::None);
    Runtime rt;
    rt.GetScene().Load([](Scene&) {});
    // Neither widget hook is set. The list can only fail, which shows in commandsOk, while a press
    // with nothing to find its widget ends the run and gives the reason in stoppedBy.
    DriverOptions bare;
    bare.script = Script::Parse("0 ui w.json\n0.1 press a\n", "t");
    bare.maxFrames = 30;
    auto bareResult = Driver::RunHeadless(rt, bare);
    EXPECT_FALSE(bareResult.commandsOk);
    EXPECT_FALSE(bareResult.stoppedBy.empty());
    Log::SetStderrLevel(LogLevel::Info);
}

// The real-time loop's deadlines: one frame period after the last whatever
// the time now (a sleep that ended late, a frame that took longer), so that
// frames keep to the rate on average; after a stall of more than a few frames
// the next is one period from now instead of a rush of frames to catch up.
TEST(DriverTest, RealTimeDeadlinesFollowEachOtherByOnePeriodUntilALongStall) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::microseconds;
    // NextDeadline is given only the last deadline and the time now; the period comes from this
    // shared rate, so it must be set before the first call.
    Time::SetTargetFrameRate(60);
    // 1/60 s is no whole number of clock ticks. The deadlines below are compared exactly, so the
    // period is rounded here by a cast to the clock's own duration.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    const Clock::time_point start{};
    struct Case {
        const char* what;
        Clock::duration late;   // how far past the last deadline `now` lies
        bool reset;
    };
    // A lateness of exactly StallFrames periods still counts as no stall, and two periods more
    // does.
    for (const Case c : {Case{"on time", Clock::duration::zero(), false},
                         Case{"a sleep that ended late", microseconds(900), false},
                         Case{"a slow frame", period + period / 2, false},
                         Case{"just under the stall", Driver::StallFrames * period, false},
                         Case{"a stall", (Driver::StallFrames + 2) * period, true}}) {
        SCOPED_TRACE(c.what);
        const auto now = start + c.late;
        const auto next = Driver::NextDeadline(start, now);
        // For the slow frame, now is 1.5 periods after the start and the next deadline is 1 period
        // after it, so already past: the loop can make up the lost half instead of shifting the
        // frames that follow.
        EXPECT_EQ(next, c.reset ? now + period : start + period);
    }
    // Sixty deadlines make one second, whatever each wake-up's lateness.
    auto deadline = start;
    // Each wake-up is 0.7 ms late. Counted from the wake-up instead of the last deadline, the
    // lateness would add up to 42 ms over the sixty frames.
    for (int i = 0; i < 60; ++i) deadline = Driver::NextDeadline(deadline, deadline + microseconds(700));
    EXPECT_NEAR(std::chrono::duration<double>(deadline - start).count(), 1.0, 1e-6);
    Time::SetTargetFrameRate(60);
}

// The loop begins each frame early by the longest recent frame's making time
// and a margin, within bounds; a slow frame keeps the lead long for a while only.
TEST(DriverPacingTest, AFrameBeginsEarlyByTheLongestRecentFrameWithinBounds) {
    using std::chrono::microseconds;
    FrameLead lead;
    EXPECT_EQ(lead.Lead(), FrameLead::MinLead) << "before any frame was measured";
    for (int i = 0; i < 10; ++i) lead.Add(microseconds(300));
    EXPECT_EQ(lead.Lead(), FrameLead::MinLead) << "quick frames: the least lead";
    lead.Add(microseconds(3500));
    // Between the bounds the lead is the longest frame plus the margin, and the ten quick frames
    // before it do not average it down.
    EXPECT_EQ(lead.Lead(), microseconds(3500) + FrameLead::Margin);
    lead.Add(microseconds(20000));
    EXPECT_EQ(lead.Lead(), FrameLead::MaxLead) << "a stalled frame is no reason to begin half a frame early";
    // One frame fewer than the window holds: the stall is now the oldest frame kept, and the next
    // one added pushes it out. The 3.5 ms frame was older still and has gone already.
    for (size_t i = 0; i < FrameLead::Frames - 1; ++i) lead.Add(microseconds(1200));
    EXPECT_EQ(lead.Lead(), FrameLead::MaxLead) << "the stall is still among the recent frames";
    lead.Add(microseconds(1200));
    // 1200 µs and a margin of 1000 µs. The lead falls back in one step, as it is taken anew from
    // the frames still kept.
    EXPECT_EQ(lead.Lead(), microseconds(2200)) << "once it is not";
}
