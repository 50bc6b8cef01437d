#include "Content/Launcher/DesktopFolders.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace Vostrel::Skyrung::Content {
namespace {

bool ReadWhole(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// Writes `text` to `file` (created new, not following a link) and syncs it.
bool WriteSynced(const std::filesystem::path& file, const std::string& text, std::string& why) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) why = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void DesktopFolders::Make(const Engine::Paths& paths) {
    for (const auto& folder : {paths.ConfigDir(), paths.StateDir()}) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) throw std::runtime_error("cannot create the folder " + folder.string() + ": " + ec.message());
    }
}

std::filesystem::path DesktopFolders::MoveOldPreferences(const Engine::Paths& paths) {
    if (paths.ConfigDir() == paths.DataDir()) return paths.ConfigDir();
    const auto old = paths.DataDir() / Engine::Preferences::FileName;
    const auto moved = paths.ConfigDir() / Engine::Preferences::FileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(old, ec))) return paths.ConfigDir();

    std::string text;
    if (!ReadWhole(old, text)) {
        Engine::Log::Warning("[DesktopFolders] cannot read the old preferences '" + old.string() +
                             "'; they stay where they are and are read from there");
        return paths.DataDir();
    }
    if (std::filesystem::exists(std::filesystem::symlink_status(moved, ec))) {
        // An earlier start moved them and was stopped before removing the old file.
        std::string now;
        if (ReadWhole(moved, now) && now == text) {
            std::filesystem::remove(old, ec);
        } else {
            auto aside = Engine::Paths::KeptAsideName(old, "moved");
            std::filesystem::rename(old, aside, ec);
            Engine::Log::Warning("[DesktopFolders] the data folder held other preferences than '" + moved.string() +
                                 "'; they are kept as '" + aside.string() + "'");
        }
        return paths.ConfigDir();
    }
    const std::filesystem::path temp = moved.string() + ".tmp-" + std::to_string(::getpid());
    std::filesystem::remove(temp, ec);
    std::string why;
    if (!WriteSynced(temp, text, why)) {
        std::filesystem::remove(temp, ec);
        Engine::Log::Warning("[DesktopFolders] cannot move the preferences into " + paths.ConfigDir().string() + " (" +
                             why + "); they are read from " + paths.DataDir().string());
        return paths.DataDir();
    }
    std::filesystem::rename(temp, moved, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        Engine::Log::Warning("[DesktopFolders] cannot move the preferences into " + paths.ConfigDir().string() + " (" +
                             ec.message() + "); they are read from " + paths.DataDir().string());
        return paths.DataDir();
    }
    SyncFolder(paths.ConfigDir());
    std::filesystem::remove(old, ec);
    Engine::Log::Info("[DesktopFolders] the preferences moved from " + old.string() + " to " + moved.string());
    return paths.ConfigDir();
}

} // namespace Vostrel::Skyrung::Content
