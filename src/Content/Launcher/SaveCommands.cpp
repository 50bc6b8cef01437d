#include "Content/Launcher/SaveCommands.h"

#include "Content/Launcher/CommandLine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/JsonDataUtils.h"
#include "Library/Data/SqliteDataContainer.h"
#include "Library/Data/SqliteDatabase.h"
#include "Library/Data/SqliteManager.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace Vostrel::Skyrung::Content {
namespace {

using namespace Mossgard::Library::Data;

// A runtime over the data folder with the store alone on one object.
class Store {
public:
    explicit Store(const std::filesystem::path& dataDir) : _runtime(Options(dataDir)) {
        // The store's own lines go to the log file only; the tool says what it did.
        Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
        Engine::Log::SetFile(dataDir / "skyrung.log");
        _runtime.GetScene().Load([this](Engine::Scene& scene) {
            auto& object = scene.CreateObject("SaveStore");
            _manager = &object.AddComponent<SqliteManager>();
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

// Holds back SIGINT and SIGTERM (in this thread and every thread it starts)
// for as long as it lives; one that came meanwhile is delivered afterwards.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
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

// A regular file is replaced in one step (written beside it, then renamed), so
// an old snapshot is never left half overwritten. A link is followed to its
// file; anything that is not a regular file (a pipe, a terminal) is written
// to as it is.
bool WriteFileAtomically(std::filesystem::path file, const std::string& text, std::string& error) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);   // of what a link points to
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return WriteInPlace(file, text, error);
    if (std::filesystem::is_symlink(file, ec)) {
        auto target = std::filesystem::canonical(file, ec);
        if (!ec) file = target;
    }
    std::filesystem::path temp = file.string() + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write '" + temp.string() + "': " + std::strerror(errno);
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            error = "cannot write '" + temp.string() + "'";
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "cannot replace '" + file.string() + "': " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open '" + file.string() + "': " + std::strerror(errno);
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "cannot read '" + file.string() + "'";
        return false;
    }
    text = buffer.str();
    return true;
}

// The rows now in the database file, by key: value text and hash.
std::map<std::string, std::pair<std::optional<std::string>, std::string>> StoredRows(const std::filesystem::path& db,
                                                                                     const SqlTable& table,
                                                                                     bool isLong) {
    std::map<std::string, std::pair<std::optional<std::string>, std::string>> rows;
    SqliteDatabase database(db.string());
    database.QueryAll(table, [&](const SqlRow& row) {
        std::optional<std::string> value =
            isLong ? std::optional<std::string>(std::to_string(row.Int64("Value"))) : row.Text("Value");
        rows[row.Text("PrefName").value_or("")] = {value, row.Text("Hash").value_or("")};
    });
    return rows;
}

} // namespace

int SaveCommands::Run(const LaunchOptions& options) {
    std::filesystem::path dataDir = options.dataDir.empty() ? Engine::DefaultDataDir("skyrung") : options.dataDir;
    if (!options.exportSave.empty()) return Export(dataDir, options.exportSave);
    return Import(dataDir, options.importSave);
}

int SaveCommands::Export(const std::filesystem::path& dataDir, const std::filesystem::path& file) {
    try {
        Store store(dataDir);
        if (!store.Open()) {
            std::cerr << "skyrung: cannot open the save database in '" << dataDir.string() << "' (see "
                      << (dataDir / "skyrung.log").string() << ")\n";
            return 1;
        }
        auto longs = store.Data().GetHashedLongs();
        auto strings = store.Data().GetHashedStrings();
        std::string json = JsonDataUtils::ToJsonString(longs, strings);
        std::string error;
        if (!WriteFileAtomically(file, json, error)) {
            std::cerr << "skyrung: cannot export the save: " << error << "\n";
            return 1;
        }
        std::cerr << "skyrung: exported " << longs.size() << " numbers and " << strings.size() << " texts to "
                  << file.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "skyrung: cannot export the save: " << e.what() << "\n";
        return 1;
    }
}

int SaveCommands::Import(const std::filesystem::path& dataDir, const std::filesystem::path& file) {
    std::string text;
    std::string error;
    if (!ReadFile(file, text, error)) {
        std::cerr << "skyrung: cannot import the save: " << error << "\n";
        return 1;
    }
    HashedLongList longs;
    HashedStringList strings;
    try {
        // Checked completely before anything stored is touched.
        JsonDataUtils::FromJsonString(text, longs, strings);
    } catch (const JsonDataError& e) {
        std::cerr << "skyrung: cannot import '" << file.string() << "': " << e.what()
                  << "; nothing stored was changed\n";
        return 1;
    }
    // Ctrl-C or SIGTERM while the values are replaced would leave only part of
    // the snapshot stored; they wait until the store is closed.
    SignalsHeld held;
    try {
        std::filesystem::path database;
        {
            Store store(dataDir);
            if (!store.Open()) {
                std::cerr << "skyrung: cannot open the save database in '" << dataDir.string() << "' (see "
                          << (dataDir / "skyrung.log").string() << ")\n";
                return 1;
            }
            database = store.DatabasePath();
            store.Data().Reset(longs, strings);
        }   // closing the store runs every queued write
        // A write that failed is only logged by the store; the tool looks at
        // what reached the file, so that a failure is never reported as success.
        std::map<std::string, std::pair<std::optional<std::string>, std::string>> wantLongs, wantStrings;
        for (auto& r : longs) wantLongs[r->PrefName] = {std::to_string(r->Value), r->Hash};
        for (auto& r : strings) wantStrings[r->PrefName] = {r->Value, r->Hash};
        if (StoredRows(database, SqliteDataContainer::LongTable(), true) != wantLongs ||
            StoredRows(database, SqliteDataContainer::StringTable(), false) != wantStrings) {
            std::cerr << "skyrung: the save database did not take every imported value (see "
                      << (dataDir / "skyrung.log").string() << ")\n";
            return 1;
        }
        std::cerr << "skyrung: imported " << longs.size() << " numbers and " << strings.size() << " texts from "
                  << file.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "skyrung: cannot import the save: " << e.what() << "\n";
        return 1;
    }
}

} // namespace Vostrel::Skyrung::Content
