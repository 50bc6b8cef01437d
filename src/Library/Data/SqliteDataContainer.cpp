#include "Library/Data/SqliteDataContainer.h"

#include "Engine/Core/Log.h"
#include "Library/Data/SqlError.h"
#include "Library/Data/SqliteDatabase.h"
#include "Library/Data/SqliteManager.h"

#include <chrono>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {
namespace {

using Engine::Log;

constexpr const char* InsertLong = "INSERT OR REPLACE INTO 'HashedLong' (PrefName, Value, Hash) VALUES(?, ?, ?);";
constexpr const char* InsertString = "INSERT OR REPLACE INTO 'HashedString' (PrefName, Value, Hash) VALUES(?, ?, ?);";
constexpr const char* DeleteLongs = "DELETE FROM 'HashedLong';";
constexpr const char* DeleteStrings = "DELETE FROM 'HashedString';";
constexpr auto WriterPause = std::chrono::milliseconds(100);

SqlTable MakeTable(const char* name, const char* valueType) {
    return SqlTable{name,
                    {{"PrefName", "varchar(140)", true, true},
                     {"Value", valueType, false, false},
                     {"Hash", "varchar(140)", false, false}}};
}

void Fill(HashedLong& record, const SqlRow& row) {
    record.PrefName = row.Text("PrefName").value_or("");
    record.Value = row.Int64("Value");
    record.Hash = row.Text("Hash").value_or("");
}

void Fill(HashedString& record, const SqlRow& row) {
    record.PrefName = row.Text("PrefName").value_or("");
    record.Value = row.Text("Value");
    record.Hash = row.Text("Hash").value_or("");
}

SqlValue TextOrNull(const std::optional<std::string>& text) {
    if (text) return *text;
    return std::monostate{};
}

} // namespace

// Each command takes its number under its container's lock, so the numbers
// follow queue order.
std::atomic<int64_t> SqliteDataContainer::_counter{0};

const SqlTable& SqliteDataContainer::LongTable() {
    static const SqlTable table = MakeTable("HashedLong", "bigint");
    return table;
}

const SqlTable& SqliteDataContainer::StringTable() {
    static const SqlTable table = MakeTable("HashedString", "varchar(140)");
    return table;
}

SqliteDataContainer::SqliteDataContainer(SqliteManager& sqlManager) : _database(sqlManager.Database()) { Start(); }

SqliteDataContainer::SqliteDataContainer(std::shared_ptr<SqliteDatabase> database) : _database(std::move(database)) {
    Start();
}

void SqliteDataContainer::Start() {
    _database->CreateTable(StringTable());
    _database->CreateTable(LongTable());
    _thread = std::thread([this] { ExecuteCommands(); });
}

SqliteDataContainer::~SqliteDataContainer() {
    if (_thread.joinable()) OnDestroy();
}

void SqliteDataContainer::Enqueue(std::string sql, SqlParams params, std::vector<Statement> with) {
    std::unique_lock lock(_lockObject);
    Command command{std::move(sql), std::move(params), _counter++, std::move(with)};
    if (!_ended) {
        _commandsQueue.push_back(std::move(command));
        return;
    }
    // The writer has ended (shutdown is under way): nothing would run a queued
    // command any more, so this one runs at once.
    lock.unlock();
    std::lock_guard run(_runLock);
    std::deque<Command> batch;
    batch.push_back(std::move(command));
    RunBatch(batch);
}

void SqliteDataContainer::Save(const HashedLong& hashedLong) {
    Enqueue(InsertLong, {hashedLong.PrefName, hashedLong.Value, hashedLong.Hash});
}

void SqliteDataContainer::Save(const HashedString& hashedString) {
    Enqueue(InsertString, {hashedString.PrefName, TextOrNull(hashedString.Value), hashedString.Hash});
}

