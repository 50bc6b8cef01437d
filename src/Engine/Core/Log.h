#pragma once
// The engine's log: every line goes to stderr (from a chosen level up), to an
// optional file in the data folder and to an optional in-memory capture that
// tests read. Safe to call from any thread.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Lines below this level are not written to stderr (default: Info; tests use Warning).
    static void SetStderrLevel(LogLevel level);
    // Appends every line to this file from now on; an empty path closes it.
    // Returns false (and says so on stderr) when the file cannot be opened.
    // The file is rotated: once it holds `maxBytes` or more (at opening or
    // while lines are written) it becomes "<file>.1", replacing the older one,
    // and a new file is started; so the log never takes more than about twice
    // `maxBytes` of the disk.
    static constexpr uint64_t DefaultMaxFileBytes = 1024 * 1024;
    static bool SetFile(const std::filesystem::path& path, uint64_t maxBytes = DefaultMaxFileBytes);
    // The kept older file of a log file.
    static std::filesystem::path RotatedFile(const std::filesystem::path& path);

    // In-memory capture of every line, for tests.
    static void StartCapture();
    static void StopCapture();
    static std::vector<LogLine> Captured();
    // True when a captured line of at least `level` contains `fragment`.
    static bool CapturedContains(std::string_view fragment, LogLevel level = LogLevel::Debug);
    static size_t CapturedCount(std::string_view fragment, LogLevel level = LogLevel::Debug);
    static void ClearCapture();
};

// Scoped capture for tests: captures from construction to destruction.
class LogCapture {
public:
    LogCapture() { Log::StartCapture(); }
    ~LogCapture() { Log::StopCapture(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<LogLine> Lines() const { return Log::Captured(); }
    bool Contains(std::string_view fragment, LogLevel level = LogLevel::Debug) const {
        return Log::CapturedContains(fragment, level);
    }
    size_t Count(std::string_view fragment, LogLevel level = LogLevel::Debug) const {
        return Log::CapturedCount(fragment, level);
    }
    void Clear() { Log::ClearCapture(); }
};

} // namespace Engine
