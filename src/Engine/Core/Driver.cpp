#include "Engine/Core/Driver.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

#include <chrono>
#include <thread>

namespace Engine {
namespace {

// Feeds the script in by time; screenshots wait until the frame has been drawn.
class ScriptFeed {
public:
    explicit ScriptFeed(const std::vector<ScriptCommand>& commands) : _commands(commands) {}

    void Before(Runtime& rt, double now) {
        while (_next < _commands.size() && _commands[_next].time <= now + 1e-9) {
            const auto& c = _commands[_next++];
            switch (c.kind) {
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
            case ScriptCommand::Kind::Screenshot: _screenshots.push_back(&c); break;
            case ScriptCommand::Kind::Quit: rt.Quit(); break;
            }
        }
    }

    void After(Runtime& rt) {
        for (auto* c : _screenshots) {
            std::string error;
            if (rt.Screenshot(c->file, error)) {
                Log::Info("[Driver] screenshot : " + c->file.string());
            } else {
                Log::Error("[Driver] screenshot at script line " + std::to_string(c->line) + " failed: " + error);
                _ok = false;
            }
        }
        _screenshots.clear();
    }

    bool Ok() const { return _ok; }

private:
    const std::vector<ScriptCommand>& _commands;
    size_t _next = 0;
    std::vector<const ScriptCommand*> _screenshots;
    bool _ok = true;
};

} // namespace

DriverResult Driver::RunHeadless(Runtime& runtime, const DriverOptions& options) {
    ScriptFeed feed(options.script);
    DriverResult result;
    while (!runtime.QuitRequested() && (!options.maxFrames || result.frames < *options.maxFrames)) {
        double now = static_cast<double>(result.frames) * HeadlessFrameTime;
        feed.Before(runtime, now);
        if (runtime.QuitRequested()) break;
        if (options.beforeFrame) options.beforeFrame(runtime);
        runtime.Frame(HeadlessFrameTime);
        feed.After(runtime);
        ++result.frames;
    }
    result.commandsOk = feed.Ok();
    return result;
}

DriverResult Driver::RunRealTime(Runtime& runtime, const DriverOptions& options) {
    using Clock = std::chrono::steady_clock;
    ScriptFeed feed(options.script);
    DriverResult result;
    auto start = Clock::now();
    auto last = start;
    while (!runtime.QuitRequested() && (!options.maxFrames || result.frames < *options.maxFrames)) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt > 0.1f) dt = 0.1f;   // a stall (a debugger, a dragged window) is not game time
        feed.Before(runtime, std::chrono::duration<double>(now - start).count());
        if (runtime.QuitRequested()) break;
        if (options.beforeFrame) options.beforeFrame(runtime);
        runtime.Frame(result.frames == 0 ? HeadlessFrameTime : dt);
        feed.After(runtime);
        ++result.frames;
        int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
        auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(frameEnd);
    }
    result.commandsOk = feed.Ok();
    return result;
}

} // namespace Engine