void SqliteDataContainer::SaveUnit(const std::vector<HashedLong>& hashedLongs,
                                   const std::vector<HashedString>& hashedStrings) {
    std::vector<Statement> statements;
    statements.reserve(hashedLongs.size() + hashedStrings.size());
    for (const auto& r : hashedLongs) statements.push_back({InsertLong, {r.PrefName, r.Value, r.Hash}});
    for (const auto& r : hashedStrings) statements.push_back({InsertString, {r.PrefName, TextOrNull(r.Value), r.Hash}});
    if (statements.empty()) return;
    Statement first = std::move(statements.front());
    statements.erase(statements.begin());
    Enqueue(std::move(first.Sql), std::move(first.Params), std::move(statements));
}

void SqliteDataContainer::ExecuteAll(const Command& command) {
    _database->Execute(command.Sql, command.Params);
    for (const auto& statement : command.With) _database->Execute(statement.Sql, statement.Params);
}

void SqliteDataContainer::Reset() {
    std::unique_lock lock(_lockObject);
    std::deque<Command> both;
    both.push_back(Command{DeleteLongs, {}, _counter++});
    both.push_back(Command{DeleteStrings, {}, _counter++});
    if (!_ended) {
        for (auto& c : both) _commandsQueue.push_back(std::move(c));
        return;
    }
    lock.unlock();
    std::lock_guard run(_runLock);
    RunBatch(both);
}

HashedLongList SqliteDataContainer::GetLongs() {
    HashedLongList out;
    _database->QueryAll(LongTable(), [&](const SqlRow& row) {
        auto record = std::make_shared<HashedLong>();
        Fill(*record, row);
        out.push_back(std::move(record));
    });
    return out;
}

HashedStringList SqliteDataContainer::GetStrings() {
    HashedStringList out;
    _database->QueryAll(StringTable(), [&](const SqlRow& row) {
        auto record = std::make_shared<HashedString>();
        Fill(*record, row);
        out.push_back(std::move(record));
    });
    return out;
}

std::shared_ptr<HashedLong> SqliteDataContainer::GetLong(const std::string& name) {
    std::shared_ptr<HashedLong> found;
    _database->QueryWhere(LongTable(), "PrefName", name, [&](const SqlRow& row) {
        if (found) return;
        found = std::make_shared<HashedLong>();
        Fill(*found, row);
    });
    return found ? found : std::make_shared<HashedLong>(name);
}

std::shared_ptr<HashedString> SqliteDataContainer::GetString(const std::string& name) {
    std::shared_ptr<HashedString> found;
    _database->QueryWhere(StringTable(), "PrefName", name, [&](const SqlRow& row) {
        if (found) return;
        found = std::make_shared<HashedString>();
        Fill(*found, row);
    });
    return found ? found : std::make_shared<HashedString>(name);
}

size_t SqliteDataContainer::QueuedCount() {
    std::lock_guard lock(_lockObject);
    return _commandsQueue.size();
}

void SqliteDataContainer::ExecuteCommands() {
    Log::Info("[SqliteDataContainer] ================= ExecuteCommands init :  =================");
    for (;;) {
        {
            std::lock_guard run(_runLock);
            std::deque<Command> batch;
            {
                std::lock_guard lock(_lockObject);
                if (_destroying && _commandsQueue.empty()) {
                    _ended = true;
                    break;
                }
                batch.swap(_commandsQueue);
            }
            if (!batch.empty()) RunBatch(batch);
        }
        if (!_destroying) {
            std::unique_lock lock(_lockObject);
            _wake.wait_for(lock, WriterPause, [this] { return _destroying.load(); });
        }
    }
}

void SqliteDataContainer::OnPause() {
    Log::Info("[SqliteDataContainer] OnPause start : commands left count = " + std::to_string(QueuedCount()));
    {
        // Also with nothing queued: a batch that the writer is running right
        // now is finished before this returns.
        std::lock_guard run(_runLock);
        for (;;) {
            std::deque<Command> batch;
            {
                std::lock_guard lock(_lockObject);
                batch.swap(_commandsQueue);
            }
            if (batch.empty()) break;
            RunBatch(batch);
        }
    }
    Log::Info("[SqliteDataContainer] OnPause end : commands left count = " + std::to_string(QueuedCount()));
}

