/*
 * Writes a running session's input to a file as script lines, and reads back the header of such a
 * file. The constructor opens the file and writes the header; Attach then hooks the input and
 * focus observers, whose events become lines stamped with the current frame. The driver calls
 * BeginFrame and then EnterFrame for each frame, and Finish once at the end. A failed write only
 * sets a flag during the session, and Finish turns it into an exception.
 */
#include "Engine/Core/ScriptRecorder.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/Script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

// The header is read from this much of a script at most.
constexpr size_t HeaderReadLimit = 4096;

// The script command that gives each key back, by how the window pushes it.
const char* PressedKeyCommand(Key key) {
    // Each text must parse back to the same event, not name the same device: a gamepad's "a" and
    // the "w" key both arrive as Tap and are written as "key space". Up and UpArrow are different
    // events, so they need different commands. Null means the press is not recorded; Back is one
    // such key, as OnInput writes its release instead.
    switch (key) {
    case Key::Tap: return "key space";
    case Key::UpArrow: return "key up";
    case Key::Up: return "pad up";
    case Key::Down: return "key down";
    case Key::Left: return "key left";
    case Key::Right: return "key right";
    case Key::Next: return "key tab";
    case Key::Press: return "key enter";
    case Key::Pause: return "key p";
    case Key::Sound: return "key m";
    case Key::Fullscreen: return "key f11";
    default: return nullptr;
    }
}

// Clamped because Script::Parse refuses points outside the view: a drag that reaches x = -3 is
// written as 0. Nine significant digits are enough to read the same float back.
std::string Coordinate(float v, float max) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(std::clamp(v, 0.0f, max)));
    return text;
}

std::string Failure(const std::filesystem::path& file, const std::string& what) {
    return "cannot write the recording " + file.string() + ": " + what;
}

} // namespace

ScriptRecorder::ScriptRecorder(const std::filesystem::path& file, const RecordingHeader& header) : _file(file) {
    if (file.empty()) throw RecordingError("--record needs a file name");
    // Not through a link, and never blocking on a FIFO; only a regular file is written.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        int error = errno;
        // ELOOP comes from O_NOFOLLOW meeting a link, ENXIO from opening a FIFO that has no reader
        // with O_NONBLOCK.
        throw RecordingError(Failure(file, error == ELOOP   ? "it is a symbolic link"
                                           : error == ENXIO ? "it is not a regular file (a FIFO or a device)"
                                                            : std::strerror(error)));
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the answer is about the very file that will be
    // written. A FIFO that has a reader opens without error and is caught here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw RecordingError(Failure(file, "it is not a regular file"));
    }
    // Written where the player asked: the umask holds, but never writable by others.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) ::fchmod(fd, st.st_mode & 0755);
    // The file is emptied only now, after the checks, so a refused file keeps its content.
    // Clearing the flags ends the non-blocking mode, which was wanted for the open alone.
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        int error = errno;
        ::close(fd);
        throw RecordingError(Failure(file, std::strerror(error)));
    }
    // From here on the stream owns the descriptor, and fclose closes both. If fdopen fails, the
    // descriptor is still ours to close.
    _out = ::fdopen(fd, "w");
    if (!_out) {
        ::close(fd);
        throw RecordingError(Failure(file, "cannot open it as a stream"));
    }
    std::string text = std::string(FirstLine) + "\n# version " + header.version + "\n";
    if (header.seed) text += "# seed " + std::to_string(*header.seed) + "\n";
    if (header.clock) text += "# clock " + std::to_string(*header.clock) + "\n";
    if (std::fputs(text.c_str(), _out) < 0) _failed = true;
}

// Without a Finish the file is closed as it stands, with no quit line and no error raised. After
// Finish both steps do nothing.
ScriptRecorder::~ScriptRecorder() {
    Detach();
    if (_out) std::fclose(_out);
}

// Both observers hold `this`, and the runtime is kept by pointer, so the runtime must live until
// Detach has run.
void ScriptRecorder::Attach(Runtime& runtime) {
    _runtime = &runtime;
    Input::SetPushObserver([this](const PushedInput& input) { OnInput(input); });
    runtime.focusObserver = [this](bool isFocus, bool value) { OnFocus(isFocus, value); };
}

void ScriptRecorder::Detach() {
    // A set _runtime marks an attached recorder. This makes a second call harmless (Finish and
    // then the destructor) and leaves the observers alone if this recorder never set them.
    if (!_runtime) return;
    Input::SetPushObserver({});
    _runtime->focusObserver = {};
    _runtime = nullptr;
}

// Until EnterFrame is called, events belong to this frame; after it, a focus change counts for the
// next one (see OnFocus).
void ScriptRecorder::BeginFrame(uint64_t frame) {
    _frame = frame;
    _inFrame = false;
}

void ScriptRecorder::EnterFrame() { _inFrame = true; }

// Whole-number arithmetic, so long sessions gather no rounding error: frame 61 gives 61 / 60 = 1
// and 1 * 1000000 / 60 = 16666, written "1.016666". The remainder is at most 59, so the fraction
// always fits six digits.
std::string ScriptRecorder::FrameTime(uint64_t frame) {
    char text[40];
    std::snprintf(text, sizeof text, "%llu.%06llu", static_cast<unsigned long long>(frame / 60),
                  static_cast<unsigned long long>((frame % 60) * 1000000 / 60));
    return text;
}

