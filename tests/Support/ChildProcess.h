#pragma once
// Runs a program as a child process and collects its exit status and output.
#include <string>
#include <vector>

namespace Testing {

struct ChildResult {
    int status = -1;          // exit status, or 128 + signal number when killed
    std::string out, err;
};

// Runs `program` with `args` and waits for it (at most `timeoutSeconds`, then kills it).
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, double timeoutSeconds = 60);

} // namespace Testing
