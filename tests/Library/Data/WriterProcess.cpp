#include "WriterProcess.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Testing {
namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnStop(int) { g_stop = 1; }

void Say(const std::string& line) {
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(1, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

} // namespace

int RunWriterProcess(const std::filesystem::path& dataDir, const std::string& mode) {
    using namespace Vostrel::Mossgard::Library::Data;
    std::signal(SIGINT, OnStop);
    std::signal(SIGTERM, OnStop);
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Engine::Log::SetFile(dataDir / "child.log");
    int64_t idleAt = -1;
    if (mode.rfind("idle-at-", 0) == 0) idleAt = std::stoll(mode.substr(8));

    Engine::RuntimeOptions options;
    options.dataDir = dataDir;
    Engine::Runtime runtime(options);
    DataHelper* data = nullptr;
    runtime.GetScene().Load([&](Engine::Scene& scene) {
        auto& object = scene.CreateObject("StaticContainer");
        object.AddComponent<SqliteManager>();
        data = &object.AddComponent<DataHelper>();
    });
    if (!data->HasStore()) return 3;
    int64_t i = data->GetLong("counter");
    Say("start " + std::to_string(i));
    bool idle = false;
    while (!g_stop) {
        if (!idle) {
            for (int w = 0; w < WritesPerFrame && (idleAt < 0 || i < idleAt); ++w) {
                ++i;
                data->SetLong("k" + std::to_string(i % WriterKeys), i);
                data->SetLong("counter", i);
            }
            if (idleAt >= 0 && i >= idleAt) {
                idle = true;
                Say("idle " + std::to_string(i));
            } else {
                Say("wrote " + std::to_string(i));
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        runtime.Frame(1.0f / 60);
    }
    Say("stopping " + std::to_string(i));
    runtime.GetScene().Clear();   // DataHelper's OnDestroy drains the queue
    Say("stopped");
    Engine::Log::SetFile({});
    return 0;
}

ChildHandle::ChildHandle(const std::string& program, const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    _pid = ::fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    if (_pid == 0) {
        ::dup2(pipeFds[1], 1);
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 2);
        ::close(pipeFds[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    _out = pipeFds[0];
}

ChildHandle::~ChildHandle() {
    if (!_status) {
        ::kill(_pid, SIGKILL);
        Wait();
    }
    if (_out >= 0) ::close(_out);
}

std::optional<std::string> ChildHandle::NextLine(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        auto end = _buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = _buffer.substr(0, end);
            _buffer.erase(0, end + 1);
            return line;
        }
        if (_ended) return std::nullopt;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{_out, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        ssize_t n = ::read(_out, chunk, sizeof chunk);
        if (n <= 0) _ended = true;
        else _buffer.append(chunk, static_cast<size_t>(n));
    }
}

std::vector<std::string> ChildHandle::RestOfOutput(double seconds) {
    std::vector<std::string> lines;
    while (auto line = NextLine(seconds)) lines.push_back(*line);
    return lines;
}

void ChildHandle::Signal(int signal) { ::kill(_pid, signal); }

int ChildHandle::Wait(double seconds) {
    if (_status) return *_status;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(_pid, &status, WNOHANG);
        if (done == _pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *_status;
}

ChildHandle StartWriter(const std::filesystem::path& dataDir, const std::string& mode) {
    return ChildHandle(std::filesystem::read_symlink("/proc/self/exe").string(),
                       {"--writer-process", dataDir.string(), mode});
}

} // namespace Testing