void ScriptRecorder::Line(uint64_t frame, const std::string& command) {
    if (!_out) return;
    std::string line = FrameTime(frame) + " " + command + "\n";
    if (std::fputs(line.c_str(), _out) < 0) _failed = true;
}

void ScriptRecorder::OnInput(const PushedInput& input) {
    switch (input.kind) {
    case PushedInput::Kind::Pointer: {
        const char* phase = input.phase == PointerPhase::Down ? "down" : input.phase == PointerPhase::Move ? "move" : "up";
        Line(_frame, std::string(phase) + " " + Coordinate(input.screen.x, Input::ViewWidth) + " " +
                         Coordinate(input.screen.y, Input::ViewHeight));
        break;
    }
    case PushedInput::Kind::KeyPressed:
        if (const char* command = PressedKeyCommand(input.key)) Line(_frame, command);
        break;
    case PushedInput::Kind::KeyReleased:
        // Of the released keys only the back key changes the game (F12's screenshots do not).
        if (input.key == Key::Back) Line(_frame, "key back");
        break;
    }
}

void ScriptRecorder::OnFocus(bool isFocus, bool value) {
    // A change asked for while a frame runs reaches the game at the next frame.
    uint64_t frame = _inFrame ? _frame + 1 : _frame;
    // A focus change becomes a command. A pause becomes a '#' line, which Script::Parse skips.
    // With _frame 10 and the frame running, either is stamped for frame 11, "0.183333".
    if (isFocus) Line(frame, value ? "focus gained" : "focus lost");
    else if (_out && std::fprintf(_out, "# %s %s (a minimised window; not played back)\n", FrameTime(frame).c_str(),
                                  value ? "paused" : "resumed") < 0)
        _failed = true;
}

void ScriptRecorder::Finish(uint64_t frames) {
    // Detached first, so that no event can write a line after the quit.
    Detach();
    if (!_out) return;
    // After 120 frames, numbered 0 to 119, the quit stands at "2.000000", the time of the frame
    // that no longer runs.
    Line(frames, "quit");
    // fflush hands the buffered text to the system and fsync then pushes it to the disk; the other
    // way round, fsync would miss what is still buffered.
    bool ok = !_failed && std::fflush(_out) == 0 && ::fsync(::fileno(_out)) == 0;
    int error = errno;
    // fclose stands before the && so that the stream is released even when an earlier step failed.
    ok = std::fclose(_out) == 0 && ok;
    _out = nullptr;
    if (!ok) throw RecordingError(Failure(_file, _failed ? "a write failed" : std::strerror(error)));
}

// Blank lines before the first line are skipped; any other text there means a script without a
// header. After it, '#' lines are read until a command or a blank line. A repeated key keeps its
// last value.
RecordingHeader ScriptRecorder::ReadHeader(const std::string& text, const std::string& sourceName) {
    RecordingHeader header;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!header.recorded) {
            if (line.empty()) continue;
            if (line != FirstLine) return header;   // a script written by hand
            header.recorded = true;
            continue;
        }
        if (line.empty() || line[0] != '#') break;   // the commands begin
        std::istringstream words(line.substr(1));
        std::string key, value, extra;
        words >> key >> value;
        // True when nothing follows the value on the line.
        bool single = !(words >> extra);
        auto fail = [&](const std::string& why) {
            throw ScriptError(sourceName + ":" + std::to_string(number) + ": " + why + " (in \"" + line + "\")");
        };
        // The whole value must be digits that fit the type: "42x" and an overflowing number fail.
        // "-1" fails for the unsigned seed but parses for the signed clock, which is why the clock
        // has its own test below zero.
        auto whole = [&](auto& out) {
            const char* end = value.data() + value.size();
            auto [ptr, ec] = std::from_chars(value.data(), end, out);
            return !value.empty() && single && ec == std::errc() && ptr == end;
        };
        if (key == "version") {
            if (value.empty() || !single) fail("the recording's version must be one word");
            header.version = value;
        } else if (key == "seed") {
            uint64_t seed = 0;
            if (!whole(seed)) fail("the recording's seed must be a whole number of 0 or more");
            header.seed = seed;
        } else if (key == "clock") {
            int64_t clock = 0;
            if (!whole(clock) || clock < 0) fail("the recording's clock must be a whole number of 100 ns ticks, 0 or more");
            header.clock = clock;
        }
        // Other comment lines are notes.
    }
    // The seed and the clock may be absent, but a recording must name its version.
    if (header.recorded && header.version.empty())
        throw ScriptError(sourceName + ": the recording's header names no version ('# version ...')");
    return header;
}

// A file that cannot be opened or is not regular gives an empty header, the same result as a
// script written by hand.
RecordingHeader ScriptRecorder::ReadHeaderOf(const std::filesystem::path& file) {
    // Only a regular file has a header (and nothing here waits on a FIFO).
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {};
    }
    std::string text(HeaderReadLimit, '\0');
    size_t got = 0;
    // One read may return less than asked for, so it repeats until the buffer is full or the file
    // ends. An interrupted read is tried again; another error keeps what has arrived.
    while (got < text.size()) {
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Cuts off the unused zero bytes, which would otherwise become part of the last line.
    text.resize(got);
    // A header cut off at the limit ends at its last whole line.
    if (text.size() == HeaderReadLimit) text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    return ReadHeader(text, file.string());
}

} // namespace Engine
