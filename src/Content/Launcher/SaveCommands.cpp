#include "Content/Launcher/SaveCommands.h"

#include "Content/Launcher/CommandLine.h"
#include "Content/Launcher/DataFolderLock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Paths.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SafeFiles.h"
#include "Engine/Core/Scene.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/JsonDataUtils.h"
#include "Library/Data/SqliteDataContainer.h"
#include "Library/Data/SqliteDatabase.h"
#include "Library/Data/SqliteManager.h"
#include "Platform/AchievementStore.h"
#include "Platform/LeaderboardStore.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace Vostrel::Skyrung::Content {
namespace {

using namespace Mossgard::Library::Data;

// A runtime over the data folder with the store alone on one object.
class Store {
public:
    explicit Store(const Engine::Paths& paths) : _runtime(Options(paths.DataDir())) {
        // The store's own lines go to the log file only; the tool says what it did.
        Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
        Engine::Log::SetFile(paths.LogFile());
        _runtime.GetScene().Load([this, &paths](Engine::Scene& scene) {
            auto& object = scene.CreateObject("SaveStore");
            _manager = &object.AddComponent<SqliteManager>();
            _manager->databaseFolder = paths.DataDir();
            _data = &object.AddComponent<DataHelper>();
        });
    }
    ~Store() {
        _runtime.GetScene().Clear();   // runs every queued write before the store closes
        Engine::Log::SetFile({});
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    DataHelper& Data() { return *_data; }
    SqliteDataContainer& Container() { return *_data->Container(); }
    bool Open() const { return _data->HasStore(); }
    std::filesystem::path DatabasePath() const { return _manager->DatabasePath(); }

private:
    static Engine::RuntimeOptions Options(const std::filesystem::path& dataDir) {
        Engine::RuntimeOptions o;
        o.dataDir = dataDir;
        o.headless = true;
        return o;
    }
    Engine::Runtime _runtime;
    SqliteManager* _manager = nullptr;
    DataHelper* _data = nullptr;
};

// Holds back the signals that ask a process to stop (in this thread and every
// thread it starts) for as long as it lives; one that came meanwhile is
// delivered afterwards.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t stop;
        sigemptyset(&stop);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stop, signal);
        pthread_sigmask(SIG_BLOCK, &stop, &_old);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &_old, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t _old;
};

bool WriteInPlace(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    out.flush();
    if (!out) {
        error = "cannot write '" + file.string() + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

// A regular file is replaced in one step (written into a new file beside it,
// then renamed), so an old snapshot is never left half overwritten; the new
// file follows the umask but is never writable by others. A link the player
// names is followed to its file; a pipe or a terminal is written to as it is.
bool WriteFileAtomically(std::filesystem::path file, const std::string& text, std::string& error) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);   // of what a link points to
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        if (std::filesystem::is_directory(status)) {
            error = "'" + file.string() + "' is a folder";
            return false;
        }
        return WriteInPlace(file, text, error);
    }
    if (std::filesystem::is_symlink(file, ec)) {
        auto target = std::filesystem::canonical(file, ec);
        if (!ec) file = target;
    }
    return Engine::SafeFiles::ReplaceFile(file, text, Engine::SafeFiles::SharedFileMode, error);
}

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    auto result = Engine::SafeFiles::ReadRegularFile(file, JsonDataUtils::MaxSnapshotBytes, text, error, true);
    if (result == Engine::SafeFiles::ReadResult::Missing) error = "cannot open '" + file.string() + "': no such file";
    return result == Engine::SafeFiles::ReadResult::Ok;
}

// The game services' tables, which travel in the snapshot beside the stored values.
std::vector<SqlTable> ServiceTables() {
    return {Platform::LeaderboardStore::Table(), Platform::LeaderboardStore::TopTable(),
            Platform::AchievementStore::Table()};
}

bool TableExists(SqliteDatabase& db, const std::string& name) {
    bool found = false;
    db.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?;", {name},
             [&](const SqlRow&) { found = true; });
    return found;
}

SqlValue Cell(const SqlRow& row, const SqlTable::Column& column) {
    if (row.IsNull(column.name)) return std::monostate{};
    if (column.declaredType.rfind("bigint", 0) == 0) return row.Int64(column.name);
    return row.Text(column.name).value_or("");
}

// The rows of the game services' tables as they stand (none for a table not made yet).
SnapshotTables ReadServiceTables(SqliteDatabase& db) {
    SnapshotTables out;
    for (auto& table : ServiceTables()) {
        SnapshotTable t{table, {}};
        if (TableExists(db, table.name))
            db.QueryAll(table, [&](const SqlRow& row) {
                SqlParams values;
                for (auto& column : table.columns) values.push_back(Cell(row, column));
                t.rows.push_back(std::move(values));
            });
        out.push_back(std::move(t));
    }
    return out;
}

