#include "Engine/Core/Driver.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ScriptRecorder.h"
#include "Engine/Core/Time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/prctl.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace Engine {
namespace {

// Feeds the script in by time; screenshots wait until the frame has been drawn.
class ScriptFeed {
public:
    // The feed keeps references to the options and later pointers into their script, so the
    // options must outlive it and the script must not change meanwhile.
    explicit ScriptFeed(const DriverOptions& options) : _commands(options.script), _options(options) {}

    // Commands go in list order, and one that is not yet due holds back those behind it. A command
    // at 0.5 s is fed before headless frame 30; one at 0.51 s waits for frame 31. The tiny slack
    // absorbs rounding.
    void Before(Runtime& rt, double now) {
        while (_stoppedBy.empty() && _next < _commands.size() && _commands[_next].time <= now + 1e-9) {
            const auto& c = _commands[_next++];
            switch (c.kind) {
            // Both halves of a tap are queued before the same frame.
            case ScriptCommand::Kind::Tap:
                Input::PushPointer(PointerPhase::Down, c.point);
                Input::PushPointer(PointerPhase::Up, c.point);
                break;
            case ScriptCommand::Kind::Down: Input::PushPointer(PointerPhase::Down, c.point); break;
            case ScriptCommand::Kind::Move: Input::PushPointer(PointerPhase::Move, c.point); break;
            case ScriptCommand::Kind::Up: Input::PushPointer(PointerPhase::Up, c.point); break;
            case ScriptCommand::Kind::KeyBack: Input::PushKeyReleased(Key::Back); break;
            case ScriptCommand::Kind::Keys:
                for (const auto& k : c.keys) {
                    if (k.released) Input::PushKeyReleased(k.key);
                    else Input::PushKeyPressed(k.key);
                }
                break;
            case ScriptCommand::Kind::FocusLost: rt.SetFocus(false); break;
            case ScriptCommand::Kind::FocusGained: rt.SetFocus(true); break;
            case ScriptCommand::Kind::Screenshot:
            case ScriptCommand::Kind::Ui: _afterFrame.push_back(&c); break;
            case ScriptCommand::Kind::Press: Press(rt, c); break;
            case ScriptCommand::Kind::Quit: rt.Quit(); break;
            }
        }
    }

    // A failed capture is logged and clears `_ok`, but the remaining ones are still tried and the
    // run goes on.
    void After(Runtime& rt) {
        for (auto* c : _afterFrame) {
            std::string error;
            if (c->kind == ScriptCommand::Kind::Ui) {
                // The function is tested first because calling an empty `std::function` throws.
                if (_options.writeWidgets && _options.writeWidgets(rt, c->file, error)) {
                    Log::Info("[Driver] ui : " + c->file.string());
                } else {
                    if (!_options.writeWidgets) error = "this run has no interface to list";
                    Log::Error("[Driver] ui at script line " + std::to_string(c->line) + " failed: " + error);
                    _ok = false;
                }
                continue;
            }
            if (rt.Screenshot(c->file, error)) {
                Log::Info("[Driver] screenshot : " + c->file.string());
            } else {
                Log::Error("[Driver] screenshot at script line " + std::to_string(c->line) + " failed: " + error);
                _ok = false;
            }
        }
        _afterFrame.clear();
    }

    bool Ok() const { return _ok; }
    const std::string& StoppedBy() const { return _stoppedBy; }

private:
    // The widget is looked up only when the press is due, so it is found where the preceding
    // frames left it. Without a lookup function every press counts as not found. Setting
    // `_stoppedBy` also ends the loop in `Before`, so no later command is fed.
    void Press(Runtime& rt, const ScriptCommand& c) {
        std::optional<Vec2> point;
        if (_options.widgetPressPoint) point = _options.widgetPressPoint(rt, c.widget);
        if (!point) {
            _stoppedBy = "script line " + std::to_string(c.line) + ": no shown, interactable widget named '" +
                         c.widget + "' to press";
            Log::Error("[Driver] " + _stoppedBy);
            rt.Quit();
            return;
        }
        Input::PushPointer(PointerPhase::Down, *point);
        Input::PushPointer(PointerPhase::Up, *point);
    }

