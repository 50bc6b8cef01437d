/*
 * Keeps a second running copy out of a data folder by holding an exclusive lock on a file for as
 * long as the object lives. The constructor either ends up with the lock or throws, with
 * DataFolderBusy reserved for a lock held elsewhere.
 */
#include "Content/Launcher/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace Vostrel::Skyrung::Content {

std::string DataFolderLock::BusyMessage(const std::filesystem::path& dataDir) {
    return "Skyrung is already running with the data folder " + dataDir.string();
}

DataFolderLock::DataFolderLock(const std::filesystem::path& lockFile, const std::filesystem::path& dataDir) {
    std::error_code ec;
    if (lockFile.has_parent_path()) std::filesystem::create_directories(lockFile.parent_path(), ec);
    if (ec) throw std::runtime_error("cannot create the data folder " + dataDir.string() + ": " + ec.message());
    // Close-on-exec matters: a program started from here would otherwise inherit the open file and
    // could keep the lock after this process ends.
    _fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (_fd < 0)
        throw std::runtime_error("cannot use the data folder " + dataDir.string() + ": the lock file " +
                                 lockFile.string() + " cannot be opened (" + std::strerror(errno) + ")");
    int rc;
    do {
        // Fails at once instead of waiting for the holder; only an interruption by a signal is
        // retried.
        rc = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, since close may change errno. The destructor does not run after a throwing
        // constructor, so the file is closed here.
        int error = errno;
        ::close(_fd);
        _fd = -1;
        if (error == EWOULDBLOCK) throw DataFolderBusy(BusyMessage(dataDir));
        throw std::runtime_error("cannot lock the data folder " + dataDir.string() + ": " + std::strerror(error));
    }
    // The holder's process number, for a person who looks; the lock itself is what counts.
    std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, so a shorter number leaves no old digits behind.
    if (::ftruncate(_fd, 0) == 0) {
        ssize_t ignored = ::pwrite(_fd, pid.data(), pid.size(), 0);
        (void)ignored;
    }
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);   // closing the file releases the lock
}

} // namespace Vostrel::Skyrung::Content
