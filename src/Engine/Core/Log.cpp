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
    bool capturing = false;
    std::vector<LogLine> captured;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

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
    if (s.file.is_open()) {
        s.file << LogLevelName(level) << ": " << text << '\n';
        s.file.flush();
    }
    if (s.capturing) s.captured.push_back({level, std::string(text)});
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().stderrLevel = level;
}

bool Log::SetFile(const std::filesystem::path& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::app);
    if (!s.file.is_open()) {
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