    const std::vector<ScriptCommand>& _commands;
    const DriverOptions& _options;
    size_t _next = 0;
    std::vector<const ScriptCommand*> _afterFrame;
    bool _ok = true;
    std::string _stoppedBy;
};

// Where frame `frame` begins on the script's clock: exactly frame/60 s, so
// that the times of a long run do not drift from the frames they name.
double FrameStart(uint64_t frame) { return static_cast<double>(frame) / 60.0; }

} // namespace

DriverResult Driver::RunHeadless(Runtime& runtime, const DriverOptions& options) {
    ScriptFeed feed(options);
    DriverResult result;
    while (!runtime.QuitRequested() && (!options.maxFrames || result.frames < *options.maxFrames)) {
        double now = FrameStart(result.frames);
        if (options.recorder) options.recorder->BeginFrame(result.frames);
        feed.Before(runtime, now);
        if (runtime.QuitRequested()) break;
        if (options.beforeFrame) options.beforeFrame(runtime);
        if (options.recorder) options.recorder->EnterFrame();
        runtime.Frame(HeadlessFrameTime);
        feed.After(runtime);
        ++result.frames;
    }
    result.commandsOk = feed.Ok();
    result.stoppedBy = feed.StoppedBy();
    return result;
}

namespace {
std::atomic<bool> FramesPacedByDisplay{false};
} // namespace

void Driver::SetDisplayPaced(bool paced) { FramesPacedByDisplay = paced; }
bool Driver::DisplayPaced() { return FramesPacedByDisplay; }

namespace {
// The deadline of the frame being made, while the real-time loop paces it, and when it was ready.
std::optional<std::chrono::steady_clock::time_point> g_showAt;
std::optional<std::chrono::steady_clock::time_point> g_readyAt;
} // namespace

void Driver::WaitToShow() {
    if (!g_showAt) return;
    g_readyAt = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(*g_showAt);
}

void FrameLead::Add(std::chrono::steady_clock::duration work) {
    _work[_next] = work;
    _next = (_next + 1) % Frames;
    _count = std::min(_count + 1, Frames);
}

std::chrono::steady_clock::duration FrameLead::Lead() const {
    if (_count == 0) return MinLead;
    std::chrono::steady_clock::duration longest{0};
    for (size_t i = 0; i < _count; ++i) longest = std::max(longest, _work[i]);
    return std::clamp<std::chrono::steady_clock::duration>(longest + Margin, MinLead, MaxLead);
}

std::chrono::steady_clock::time_point Driver::NextDeadline(std::chrono::steady_clock::time_point previous,
                                                           std::chrono::steady_clock::time_point now) {
    using Clock = std::chrono::steady_clock;
    const int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // Each deadline one period after the last, so that a sleep that ends late
    // does not make the next frame late too; after a stall longer than a few
    // frames (a dragged window, a debugger) the count starts again from now
    // rather than rushing frames out to catch up.
    const auto next = previous + period;
    if (now - next > StallFrames * period) return now + period;
    return next;
}

#ifdef __EMSCRIPTEN__
namespace {

// The page calls one frame at a time (requestAnimationFrame); a hidden page
// has the focus taken away, as a minimised window does.
struct BrowserLoop {
    BrowserLoop(Runtime& rt, const DriverOptions& o) : runtime(rt), options(o), feed(options) {}
    Runtime& runtime;
    DriverOptions options;
    ScriptFeed feed;
    DriverResult result;
    double start = 0, last = 0;   // ms
};

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    static_cast<BrowserLoop*>(data)->runtime.SetFocus(!e->hidden);
    return EM_FALSE;
}

