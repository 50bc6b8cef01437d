#pragma once
// One game per data folder: the process that holds this lock owns the folder's
// stored values for its whole life. The lock is the operating system's lock
// on the folder's lock file (flock), so it goes with the process however that
// ends: a lock file left behind by a killed process never blocks anyone.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace Vostrel::Skyrung::Content {

// The data folder is in use by another process.
class DataFolderBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFolderLock {
public:
    // Takes the lock on `lockFile` (made when missing, with its folder).
    // Throws DataFolderBusy when another process holds it, and
    // std::runtime_error when the file cannot be made or locked.
    DataFolderLock(const std::filesystem::path& lockFile, const std::filesystem::path& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The line that says why a second process cannot use the folder.
    static std::string BusyMessage(const std::filesystem::path& dataDir);

private:
    int _fd = -1;
};

} // namespace Vostrel::Skyrung::Content
