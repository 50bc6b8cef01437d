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
#include "Support/ChildProcess.h"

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


// Starts this test program as a writer child.
RunningChild StartWriter(const std::filesystem::path& dataDir, const std::string& mode);

} // namespace Testing
