#include "Library/Data/SqliteManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Paths.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SafeFiles.h"
#include "Library/Data/SqlError.h"
#include "Library/Data/SqliteDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace Vostrel::Mossgard::Library::Data {
namespace {

// SQLite can also report SQLITE_CANTOPEN for a missing file or folder, so this test does not prove
// there is something to read; Open() checks that separately.
bool CannotWrite(const SqlError& e) { return e.Code() == SQLITE_READONLY || e.Code() == SQLITE_CANTOPEN; }

std::shared_ptr<SqliteDatabase> OpenReadOnly(const std::filesystem::path& file) {
    try {
        auto db = std::make_shared<SqliteDatabase>(file.string(), SqliteDatabase::Access::ReadOnly);
        db->CheckIntegrity();
        return db;
    } catch (const SqlError& e) {
        // Only a refusal to write leads to the second attempt. Damage and other errors leave at
        // once, and since this runs inside a catch block of Open(), they pass out of Open()
        // without the file being moved.
        if (!CannotWrite(e)) throw;
    }
    auto db = std::make_shared<SqliteDatabase>(file.string(), SqliteDatabase::Access::ReadOnlyAsItIs);
    db->CheckIntegrity();
    return db;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.string() + suffix);
}

} // namespace

std::filesystem::path SqliteManager::DatabasePath() const {
    std::filesystem::path folder = databaseFolder;
    if (folder.empty())
        if (auto* runtime = Engine::Runtime::Current()) folder = runtime->DataDir();
    // Without this return the bare file name would become a path relative to the working
    // directory.
    if (folder.empty()) return {};
    return folder / databaseName;
}

std::shared_ptr<SqliteDatabase> SqliteManager::Database() {
    std::lock_guard lock(_lock);
    if (_closed) return nullptr;
    if (!_database) {
        std::filesystem::path file = DatabasePath();
        if (file.empty()) {
            Engine::Log::Info("[SqliteManager] Open : no data folder, the database lives in memory");
            _database = std::make_shared<SqliteDatabase>(SqliteDatabase::InMemory);
        } else {
            _database = Open(file);
        }
    }
    return _database;
}

std::shared_ptr<SqliteDatabase> SqliteManager::Open(const std::filesystem::path& file) {
    std::error_code ec;
    std::string folderError;
    if (file.has_parent_path() && !Engine::SafeFiles::MakePrivateFolder(file.parent_path(), folderError))
        throw SqlError(SQLITE_CANTOPEN, folderError);
    try {
        auto db = std::make_shared<SqliteDatabase>(file.string());
        db->CheckIntegrity();
        Engine::Log::Info("[SqliteManager] Open : " + file.string());
        return db;
    } catch (const SqlError& e) {
        if (CannotWrite(e) && std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) {
            // A file that cannot be written (a read-only folder or medium) is
            // still read: the game keeps its values, and every write is logged
            // and dropped.
            auto db = OpenReadOnly(file);
            Engine::Log::Error("[SqliteManager] Open : the database file '" + file.string() + "' cannot be written (" +
                               e.what() + "); it is read as it is and nothing new will be stored");
            return db;
        }
        if (!e.IsDamage()) throw;
        // The failed connection is closed by now; the file can be moved.
        std::filesystem::path kept = KeepAside(file);
        _keptAsideAtOpen = kept;
        Engine::Log::Error("[SqliteManager] Open : the database file '" + file.string() + "' is damaged (" +
                           e.what() + "); it was kept as '" + kept.string() + "' and a new database was started");
        auto db = std::make_shared<SqliteDatabase>(file.string());
        return db;
    }
}

std::shared_ptr<SqliteDatabase> SqliteManager::ReadableCopy() const {
    std::filesystem::path file = DatabasePath();
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) return nullptr;
    try {
        return OpenReadOnly(file);
    } catch (const std::exception&) {
    }
    // A read-only connection may still need to write its shared-memory index,
    // which a full disk refuses: the file is then read as it is.
    try {
        auto db = std::make_shared<SqliteDatabase>(file.string(), SqliteDatabase::Access::ReadOnlyAsItIs);
        db->CheckIntegrity();
        return db;
    } catch (const std::exception& e) {
        Engine::Log::Warning("[SqliteManager] ReadableCopy : the database file '" + file.string() +
                             "' cannot be read either: " + e.what());
        return nullptr;
    }
}

std::filesystem::path SqliteManager::KeepAside(const std::filesystem::path& file) {
    std::filesystem::path kept = Engine::Paths::KeptAsideName(file, "damaged");
    std::error_code ec;
    std::filesystem::rename(file, kept, ec);
    if (ec)
        throw std::runtime_error("the damaged database file '" + file.string() + "' cannot be kept aside as '" +
                                 kept.string() + "': " + ec.message() + "; it was left untouched");
    // The write-ahead log and the rollback journal belong to the kept file;
    // the shared-memory index is rebuilt from them and can go.
    for (const char* suffix : {"-wal", "-journal"}) {
        auto from = WithSuffix(file, suffix);
        if (std::filesystem::exists(from, ec)) {
            // SQLite finds these files by name. Left behind, an old log or journal could be taken
            // for the new database's, and the kept file would lose changes not yet written into
            // it.
            std::filesystem::rename(from, WithSuffix(kept, suffix), ec);
            if (ec)
                throw std::runtime_error("the file '" + from.string() + "' of the damaged database cannot be kept aside: " +
                                         ec.message());
        }
    }
    std::filesystem::remove(WithSuffix(file, "-shm"), ec);
    return kept;
}

std::filesystem::path SqliteManager::StartAfresh(const std::string& why) {
    std::filesystem::path file = DatabasePath();
    std::lock_guard lock(_lock);
    if (file.empty()) {
        _database = std::make_shared<SqliteDatabase>(SqliteDatabase::InMemory);
        return {};
    }
    // Every other holder has let go by now; the connection closes here, before the move.
    _database.reset();
    std::filesystem::path kept = KeepAside(file);
    Engine::Log::Error("[SqliteManager] StartAfresh : the database file '" + file.string() + "' could not be read (" +
                       why + "); it was kept as '" + kept.string() + "' and a new database was started");
    _database = std::make_shared<SqliteDatabase>(file.string());
    return kept;
}

void SqliteManager::OnDestroy() {
    // Whoever still holds the database (the data container draining its queue)
    // keeps it open until done.
    std::lock_guard lock(_lock);
    _closed = true;
    _database.reset();
}

} // namespace Vostrel::Mossgard::Library::Data