std::string InsertStatement(const SqlTable& table) {
    std::string columns, marks;
    for (auto& c : table.columns) {
        columns += (columns.empty() ? "" : ", ") + SqlTable::Quote(c.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT OR REPLACE INTO " + SqlTable::Quote(table.name) + " (" + columns + ") VALUES (" + marks + ");";
}

std::string LogHint(const Engine::Paths& paths) { return " (see " + paths.LogFile().string() + ")"; }

} // namespace

int SaveCommands::Run(const LaunchOptions& options, const Engine::Paths& paths) {
    if (!options.exportSave.empty()) return Export(paths, options.exportSave);
    return Import(paths, options.importSave);
}

int SaveCommands::Export(const Engine::Paths& paths, const std::filesystem::path& file) {
    try {
        DataFolderLock lock(paths.LockFile(), paths.DataDir());
        Store store(paths);
        if (!store.Open()) {
            std::cerr << "skyrung: cannot open the save database in '" << paths.DataDir().string() << "'"
                      << LogHint(paths) << "\n";
            return 1;
        }
        auto longs = store.Data().GetHashedLongs();
        auto strings = store.Data().GetHashedStrings();
        SnapshotTables tables;
        store.Container().RunNow([&](SqliteDatabase& db) { tables = ReadServiceTables(db); });
        std::string json = JsonDataUtils::ToJsonString(longs, strings, tables);
        std::string error;
        if (!WriteFileAtomically(file, json, error)) {
            std::cerr << "skyrung: cannot export the save: " << error << "\n";
            return 1;
        }
        std::cerr << "skyrung: exported " << longs.size() << " numbers and " << strings.size() << " texts to "
                  << file.string() << "\n";
        return 0;
    } catch (const DataFolderBusy& e) {
        std::cerr << "skyrung: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "skyrung: cannot export the save: " << e.what() << "\n";
        return 1;
    }
}

int SaveCommands::Import(const Engine::Paths& paths, const std::filesystem::path& file) {
    const std::string unchanged = "; nothing stored was changed";
    // The folder is checked first: while a game runs with it, nothing else is looked at.
    std::optional<DataFolderLock> lock;
    try {
        lock.emplace(paths.LockFile(), paths.DataDir());
    } catch (const DataFolderBusy& e) {
        std::cerr << "skyrung: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "skyrung: cannot import the save: " << e.what() << unchanged << "\n";
        return 1;
    }
    Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
    std::string text;
    std::string error;
    if (!ReadFile(file, text, error)) {
        std::cerr << "skyrung: cannot import the save: " << error << unchanged << "\n";
        return 1;
    }
    HashedLongList longs;
    HashedStringList strings;
    std::optional<SnapshotTables> tables;
    try {
        // Checked completely before anything stored is touched.
        JsonDataUtils::FromJsonString(text, longs, strings, ServiceTables(), tables);
    } catch (const std::exception& e) {
        std::cerr << "skyrung: cannot import '" << file.string() << "': " << e.what() << unchanged << "\n";
        return 1;
    }
    // Ctrl-C or SIGTERM while the values are replaced wait until the store is
    // closed; a kill cannot be held back, and the transaction covers that.
    SignalsHeld held;
    try {
        Store store(paths);
        if (!store.Open()) {
            std::cerr << "skyrung: cannot open the save database in '" << paths.DataDir().string() << "'"
                      << LogHint(paths) << unchanged << "\n";
            return 1;
        }
        // One transaction: the old values go and the snapshot's come, or nothing changes.
        store.Container().RunInTransaction([&](SqliteDatabase& db) {
            db.Execute("DELETE FROM 'HashedLong';");
            db.Execute("DELETE FROM 'HashedString';");
            for (auto& r : longs)
                db.Execute("INSERT OR REPLACE INTO 'HashedLong' (PrefName, Value, Hash) VALUES(?, ?, ?);",
                           {r->PrefName, r->Value, r->Hash});
            for (auto& r : strings)
                db.Execute("INSERT OR REPLACE INTO 'HashedString' (PrefName, Value, Hash) VALUES(?, ?, ?);",
                           {r->PrefName, r->Value ? SqlValue(*r->Value) : SqlValue(std::monostate{}), r->Hash});
            // The game services' tables are made in a new folder; a snapshot of
            // an earlier version, which has none of their rows, leaves them as they are.
            for (auto& table : ServiceTables()) db.CreateTable(table);
            if (tables)
                for (auto& t : *tables) {
                    db.Execute("DELETE FROM " + SqlTable::Quote(t.table.name) + ";");
                    std::string insert = InsertStatement(t.table);
                    for (auto& row : t.rows) db.Execute(insert, row);
                }
        });
        std::cerr << "skyrung: imported " << longs.size() << " numbers and " << strings.size() << " texts from "
                  << file.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "skyrung: cannot import the save: " << e.what() << unchanged << "\n";
        return 1;
    }
}

} // namespace Vostrel::Skyrung::Content
