#pragma once
// A child process that writes stored values the way the game does, for the
// tests that kill a real process. The child is this test program started
// again with --writer-process; its main loop runs the engine's frames with
// the store on the container object, writes a burst of values each frame,
// prints its progress, and on SIGINT or SIGTERM quits the loop and clears the
// scene, as the launcher does.
//
// Each write i stores "k<i % 64>" = i and then "counter" = i, so any prefix of
// the commands leaves a state that the checks can recognise.
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Testing {

constexpr int WriterKeys = 64;
constexpr int WritesPerFrame = 100;

// The child's side: runs until a signal (mode "write") or writes up to a
// count and then idles (mode "idle-at-N"). Returns the exit status.
int RunWriterProcess(const std::filesystem::path& dataDir, const std::string& mode);

// The parent's side: a running child with its standard output read line by line.
class ChildHandle {
public:
    // Starts `program` with `args`; its standard output comes back through Lines.
    ChildHandle(const std::string& program, const std::vector<std::string>& args);
    ~ChildHandle();
    ChildHandle(const ChildHandle&) = delete;
    ChildHandle& operator=(const ChildHandle&) = delete;

    // The next line of output, or nothing once the output ended or `seconds` passed.
    std::optional<std::string> NextLine(double seconds);
    void Signal(int signal);
    // Waits for the child to end; its exit status, or 128 + the signal that ended it.
    int Wait(double seconds = 60);
    // Every line still to come, until the output ends.
    std::vector<std::string> RestOfOutput(double seconds = 60);

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _buffer;
    bool _ended = false;
    std::optional<int> _status;
};

// Starts this test program as a writer child.
ChildHandle StartWriter(const std::filesystem::path& dataDir, const std::string& mode);

} // namespace Testing