void BrowserFrame(void* data) {
    auto& loop = *static_cast<BrowserLoop*>(data);
    auto& rt = loop.runtime;
    const double now = emscripten_get_now();
    auto end = [&] {
        emscripten_cancel_main_loop();
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
        loop.result.commandsOk = loop.feed.Ok();
        loop.result.stoppedBy = loop.feed.StoppedBy();
        if (loop.options.finished) loop.options.finished(loop.result);
    };
    if (rt.QuitRequested() || (loop.options.maxFrames && loop.result.frames >= *loop.options.maxFrames)) return end();
    if (loop.result.frames == 0) loop.start = loop.last = now;
    float dt = static_cast<float>((now - loop.last) / 1000.0);
    loop.last = now;
    if (dt > 0.1f) dt = 0.1f;   // a page in the background is not game time
    loop.feed.Before(rt, (now - loop.start) / 1000.0);
    if (rt.QuitRequested()) return end();
    if (loop.options.beforeFrame) loop.options.beforeFrame(rt);
    rt.Frame(loop.result.frames == 0 ? Driver::HeadlessFrameTime : dt);
    if (loop.result.frames == 0) {
        Log::Info("[Driver] first frame shown at " + std::to_string(static_cast<long long>(emscripten_get_now() * 1000)) +
                  " us of the page's clock");
        EM_ASM(if (Module["onFirstFrame"]) Module["onFirstFrame"]());
    }
    loop.feed.After(rt);
    ++loop.result.frames;
}

} // namespace

DriverResult Driver::RunRealTime(Runtime& runtime, const DriverOptions& options) {
    auto* loop = new BrowserLoop(runtime, options);   // lives as long as the page
    emscripten_set_visibilitychange_callback(loop, EM_FALSE, OnVisibility);
    emscripten_set_main_loop_arg(BrowserFrame, loop, 0, 1);   // does not return
    return {};
}
#else
DriverResult Driver::RunRealTime(Runtime& runtime, const DriverOptions& options) {
    using Clock = std::chrono::steady_clock;
    ScriptFeed feed(options);
    DriverResult result;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Sleeps end within microseconds of their time rather than the default 50.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    auto start = Clock::now();
    auto last = start;
    auto deadline = start;   // when the frame being made is to be shown
    FrameLead lead;
    while (!runtime.QuitRequested() && (!options.maxFrames || result.frames < *options.maxFrames)) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt > 0.1f) dt = 0.1f;   // a stall (a debugger, a dragged window) is not game time
        if (options.recorder) {
            options.recorder->BeginFrame(result.frames);
            feed.Before(runtime, FrameStart(result.frames));
        } else {
            feed.Before(runtime, std::chrono::duration<double>(now - start).count());
        }
        if (runtime.QuitRequested()) break;
        if (options.beforeFrame) options.beforeFrame(runtime);
        if (options.recorder) options.recorder->EnterFrame();
        // The first frame is shown as soon as it is made; later ones at their deadlines.
        if (result.frames > 0 && !DisplayPaced()) g_showAt = deadline;
        g_readyAt.reset();
        runtime.Frame(result.frames == 0 || options.recorder ? HeadlessFrameTime : dt);
        lead.Add((g_readyAt ? *g_readyAt : Clock::now()) - now);
        g_showAt.reset();
        if (result.frames == 0) {
            // When the first frame was shown, on the system clock, so that a bench can tell how long the start took.
            const auto shown = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            Log::Info("[Driver] first frame shown at " + std::to_string(shown.count()) + " us since 1970 (" +
                      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()) +
                      " ms after the frame loop began)");
        }
        feed.After(runtime);
        ++result.frames;
        // No wait after the last frame.
        if (runtime.QuitRequested() || (options.maxFrames && result.frames >= *options.maxFrames)) break;
        if (DisplayPaced()) {
            deadline = Clock::now();   // the present waited for the display
            continue;
        }
        deadline = NextDeadline(deadline, Clock::now());
        std::this_thread::sleep_until(deadline - lead.Lead());
    }
    result.commandsOk = feed.Ok();
    result.stoppedBy = feed.StoppedBy();
    return result;
}

#endif

} // namespace Engine
