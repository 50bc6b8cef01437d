#pragma once
// The frame loops. The headless loop advances exactly 1/60 s of game time per
// frame as fast as the machine allows; the real-time loop measures real time
// and keeps to the target frame rate. Both feed the script's commands in.
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Script.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct DriverResult;
class ScriptRecorder;

struct DriverOptions {
    std::vector<ScriptCommand> script;
    std::optional<uint64_t> maxFrames;   // empty: until the game quits
    // Called before every frame (the built-in player, a benchmark probe).
    std::function<void(Runtime&)> beforeFrame;
    // The widgets of the interface, for the script's `press` and `ui`: the
    // view point of a shown, interactable widget of a name (nothing when there
    // is none), and the shown widgets written to a file (false with the reason).
    std::function<std::optional<Vec2>(Runtime&, const std::string&)> widgetPressPoint;
    std::function<bool(Runtime&, const std::filesystem::path&, std::string&)> writeWidgets;
    // The browser build's real-time loop returns at once (the page calls
    // each frame); this is called with its report when it ends.
    std::function<void(const DriverResult&)> finished;
    // Told where each frame begins; a recorded session in real time runs
    // 1/60 s of game time a frame (paced by the clock) and reads the script's
    // times by frame, so that a headless replay runs the same frames.
    ScriptRecorder* recorder = nullptr;
};

// What a finished loop reports: how many frames ran and whether every script
// command worked (a failed screenshot or widget list makes it false).
struct DriverResult {
    uint64_t frames = 0;
    bool commandsOk = true;
    // A `press` that found no widget stops the run; this names the line and the widget.
    std::string stoppedBy;
};

class Driver {
public:
    static constexpr float HeadlessFrameTime = 1.0f / 60.0f;
    static DriverResult RunHeadless(Runtime& runtime, const DriverOptions& options);
    // In the browser this hands the frames to the page and does not return
    // (options.finished is called when the loop ends); the caller's objects stay.
    static DriverResult RunRealTime(Runtime& runtime, const DriverOptions& options);
    // The real-time loop's next frame deadline after `previous`: one frame
    // period of the target rate later, or one period after `now` when `now`
    // lies more than StallFrames periods past that (a long stall).
    static constexpr int StallFrames = 4;
    // Set by a window whose frames wait for the display's refresh (vsync) at
    // about the target rate: the real-time loop then leaves the pacing to the
    // display instead of sleeping to deadlines of its own, which would drift
    // against the refresh and now and then miss one.
    static void SetDisplayPaced(bool paced);
    static bool DisplayPaced();
    static std::chrono::steady_clock::time_point NextDeadline(std::chrono::steady_clock::time_point previous,
                                                              std::chrono::steady_clock::time_point now);

    // Where the real-time loop paces frames itself, each frame is shown at its
    // deadline: the loop wakes a little before it (by FrameLead), makes the
    // frame, and the window calls this just before showing it, which waits
    // for the deadline. A frame shown by the display's refresh, or a headless
    // one, does not wait. Main thread.
    static void WaitToShow();
};

// How long before its deadline the real-time loop begins a frame: the longest
// time of the last Frames frames from their beginning to their being ready to
// show, plus Margin, and at most MaxLead; MinLead before any were measured.
class FrameLead {
public:
    static constexpr size_t Frames = 60;
    static constexpr std::chrono::microseconds Margin{1000}, MinLead{2000}, MaxLead{8000};

    void Add(std::chrono::steady_clock::duration work);
    std::chrono::steady_clock::duration Lead() const;

private:
    std::chrono::steady_clock::duration _work[Frames]{};
    size_t _next = 0, _count = 0;
};

} // namespace Engine
