/*
 * Starts programs with fork and execv and reads what they print through pipes. One way runs a
 * child to its end and gathers both outputs; the other leaves it running, to be read line by line
 * and signalled. Reading waits in poll against a steady-clock deadline, so a silent child cannot
 * hold a test there for good. Both ways give one number for the end: the exit status, or 128 plus
 * the signal, so SIGKILL (9) gives 137. A program that cannot be started shows up as status 127.
 */
#include "Support/ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Testing {

// Watches both pipes at once: if they were read one after the other, a child that filled the
// second would block and never finish the first.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, double timeoutSeconds) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        // execv wants a null-terminated array of plain pointers. They point into `program` and
        // `args`, which stay alive in the child's copy until execv replaces it.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached when execv failed. _exit skips the exit handlers and stream buffers copied from
        // the test program, which must not run or be written twice.
        _exit(127);
    }
    // The parent's copies of the write ends have to go: while one is open, read never reports the
    // end of the output.
    close(outPipe[1]);
    close(errPipe[1]);
    ChildResult r;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        // Zero is a timeout and a negative result an error such as an interrupting signal; either
        // way the deadline is checked again above.
        if (poll(fds, 2, left) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A pipe that has ended has its descriptor set to -1, which poll skips. POLLHUP counts
            // as well, because a child may close its end with no data left.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

RunningChild::RunningChild(const std::string& program, const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    _pid = fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    if (_pid == 0) {
        dup2(pipeFds[1], 1);
        // Errors go to /dev/null and not to a pipe, since a pipe that nobody reads could fill up
        // and stall the child.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        close(pipeFds[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    _out = pipeFds[0];
}

RunningChild::~RunningChild() {
    // A saved status means the child has already been waited for, and its process number may by
    // now belong to another process.
    if (!_status) {
        kill(_pid, SIGKILL);
        Wait();
    }
    if (_out >= 0) close(_out);
}

std::optional<std::string> RunningChild::NextLine(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Complete lines already in the buffer go first. If one read brings "a\nb\nc", this call
        // returns "a", the next "b", and "c" stays until its line break arrives.
        auto end = _buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = _buffer.substr(0, end);
            _buffer.erase(0, end + 1);
            return line;
        }
        // Checked after the buffer, so lines that came in before the output ended are still handed
        // out.
        if (_ended) return std::nullopt;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{_out, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        ssize_t n = read(_out, chunk, sizeof chunk);
        if (n <= 0) _ended = true;
        else _buffer.append(chunk, static_cast<size_t>(n));
    }
}

void RunningChild::Signal(int signal) { kill(_pid, signal); }

std::vector<std::string> RunningChild::RestOfOutput(double seconds) {
    std::vector<std::string> lines;
    while (auto line = NextLine(seconds)) lines.push_back(*line);
    return lines;
}

int RunningChild::Wait(double seconds) {
    // A child can be waited for once, so later calls get the saved answer.
    if (_status) return *_status;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        // WNOHANG makes waitpid return at once, which lets the loop look at the deadline every 5
        // milliseconds.
        pid_t done = waitpid(_pid, &status, WNOHANG);
        if (done == _pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *_status;
}

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// The result lies from 100 to 3099. With process number 1000 and a random part of 50, it is 100 +
// 7050 % 3000 = 1150.
std::string XvfbServerNumber() { return std::to_string(100 + (::getpid() * 7 + std::rand() % 97) % 3000); }

} // namespace Testing
