#pragma once
// The SQLite access component: it sits on the container object beside
// DataHelper, knows where the database file lives and opens it on first use.
// A file that turns out not to be a database, or to be damaged, is kept aside
// under a new name beside it and a fresh database is started, so the game
// still runs; the log says which file went where.
#include "Engine/Core/Component.h"
#include "Engine/Core/Paths.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace Vostrel::Mossgard::Library::Data {

class SqliteDatabase;

class SqliteManager : public Engine::Component {
public:
    static constexpr const char* DefaultDatabaseName = Engine::Paths::DatabaseFileName;

    SqliteManager() = default;

    // Settings: the file name, and the folder the builder gives it (the game's
    // builder and the save commands give the data folder; left empty, as scenes
    // built for tests leave it, the running runtime's data folder is used).
    // With neither a folder nor a data folder the database lives in memory only.
    std::string databaseName = DefaultDatabaseName;
    std::filesystem::path databaseFolder;

    // The database file's path; empty when the database lives in memory.
    std::filesystem::path DatabasePath() const;
    // The open database, opened on the first call. Throws when it cannot be
    // opened or a damaged file cannot be kept aside.
    std::shared_ptr<SqliteDatabase> Database();

    // Closes the database, keeps its file aside as a damaged one (as Database()
    // does for a file that is not a database) and opens a fresh one; for a
    // database that opened but whose content could not be read. Returns where
    // the old file went (empty for a database in memory). Throws when the file
    // cannot be moved: it is then left untouched and no store is opened.
    std::filesystem::path StartAfresh(const std::string& why);

    // Where a damaged file found when the database was opened went; empty when none was.
    std::filesystem::path KeptAsideAtOpen() const {
        std::lock_guard lock(_lock);
        return _keptAsideAtOpen;
    }
    // The database file opened read-only on a connection of its own, for the
    // values it holds while it cannot be opened for writing (a full disk);
    // nullptr when it cannot be read either or is not a regular file.
    std::shared_ptr<SqliteDatabase> ReadableCopy() const;

    // Moves a damaged database file (with its write-ahead log and journal) to
    // a free name beside it, "<name>.damaged-<UTC time>[-n]", and returns that
    // name. Throws when the file cannot be moved.
    static std::filesystem::path KeepAside(const std::filesystem::path& file);

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<SqliteDatabase> Open(const std::filesystem::path& file);

    // The database may be opened late, on the data writer's thread (a store
    // that could not be opened at the start is tried again there): the lock
    // keeps the connection and what its opening found; once the manager is
    // destroyed nothing opens it again.
    mutable std::mutex _lock;
    std::shared_ptr<SqliteDatabase> _database;
    std::filesystem::path _keptAsideAtOpen;
    bool _closed = false;
};

} // namespace Vostrel::Mossgard::Library::Data