void SqliteDataContainer::OnDestroy() {
    {
        std::lock_guard lock(_lockObject);
        Log::Info("[SqliteDataContainer] OnDestroy start : commands left count = " +
                  std::to_string(_commandsQueue.size()));
        _destroying = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    Log::Info("[SqliteDataContainer] OnDestroy end : commands left count = " + std::to_string(QueuedCount()));
}

void SqliteDataContainer::ReportFailure(const Command& command, const std::exception& e) {
    Log::Error("[SqliteDataContainer] ExecuteCommands : command #" + std::to_string(command.Number) +
               " failed and was dropped : " + e.what());
}

bool SqliteDataContainer::RunInSavepoint(const Command& command) {
    SqliteDatabase& db = *_database;
    try {
        db.Execute("SAVEPOINT command;");
    } catch (const std::exception& e) {
        ReportFailure(command, e);
        return false;
    }
    try {
        ExecuteAll(command);
        db.Execute("RELEASE command;");
        return true;
    } catch (const std::exception& e) {
        ReportFailure(command, e);
        if (db.InTransaction()) {
            try {
                db.Execute("ROLLBACK TO command;");
                db.Execute("RELEASE command;");
            } catch (const std::exception& undo) {
                Log::Warning(std::string("[SqliteDataContainer] ExecuteCommands : undoing a failed command : ") + undo.what());
            }
        }
        return false;
    }
}

void SqliteDataContainer::RunAlone(const Command& command) {
    if (command.With.empty()) {
        try {
            _database->Execute(command.Sql, command.Params);
        } catch (const std::exception& e) {
            ReportFailure(command, e);
        }
        return;
    }
    // A unit keeps its statements together in a transaction of its own.
    SqliteDatabase& db = *_database;
    try {
        db.Execute("BEGIN IMMEDIATE;");
        ExecuteAll(command);
        db.Execute("COMMIT;");
    } catch (const std::exception& e) {
        ReportFailure(command, e);
        if (db.InTransaction()) {
            try {
                db.Execute("ROLLBACK;");
            } catch (const std::exception& undo) {
                Log::Warning(std::string("[SqliteDataContainer] ExecuteCommands : rollback failed : ") + undo.what());
            }
        }
    }
}

// One transaction for the whole batch, one savepoint per command. Should
// SQLite give up the transaction itself (it may, on a full disk or an I/O
// error) or the commit fail, the commands that had worked are run again one
// transaction each, in their order, followed by the rest: only a command that
// fails itself is ever dropped.
void SqliteDataContainer::RunBatch(std::deque<Command>& batch) {
    SqliteDatabase& db = *_database;
    std::vector<const Command*> done;
    size_t next = 0;
    bool transaction = true;
    try {
        db.Execute("BEGIN IMMEDIATE;");
    } catch (const std::exception& e) {
        Log::Warning(std::string("[SqliteDataContainer] ExecuteCommands : cannot begin a transaction, running ") +
                     std::to_string(batch.size()) + " commands one by one : " + e.what());
        transaction = false;
    }
    while (transaction && next < batch.size()) {
        const Command& command = batch[next++];
        if (RunInSavepoint(command)) {
            done.push_back(&command);
        } else if (!db.InTransaction()) {
            Log::Warning("[SqliteDataContainer] ExecuteCommands : the batch's transaction was rolled back, running " +
                         std::to_string(done.size() + batch.size() - next) + " commands one by one");
            transaction = false;
        }
    }
    if (transaction) {
        try {
            db.Execute("COMMIT;");
            return;
        } catch (const std::exception& e) {
            Log::Warning("[SqliteDataContainer] ExecuteCommands : the batch's commit failed, running " +
                         std::to_string(done.size()) + " commands one by one : " + e.what());
            if (db.InTransaction()) {
                try {
                    db.Execute("ROLLBACK;");
                } catch (const std::exception& undo) {
                    Log::Warning(std::string("[SqliteDataContainer] ExecuteCommands : rollback failed : ") + undo.what());
                }
            }
        }
    }
    for (const Command* command : done) RunAlone(*command);
    while (next < batch.size()) RunAlone(batch[next++]);
}

} // namespace Vostrel::Mossgard::Library::Data
