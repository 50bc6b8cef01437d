/*
 * Writes a growing counter into the store, frame by frame, and reports its progress on standard
 * output so that a parent process knows how far it has come. The signal handler only sets a flag;
 * the frame loop sees it, ends, and the clearing of the scene stores the rest. Counting begins at
 * the stored counter, so a child started again on the same folder goes on from what the file
 * holds.
 */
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

// write may take only part of the text, hence the loop; a failed write drops the rest. It goes
// straight to descriptor 1, so no line waits in a buffer when the process is killed.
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
    // "idle-at-" has 8 characters, so "idle-at-250" gives 250; with other modes idleAt stays -1
    // and the writing has no upper limit.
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
            // Counting from 0 to a limit of 250, the bursts end at 100, 200 and 250.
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

RunningChild StartWriter(const std::filesystem::path& dataDir, const std::string& mode) {
    return RunningChild(std::filesystem::read_symlink("/proc/self/exe").string(),
                       {"--writer-process", dataDir.string(), mode});
}

} // namespace Testing
