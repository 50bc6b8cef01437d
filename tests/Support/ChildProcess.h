#pragma once
// Runs a program as a child process and collects its exit status and output;
// or starts one and reads its output line by line while it runs, to signal it
// at a moment of the test's choosing.
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Testing {

struct ChildResult {
    int status = -1;          // exit status, or 128 + signal number when killed
    std::string out, err;
};

// Runs `program` with `args` and waits for it (at most `timeoutSeconds`, then kills it).
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, double timeoutSeconds = 60);

// A running child; its standard error is dropped. Killed (and waited for) when
// it goes, if it is still running.
class RunningChild {
public:
    RunningChild(const std::string& program, const std::vector<std::string>& args);
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    // The next line of its standard output, or nothing once the output ended or `seconds` passed.
    std::optional<std::string> NextLine(double seconds);
    // Every line still to come, until the output ends.
    std::vector<std::string> RestOfOutput(double seconds = 60);
    void Signal(int signal);
    // Waits for the child to end: its exit status, or 128 + the signal that ended it.
    int Wait(double seconds = 60);

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _buffer;
    bool _ended = false;
    std::optional<int> _status;
};

// This program's own path, to start it again as a child.
std::string SelfPath();

// A display number for xvfb-run that other test programs running at the same time are unlikely to pick.
std::string XvfbServerNumber();

#ifdef SKYRUNG_BINARY
// The game's program, for the tests that run it as a child.
inline const std::string Skyrung = SKYRUNG_BINARY;
#endif

} // namespace Testing
