/*
 * Sends each line to up to three places under one mutex: stderr if its level is high enough, the
 * log file if one is open, and the capture list while capturing. Only stderr filters by level;
 * file and capture take everything. SetFile and Write share OpenFile, which rotates a full file
 * before appending.
 */
#include "Engine/Core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel stderrLevel = LogLevel::Info;
    std::ofstream file;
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
bool OpenFile(LogState& s, bool rotateWhenFull) {
    std::error_code ec;
    uint64_t size = std::filesystem::exists(s.path, ec) ? std::filesystem::file_size(s.path, ec) : 0;
    if (ec) size = 0;
    // If the rename fails, size keeps its old value and the full file is appended to, so the next
    // Write tries the rotation again.
    if (rotateWhenFull && size >= s.maxBytes) {
        std::filesystem::rename(s.path, Log::RotatedFile(s.path), ec);
        if (!ec) size = 0;
    }
    s.file.open(s.path, std::ios::app);
    s.written = size;
    return s.file.is_open();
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
    // With the stderr level at None (4), even an Error (3) stays off stderr.
    if (level >= s.stderrLevel) {
        std::fprintf(stderr, "%s: %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open()) {
        // The check comes before the write, so a file may pass the limit by its last line: with a
        // limit of 100 and 95 written, a 20-byte line makes 115, and the next line rotates.
        if (s.written >= s.maxBytes) {
            s.file.close();
            OpenFile(s, true);
        }
        if (s.file.is_open()) {
            const char* name = LogLevelName(level);
            s.file << name << ": " << text << '\n';
            // Flushed line by line, so a crash does not lose lines still in the stream's buffer.
            s.file.flush();
            // The 3 counts the colon, the space and the newline: "info" with a 5-byte text adds 4
            // + 3 + 5 = 12.
            s.written += std::char_traits<char>::length(name) + 3 + text.size();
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
    if (s.file.is_open()) s.file.close();
    s.path = path;
    // A limit of 0 would make even an empty file count as full, so the smallest limit is 1.
    s.maxBytes = maxBytes > 0 ? maxBytes : 1;
    s.written = 0;
    if (path.empty()) return true;
    if (!OpenFile(s, true)) {
        // Printed directly, because Write would lock the mutex this function already holds.
        std::fprintf(stderr, "error: cannot open the log file %s\n", path.string().c_str());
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
