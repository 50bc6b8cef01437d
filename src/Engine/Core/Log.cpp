#include "Engine/Core/Log.h"

#include "Engine/Core/SafeFiles.h"

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel stderrLevel = LogLevel::Info;
    int fd = -1;            // the open log file, or -1
    std::filesystem::path path;
    uint64_t maxBytes = Log::DefaultMaxFileBytes;
    uint64_t written = 0;   // bytes in the open file
    bool capturing = false;
    std::vector<LogLine> captured;
};

// Never destroyed: threads still running while the process ends (the picture
// workers, the writer) may write a last line after the statics are gone.
LogState& State() {
    static auto* state = new LogState;
    return *state;
}

// Moves a full log file aside (replacing the older one) and opens a new one;
// the caller holds the state's mutex.
// The file is the game's own: never reached through a link, never a pipe that
// would block the game, private to the user.
bool OpenFile(LogState& s, bool rotateWhenFull, std::string& error) {
    struct stat st {};
    uint64_t size = ::lstat(s.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    if (rotateWhenFull && size >= s.maxBytes) {
        std::error_code ec;
        std::filesystem::rename(s.path, Log::RotatedFile(s.path), ec);
        if (!ec) size = 0;
    }
    s.fd = SafeFiles::OpenRegularForWrite(s.path, O_APPEND, SafeFiles::PrivateFileMode, error);
    s.written = size;
    return s.fd >= 0;
}

void CloseFile(LogState& s) {
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

void WriteLine(int fd, const std::string& line) {
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0) return;   // a full disk: the line is lost, the game goes on
        done += static_cast<size_t>(n);
    }
}

} // namespace

std::filesystem::path Log::RotatedFile(const std::filesystem::path& path) { return path.string() + ".1"; }

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::None: return "none";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (level >= s.stderrLevel) {
        std::fprintf(stderr, "%s: %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.fd >= 0) {
        if (s.written >= s.maxBytes) {
            CloseFile(s);
            std::string ignored;
            OpenFile(s, true, ignored);
        }
        if (s.fd >= 0) {
            std::string line = std::string(LogLevelName(level)) + ": ";
            line.append(text);
            line += '\n';
            WriteLine(s.fd, line);
            s.written += line.size();
        }
    }
    if (s.capturing) s.captured.push_back({level, std::string(text)});
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().stderrLevel = level;
}

bool Log::SetFile(const std::filesystem::path& path, uint64_t maxBytes) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    CloseFile(s);
    s.path = path;
    s.maxBytes = maxBytes > 0 ? maxBytes : 1;
    s.written = 0;
    if (path.empty()) return true;
    std::string error;
    if (!OpenFile(s, true, error)) {
        std::fprintf(stderr, "error: the log file is not written: %s\n", error.c_str());
        return false;
    }
    return true;
}

void Log::StartCapture() {
    std::lock_guard lock(State().mutex);
    State().capturing = true;
    State().captured.clear();
}

void Log::StopCapture() {
    std::lock_guard lock(State().mutex);
    State().capturing = false;
    State().captured.clear();
}

std::vector<LogLine> Log::Captured() {
    std::lock_guard lock(State().mutex);
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // logging.
    return State().captured;
}

bool Log::CapturedContains(std::string_view fragment, LogLevel level) {
    return CapturedCount(fragment, level) > 0;
}

size_t Log::CapturedCount(std::string_view fragment, LogLevel level) {
    std::lock_guard lock(State().mutex);
    size_t n = 0;
    for (auto& line : State().captured)
        if (line.level >= level && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::ClearCapture() {
    std::lock_guard lock(State().mutex);
    State().captured.clear();
}

} // namespace Engine
