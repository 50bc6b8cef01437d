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
    // Takes the lock on `lockFile` (made 0600 when missing, with its folder
    // made private; never through a link). Throws DataFolderBusy when another
    // process holds it, and std::runtime_error when the folder is refused or
    // the file cannot be made or locked. On a read-only medium the existing
    // lock file is locked as it is (or, without one, nothing is: no other
    // process can write there either) and ReadOnly() says so.
    DataFolderLock(const std::filesystem::path& lockFile, const std::filesystem::path& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The line that says why a second process cannot use the folder.
    static std::string BusyMessage(const std::filesystem::path& dataDir);

    // Whether the data folder is on a medium that cannot be written.
    bool ReadOnly() const { return _readOnly; }

private:
    int _fd = -1;
    bool _readOnly = false;
};

} // namespace Vostrel::Skyrung::Content
