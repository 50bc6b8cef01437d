#pragma once
// A session's input written as a script that the drivers play back. The file
// begins with a header of '#' lines (comments to the script reader):
//   # skyrung recording
//   # version 1.4.0
//   # seed 42
//   # clock 639000000000000000      (UTC ticks of 100 ns at the first frame)
// then one command a line, each at the time of the frame it arrived in
// (frame N at N/60 s, truncated to microseconds so that it falls on frame N),
// and a `quit` after the last frame. A recorded session runs 1/60 s of game
// time a frame, so that the replay's frames are the session's frames.
#include "Engine/Core/Input.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace Engine {

class Runtime;

// What a recording's header says; `recorded` is false for a script written by hand.
struct RecordingHeader {
    bool recorded = false;
    std::string version;
    std::optional<uint64_t> seed;
    std::optional<int64_t> clock;
};

// A recording that cannot be written (the message names the file and the reason).
class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptRecorder {
public:
    static constexpr const char* FirstLine = "# skyrung recording";

    // Creates `file` (a new file, or an existing regular file replaced; never
    // through a link) and writes the header. Throws RecordingError.
    ScriptRecorder(const std::filesystem::path& file, const RecordingHeader& header);
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Starts watching the input pushed and the runtime's focus changes.
    void Attach(Runtime& runtime);
    // The driver's side: frame `frame` begins (the script's commands come
    // next), then the frame itself runs.
    void BeginFrame(uint64_t frame);
    void EnterFrame();
    // After `frames` frames ran: writes the quit and closes the file. Throws RecordingError.
    void Finish(uint64_t frames);

    // The time written for frame `frame`.
    static std::string FrameTime(uint64_t frame);
    // Reads the header at the start of a script's text; a header line that
    // cannot be read is a ScriptError naming the source and the line.
    static RecordingHeader ReadHeader(const std::string& text, const std::string& sourceName);
    // The header of a script file (its first lines only).
    static RecordingHeader ReadHeaderOf(const std::filesystem::path& file);

private:
    void Line(uint64_t frame, const std::string& command);
    void OnInput(const PushedInput& input);
    void OnFocus(bool isFocus, bool value);
    void Detach();

    std::filesystem::path _file;
    std::FILE* _out = nullptr;
    Runtime* _runtime = nullptr;
    uint64_t _frame = 0;
    bool _inFrame = false;
    bool _failed = false;
};

} // namespace Engine
