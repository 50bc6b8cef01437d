#include "Content/Launcher/DataFolderLock.h"

#include "Engine/Core/SafeFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vostrel::Skyrung::Content {

std::string DataFolderLock::BusyMessage(const std::filesystem::path& dataDir) {
    return "Skyrung is already running with the data folder " + dataDir.string();
}

DataFolderLock::DataFolderLock(const std::filesystem::path& lockFile, const std::filesystem::path& dataDir) {
    std::string error;
    if (!Engine::SafeFiles::MakePrivateFolder(dataDir, error)) throw std::runtime_error(error);
    _fd = Engine::SafeFiles::OpenRegularForWrite(lockFile, O_RDWR, Engine::SafeFiles::PrivateFileMode, error);
    if (_fd < 0 && errno == EROFS) {
        // A read-only medium: nothing there can be written by anyone, so the
        // lock only keeps two games of this user apart, on the file as it is.
        _readOnly = true;
        _fd = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat st {};
        if (_fd >= 0 && (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(_fd);
            _fd = -1;
            throw std::runtime_error("cannot use the data folder " + dataDir.string() + ": the lock file " +
                                     lockFile.string() + " is not a regular file");
        }
        if (_fd < 0) return;
    } else if (_fd < 0) {
        throw std::runtime_error("cannot use the data folder " + dataDir.string() + ": " + error);
    }
    int rc;
    do {
        rc = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int e = errno;
        ::close(_fd);
        _fd = -1;
        if (e == EWOULDBLOCK) throw DataFolderBusy(BusyMessage(dataDir));
        throw std::runtime_error("cannot lock the data folder " + dataDir.string() + ": " + std::strerror(e));
    }
    if (_readOnly) return;
    // The holder's process number, for a person who looks; the lock itself is what counts.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(_fd, 0) == 0) {
        ssize_t ignored = ::pwrite(_fd, pid.data(), pid.size(), 0);
        (void)ignored;
    }
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);   // closing the file releases the lock
}

} // namespace Vostrel::Skyrung::Content
