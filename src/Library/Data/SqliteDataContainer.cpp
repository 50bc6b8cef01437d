/*
 * Stores hashed numbers and strings in two SQLite tables, turning writes into numbered commands
 * that go through _commandsQueue to RunBatch. A batch is tried in one transaction with savepoints;
 * if that transaction is lost or will not commit, RunOneByOne repeats what was not committed.
 * Commands that meet a storage failure move to _kept, which goes ahead of the next batch and is
 * thinned by Compact. _runLock covers running commands and _kept, _lockObject the queue, _dbLock
 * the switch from _readable to _database. Code that needs both takes _runLock before _lockObject.
 * Reads go straight to the database and do not look at queued or kept commands.
 */
#include "Library/Data/SqliteDataContainer.h"

#include "Engine/Core/Log.h"
#include "Library/Data/SqlError.h"
#include "Library/Data/SqliteDatabase.h"
#include "Library/Data/SqliteManager.h"

#include <chrono>
#include <set>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {
namespace {

using Engine::Log;

// The parameters are bound by position, so the SqlParams built in Save and SaveUnit must stay in
// the order PrefName, Value, Hash.
constexpr const char* InsertLong = "INSERT OR REPLACE INTO 'HashedLong' (PrefName, Value, Hash) VALUES(?, ?, ?);";
constexpr const char* InsertString = "INSERT OR REPLACE INTO 'HashedString' (PrefName, Value, Hash) VALUES(?, ?, ?);";
constexpr const char* DeleteLongs = "DELETE FROM 'HashedLong';";
constexpr const char* DeleteStrings = "DELETE FROM 'HashedString';";
// The writer sleeps this long between looks at the queue. Queuing a command does not wake it, so
// writes made within one pause are gathered into one batch.
constexpr auto WriterPause = std::chrono::milliseconds(100);

// The two flags of a column are primaryKey and notNull, in that order. PrefName has to be the key:
// INSERT OR REPLACE replaces a row only on a uniqueness conflict, and without one a second save of
// a name would add a second row.
SqlTable MakeTable(const char* name, const char* valueType) {
    return SqlTable{name,
                    {{"PrefName", "varchar(140)", true, true},
                     {"Value", valueType, false, false},
                     {"Hash", "varchar(140)", false, false}}};
}

// A row's value where a number belongs: an integer, or a missing one (0). Any
// other content is kept as text, so that the first read reports it.
void Fill(HashedLong& record, const SqlRow& row) {
    record.PrefName = row.Text("PrefName").value_or("");
    // An integer 12 gives Value 12 and NULL gives 0, while the text "12x" leaves Value untouched
    // and goes to UnreadValue instead of being converted to 12 by SQLite.
    if (row.IsInteger("Value") || row.IsNull("Value")) record.Value = row.Int64("Value");
    else record.UnreadValue = row.Text("Value").value_or("");
    record.Hash = row.Text("Hash").value_or("");
}

void Fill(HashedString& record, const SqlRow& row) {
    record.PrefName = row.Text("PrefName").value_or("");
    // Value stays optional, so a NULL remains distinct from an empty string; TextOrNull keeps the
    // same distinction on the way back to the table.
    record.Value = row.Text("Value");
    record.Hash = row.Text("Hash").value_or("");
}

SqlValue TextOrNull(const std::optional<std::string>& text) {
    if (text) return *text;
    return std::monostate{};
}

// A failure that says nothing can be written now, as opposed to one of the command itself.
bool CannotWriteNow(const std::exception& e) {
    // An exception that is not an SqlError gives false, so the runners treat it as the command's
    // own failure and drop the command instead of keeping it.
    auto* sql = dynamic_cast<const SqlError*>(&e);
    return sql && sql->CannotWriteNow();
}

// Least time between tries when only kept commands or an unopened database are waiting. The writer
// still wakes every WriterPause, and a new batch is tried without regard to this pause.
constexpr auto RetryPause = std::chrono::seconds(1);

} // namespace

// Each command takes its number under its container's lock, so the numbers
// follow queue order.
std::atomic<int64_t> SqliteDataContainer::_counter{0};

// The local static is built once, on the first call, and C++ makes that safe between threads. The
// returned reference stays valid until the process ends its statics.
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

// _database stays null here, which is what makes RunBatch go through TryOpen. _writesFailing is
// set before Start so that the first NoteWriting with nothing kept logs the recovery.
SqliteDataContainer::SqliteDataContainer(std::function<std::shared_ptr<SqliteDatabase>()> opener,
                                         std::shared_ptr<SqliteDatabase> readable, const std::string& why)
    : _readable(std::move(readable)), _opener(std::move(opener)) {
    Log::Error("[SqliteDataContainer] Open : the stored values cannot be written now (" + why + "); " +
               (_readable ? "the stored ones are read as they are, " : "none can be read, ") +
               "every write is kept and the file is tried again until it opens");
    _writesFailing = true;
    Start();
}

void SqliteDataContainer::Start() {
    // A file that can only be read tells the player at once that nothing will be saved.
    if (_database && _database->ReadOnly()) _writesFailing = true;
    // The tables are created before the thread starts. If CreateTable throws, the constructor
    // fails with no running thread; destroying a joinable std::thread would end the process.
    if (_database) {
        _database->CreateTable(StringTable());
        _database->CreateTable(LongTable());
    }
    // This runs in the constructor's body, when the members declared after _thread, such as
    // _destroying and _kept, already exist. Starting the thread in the initializer list would let
    // it use them too early.
    _thread = std::thread([this] { ExecuteCommands(); });
}

// Returns a shared_ptr taken under the lock, so a reader keeps its connection alive even if
// TryOpen replaces _readable in the middle of the read.
std::shared_ptr<SqliteDatabase> SqliteDataContainer::Database() const {
    std::lock_guard lock(_dbLock);
    return _database ? _database : _readable;
}

bool SqliteDataContainer::IsOpen() const {
    std::lock_guard lock(_dbLock);
    return _database != nullptr;
}

bool SqliteDataContainer::TryOpen(std::string& error) {
    // Reading _database without _dbLock is sound here because it is only assigned under _runLock,
    // which the caller holds.
    if (_database) return true;
    if (!_opener) {
        error = "no way to open the database";
        return false;
    }
    try {
        auto db = _opener();
        if (!db) throw SqlError(SQLITE_CANTOPEN, "the database cannot be opened");
        // The tables are created on the local connection first. If either call throws, _database
        // stays null and the next try starts again from the opener, so readers are not handed a
        // database whose tables are still being set up.
        db->CreateTable(StringTable());
        db->CreateTable(LongTable());
        std::lock_guard lock(_dbLock);
        _database = std::move(db);
        _readable.reset();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    Log::Info("[SqliteDataContainer] Open : the database opened; the kept writes are stored now");
    return true;
}

// After an explicit OnDestroy the thread is no longer joinable and nothing is left to do.
// Otherwise it must be joined here, since destroying a joinable std::thread calls std::terminate.
SqliteDataContainer::~SqliteDataContainer() {
    if (_thread.joinable()) OnDestroy();
}

void SqliteDataContainer::Enqueue(Command command) {
    std::deque<Command> one;
    one.push_back(std::move(command));
    EnqueueAll(std::move(one));
}

// The commands get their numbers and enter the queue under one holding of _lockObject, so no other
// thread's command lands between them. _ended is read under the same lock under which the writer
// sets it: a command is either seen by the writer's last look at the queue or run here.
void SqliteDataContainer::EnqueueAll(std::deque<Command> commands) {
    std::unique_lock lock(_lockObject);
    for (auto& c : commands) c.Number = _counter++;
    if (!_ended) {
        for (auto& c : commands) _commandsQueue.push_back(std::move(c));
        return;
    }
    // The writer has ended (shutdown is under way): nothing would run a queued
    // command any more, so these run at once.
    lock.unlock();
    // _lockObject had to be released first: runners take _runLock and then _lockObject, and the
    // opposite order here could deadlock with them.
    std::lock_guard run(_runLock);
    RunBatch(commands);
}

// The command holds its own copies of the values, so later changes to the record do not affect it.
// The 0 is replaced by the real number in EnqueueAll. Table and key are what WaitsBehind and
// Compact compare, and must name the row the statement writes.
void SqliteDataContainer::Save(const HashedLong& hashedLong) {
    Enqueue({InsertLong, {hashedLong.PrefName, hashedLong.Value, hashedLong.Hash}, 0, "HashedLong", hashedLong.PrefName});
}

void SqliteDataContainer::Save(const HashedString& hashedString) {
    Enqueue({InsertString, {hashedString.PrefName, TextOrNull(hashedString.Value), hashedString.Hash}, 0, "HashedString",
             hashedString.PrefName});
}

void SqliteDataContainer::SaveUnit(const std::vector<HashedLong>& hashedLongs,
                                   const std::vector<HashedString>& hashedStrings) {
    std::vector<Statement> statements;
    statements.reserve(hashedLongs.size() + hashedStrings.size());
    for (const auto& r : hashedLongs) statements.push_back({InsertLong, {r.PrefName, r.Value, r.Hash}});
    for (const auto& r : hashedStrings) statements.push_back({InsertString, {r.PrefName, TextOrNull(r.Value), r.Hash}});
    // With no records there is no first statement to take, and front() on an empty vector would be
    // undefined.
    if (statements.empty()) return;
    // The first statement becomes the command's own and the rest go into With: two longs and one
    // string give one statement plus two in With. A unit of one record has an empty With, so
    // RunAlone needs no explicit transaction for it.
    Statement first = std::move(statements.front());
    statements.erase(statements.begin());
    // Rows of both tables: it waits behind, and is never replaced by, any other kept write.
    Enqueue({std::move(first.Sql), std::move(first.Params), 0, "", std::nullopt, std::move(statements)});
}

// Undoes nothing when a later statement fails, so a command with several statements must run
// inside a savepoint or transaction that the caller rolls back.
void SqliteDataContainer::ExecuteAll(const Command& command) {
    _database->Execute(command.Sql, command.Params);
    for (const auto& statement : command.With) _database->Execute(statement.Sql, statement.Params);
}

// The removals take their turn in the queue: values saved before this call are deleted, and values
// saved after it survive.
void SqliteDataContainer::Reset() {
    // Both under one holding of the lock: nothing comes between them.
    std::deque<Command> both;
    both.push_back(Command{DeleteLongs, {}, 0, "HashedLong", std::nullopt});
    both.push_back(Command{DeleteStrings, {}, 0, "HashedString", std::nullopt});
    EnqueueAll(std::move(both));
}

// Compact relies on `table` and `key`: a keyed statement must write the whole row and a keyless
// one must make earlier writes to its table needless, because an earlier kept command they cover
// is discarded. An empty table name opts out of this and makes the command wait behind any kept
// one.
void SqliteDataContainer::Queue(std::string sql, SqlParams params, std::string table, std::optional<std::string> key) {
    Enqueue({std::move(sql), std::move(params), 0, std::move(table), std::move(key)});
}

template <class Record> std::vector<std::shared_ptr<Record>> SqliteDataContainer::ReadAll(const SqlTable& table) {
    std::vector<std::shared_ptr<Record>> out;
    auto db = Database();
    if (!db) return out;
    db->QueryAll(table, [&](const SqlRow& row) {
        auto record = std::make_shared<Record>();
        Fill(*record, row);
        out.push_back(std::move(record));
    });
    return out;
}

// Without a stored row the result is a new Record built from the name. A write of that name that
// is still queued or kept does not count as stored.
template <class Record>
std::shared_ptr<Record> SqliteDataContainer::ReadOne(const SqlTable& table, const std::string& name) {
    std::shared_ptr<Record> found;
    auto db = Database();
    if (!db) return std::make_shared<Record>(name);
    db->QueryWhere(table, "PrefName", name, [&](const SqlRow& row) {
        // The callback cannot stop the query from here, so further rows are skipped and the first
        // one wins.
        if (found) return;
        found = std::make_shared<Record>();
        Fill(*found, row);
    });
    return found ? found : std::make_shared<Record>(name);
}

HashedLongList SqliteDataContainer::GetLongs() { return ReadAll<HashedLong>(LongTable()); }

HashedStringList SqliteDataContainer::GetStrings() { return ReadAll<HashedString>(StringTable()); }

std::shared_ptr<HashedLong> SqliteDataContainer::GetLong(const std::string& name) {
    return ReadOne<HashedLong>(LongTable(), name);
}

std::shared_ptr<HashedString> SqliteDataContainer::GetString(const std::string& name) {
    return ReadOne<HashedString>(StringTable(), name);
}

// _runLock is held until `work` returns, and it is not recursive: `work` must not call RunNow,
// RunInTransaction or OnPause on this container.
void SqliteDataContainer::RunNow(const std::function<void(SqliteDatabase&)>& work) {
    std::lock_guard run(_runLock);
    std::deque<Command> batch;
    {
        std::lock_guard lock(_lockObject);
        batch.swap(_commandsQueue);
    }
    // An empty batch is still worth running when commands are kept or the file is not open, since
    // RunBatch tries both again.
    if (!batch.empty() || !_kept.empty() || !_database) RunBatch(batch);
    // While the file cannot be opened this is the read-only connection, so `work` may be able to
    // read but not write. Commands that RunBatch could not store stay kept, and their effects are
    // then absent from what `work` sees.
    auto db = Database();
    if (!db) throw SqlError(SQLITE_CANTOPEN, "the database is not open");
    work(*db);
}

void SqliteDataContainer::RunInTransaction(const std::function<void(SqliteDatabase&)>& work) {
    RunNow([&](SqliteDatabase& db) {
        // No batch transaction is open at this point, because RunNow holds _runLock and RunBatch
        // has finished. `work` must not begin a transaction itself, as SQLite does not nest BEGIN.
        // IMMEDIATE takes the write lock now, so a locked file fails before `work` starts.
        db.Execute("BEGIN IMMEDIATE;");
        try {
            work(db);
            db.Execute("COMMIT;");
        } catch (...) {
            // SQLite may already have rolled back by itself after some errors, and a ROLLBACK
            // without a transaction is an error. A failing rollback is only logged, so the caller
            // still gets the first exception.
            if (db.InTransaction()) {
                try {
                    db.Execute("ROLLBACK;");
                } catch (const std::exception& undo) {
                    Log::Warning(std::string("[SqliteDataContainer] RunInTransaction : rollback failed : ") + undo.what());
                }
            }
            throw;
        }
    });
}

// Reads an atomic copy of the size of _kept, so the caller need not wait for _runLock, which is
// held for a whole batch.
size_t SqliteDataContainer::KeptCount() { return _keptCount.load(); }

size_t SqliteDataContainer::QueuedCount() {
    std::lock_guard lock(_lockObject);
    return _commandsQueue.size();
}

void SqliteDataContainer::ExecuteCommands() {
    Log::Info("[SqliteDataContainer] ================= ExecuteCommands init :  =================");
    auto lastTry = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::lock_guard run(_runLock);
            std::deque<Command> batch;
            bool last = false;
            {
                std::lock_guard lock(_lockObject);
                batch.swap(_commandsQueue);
                // Read under the same lock as the swap. When it is true, this pass ignores
                // RetryPause and gives the kept commands a last try.
                last = _destroying.load();
            }
            // While nothing can be written, the kept commands are tried about once a second.
            bool retry = (!_kept.empty() || !_database) &&
                         (last || std::chrono::steady_clock::now() - lastTry >= RetryPause);
            if (!batch.empty() || retry) {
                RunBatch(batch);
                lastTry = std::chrono::steady_clock::now();
            }
            if (last) {
                // The empty queue is checked and _ended set under one holding of _lockObject. A
                // command queued while the last batch ran makes the loop go round again; without
                // this it could be left in a queue that nobody empties.
                std::lock_guard lock(_lockObject);
                if (_commandsQueue.empty()) {
                    if (!_kept.empty()) {
                        Log::Error("[SqliteDataContainer] ExecuteCommands : " + std::to_string(_kept.size()) +
                                   " writes could not be stored before the end and are lost");
                        _kept.clear();
                        _keptCount = 0;
                    }
                    _ended = true;
                    break;
                }
            }
        }
        if (!_destroying) {
            // Only destruction ends this wait early. The predicate is also checked before
            // sleeping, so a shutdown begun just before is not slept through.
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
        bool first = true;
        for (;;) {
            std::deque<Command> batch;
            {
                std::lock_guard lock(_lockObject);
                batch.swap(_commandsQueue);
            }
            // The kept commands get one more try; while nothing can be written they stay kept.
            if (batch.empty() && !(first && !_kept.empty())) break;
            // With an empty queue and three kept commands, the first pass runs RunBatch for those
            // three and the second pass ends the loop.
            first = false;
            // RunBatch returns false while something is still kept. Stopping then avoids looping
            // on a full disk or locked file; the writer goes on trying later.
            if (!RunBatch(batch)) break;
        }
    }
    Log::Info("[SqliteDataContainer] OnPause end : commands left count = " + std::to_string(QueuedCount()));
}

void SqliteDataContainer::OnDestroy() {
    {
        std::lock_guard lock(_lockObject);
        Log::Info("[SqliteDataContainer] OnDestroy start : commands left count = " +
                  std::to_string(_commandsQueue.size()));
        // Set under _lockObject so that the writer cannot check its predicate, miss the change and
        // then sleep past the notification.
        _destroying = true;
    }
    _wake.notify_all();
    // The lock must be free by now, since the writer needs it to finish. A later call finds the
    // thread not joinable and passes over the join.
    if (_thread.joinable()) _thread.join();
    Log::Info("[SqliteDataContainer] OnDestroy end : commands left count = " + std::to_string(QueuedCount()));
}

void SqliteDataContainer::ReportFailure(const Command& command, const std::exception& e) {
    Log::Error("[SqliteDataContainer] ExecuteCommands : command #" + std::to_string(command.Number) +
               " failed and was dropped : " + e.what());
}

// Expects the batch's transaction to be open: in SQLite an outermost savepoint would commit on
// RELEASE. The caller has to check InTransaction afterwards, because the error may have ended the
// whole transaction and not just this savepoint.
SqliteDataContainer::Outcome SqliteDataContainer::RunInSavepoint(const Command& command, std::string& storageError) {
    SqliteDatabase& db = *_database;
    try {
        db.Execute("SAVEPOINT command;");
    } catch (const std::exception& e) {
        if (CannotWriteNow(e)) {
            storageError = e.what();
            return Outcome::Kept;
        }
        ReportFailure(command, e);
        return Outcome::Dropped;
    }
    try {
        ExecuteAll(command);
        db.Execute("RELEASE command;");
        return Outcome::Done;
    } catch (const std::exception& e) {
        bool later = CannotWriteNow(e);
        if (later) storageError = e.what();
        else ReportFailure(command, e);
        // If SQLite has dropped the transaction, the savepoint is gone with it. Otherwise ROLLBACK
        // TO undoes the changes but leaves the savepoint on the stack, so RELEASE must follow to
        // remove it.
        if (db.InTransaction()) {
            try {
                db.Execute("ROLLBACK TO command;");
                db.Execute("RELEASE command;");
            } catch (const std::exception& undo) {
                Log::Warning(std::string("[SqliteDataContainer] ExecuteCommands : undoing a failed command : ") + undo.what());
            }
        }
        return later ? Outcome::Kept : Outcome::Dropped;
    }
}

SqliteDataContainer::Outcome SqliteDataContainer::RunAlone(const Command& command, std::string& storageError) {
    // A unit keeps its statements together in a transaction of its own.
    bool unit = !command.With.empty();
    try {
        // A single statement is atomic by itself in SQLite's autocommit mode, so only a unit needs
        // BEGIN and COMMIT.
        if (unit) _database->Execute("BEGIN IMMEDIATE;");
        ExecuteAll(command);
        if (unit) _database->Execute("COMMIT;");
        return Outcome::Done;
    } catch (const std::exception& e) {
        if (unit && _database->InTransaction()) {
            try {
                _database->Execute("ROLLBACK;");
            } catch (const std::exception& undo) {
                Log::Warning(std::string("[SqliteDataContainer] ExecuteCommands : rollback failed : ") + undo.what());
            }
        }
        if (CannotWriteNow(e)) {
            storageError = e.what();
            return Outcome::Kept;
        }
        ReportFailure(command, e);
        return Outcome::Dropped;
    }
}

// With a write of key "a" in HashedLong kept, a later write of "b" or to HashedString may go
// ahead, while another write of "a", a removal of all HashedLong rows or a unit has to wait.
// Letting those pass would allow the older kept write to land last and overwrite newer data.
bool SqliteDataContainer::WaitsBehind(const Command& command, const std::deque<Command>& kept) {
    for (const auto& k : kept) {
        if (k.Table.empty() || command.Table.empty()) return true;
        if (k.Table != command.Table) continue;
        if (!k.Key || !command.Key || *k.Key == *command.Key) return true;
    }
    return false;
}

// Walks from newest to oldest, so each command is compared with what comes after it. For one
// table, the kept commands write x, delete all, write x, write x become delete all, write x: the
// last write covers the one before it, and the deletion covers the first.
void SqliteDataContainer::Compact(std::deque<Command>& kept) {
    std::set<std::pair<std::string, std::string>> rows;   // rows written later
    std::set<std::string> tables;                         // tables changed whole later
    std::deque<Command> out;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        Command& c = *it;
        // A command that may touch anything is a barrier: what was noted from later commands is
        // forgotten, so writes queued before it are not discarded on account of writes queued
        // after it.
        if (c.Table.empty()) {
            rows.clear();
            tables.clear();
        } else if (tables.count(c.Table) || (c.Key && rows.count({c.Table, *c.Key}))) {
            continue;   // a later kept command replaces what this one would write
        } else if (c.Key) {
            rows.insert({c.Table, *c.Key});
        } else {
            tables.insert(c.Table);
        }
        out.push_front(std::move(c));
    }
    kept.swap(out);
}

void SqliteDataContainer::RunOneByOne(std::deque<const Command*>& commands, std::deque<Command>& kept,
                                      std::string& storageError) {
    for (const Command* command : commands) {
        // WaitsBehind must be asked first, as RunAlone would already write the row. A kept command
        // does not stop the loop, so commands for other rows are still tried.
        if (WaitsBehind(*command, kept) || RunAlone(*command, storageError) == Outcome::Kept) kept.push_back(*command);
    }
}

// Logs only when the state changes, so repeated tries on a full disk do not fill the log. Also
// refreshes the counter behind KeptCount.
void SqliteDataContainer::NoteWriting(size_t kept, const std::string& storageError) {
    if (kept > 0 && !_writesFailing) {
        Log::Error("[SqliteDataContainer] ExecuteCommands : stored values cannot be written now (" + storageError +
                   "); " + std::to_string(kept) + " writes are kept and tried again until writing works");
    } else if (kept == 0 && _writesFailing) {
        Log::Info("[SqliteDataContainer] ExecuteCommands : writing works again; every kept write was stored");
    }
    _writesFailing = kept > 0;
    _keptCount = kept;
}

// One transaction for the kept commands and the batch, one savepoint per
// command. A command that cannot be written now is kept, and so is every later
// command of the same row, so that rows are always written in order. Should
// SQLite give up the transaction itself (it may, on a full disk or an I/O
// error) or the commit fail, the commands are run again one transaction each,
// in their order: only a command that fails itself is ever dropped.
bool SqliteDataContainer::RunBatch(std::deque<Command>& batch) {
    std::deque<Command> all = std::move(_kept);
    // A moved-from deque has no promised content, so it is emptied explicitly. The kept commands
    // come before the batch because they are older.
    _kept.clear();
    for (auto& c : batch) all.push_back(std::move(c));
    batch.clear();
    if (std::string openError; !TryOpen(openError)) {
        // Nothing can be written before the file opens: everything is kept, in order.
        Compact(all);
        _kept = std::move(all);
        _keptCount = _kept.size();
        _writesFailing = true;
        return false;
    }
    SqliteDatabase& db = *_database;
    std::deque<Command> kept;
    // Holds pointers into `all`, which must not grow or be reordered from here on.
    std::deque<const Command*> done;
    std::string storageError;
    size_t next = 0;
    bool transaction = true;
    try {
        db.Execute("BEGIN IMMEDIATE;");
    } catch (const std::exception& e) {
        // Either way the commands are run one by one, with `next` still 0, so none counts as
        // dropped. Only a storage failure is remembered for NoteWriting's message.
        if (CannotWriteNow(e)) storageError = e.what();
        else
            Log::Warning(std::string("[SqliteDataContainer] ExecuteCommands : cannot begin a transaction, running ") +
                         std::to_string(all.size()) + " commands one by one : " + e.what());
        transaction = false;
    }
    while (transaction && next < all.size()) {
        const Command& command = all[next++];
        Outcome outcome = WaitsBehind(command, kept) ? Outcome::Kept : RunInSavepoint(command, storageError);
        // A command dropped while the transaction is still open goes into neither list, which is
        // how the rerun below recognises it. If the transaction is lost, a command that was to be
        // kept is given back by lowering `next`, while a dropped one stays passed over.
        if (outcome == Outcome::Done) {
            done.push_back(&command);
        } else if (outcome == Outcome::Kept && db.InTransaction()) {
            kept.push_back(command);
        } else if (!db.InTransaction()) {
            // The transaction is gone with everything done in it.
            if (outcome == Outcome::Kept) --next;
            Log::Warning("[SqliteDataContainer] ExecuteCommands : the batch's transaction was rolled back, running " +
                         std::to_string(done.size() + kept.size() + all.size() - next) + " commands one by one");
            transaction = false;
        }
    }
    if (transaction) {
        try {
            // Until this succeeds the commands in `done` are not stored, which is why they are run
            // again when it fails.
            db.Execute("COMMIT;");
            Compact(kept);
            _kept = std::move(kept);
            NoteWriting(_kept.size(), storageError);
            return _kept.empty();
        } catch (const std::exception& e) {
            if (CannotWriteNow(e)) storageError = e.what();
            Log::Warning("[SqliteDataContainer] ExecuteCommands : the batch's commit failed, running " +
                         std::to_string(done.size() + kept.size()) + " commands one by one : " + e.what());
            // A failed COMMIT, for instance on a busy file, can leave the transaction open. It
            // must be closed before RunAlone works, or its statements would join it and a unit's
            // BEGIN would fail.
            if (db.InTransaction()) {
                try {
                    db.Execute("ROLLBACK;");
                } catch (const std::exception& undo) {
                    Log::Warning(std::string("[SqliteDataContainer] ExecuteCommands : rollback failed : ") + undo.what());
                }
            }
        }
    }
    // Everything not committed, in its order: the done ones, the kept ones and the rest.
    std::deque<const Command*> again;
    // The done commands are found by address, the kept ones by number, because `kept` holds
    // copies.
    std::set<const Command*> doneSet(done.begin(), done.end());
    std::set<int64_t> keptNumbers;
    for (auto& k : kept) keptNumbers.insert(k.Number);
    for (size_t i = 0; i < all.size(); ++i) {
        const Command* c = &all[i];
        // Of commands 10 to 14, let 10 be done, 11 dropped and 12 kept, and let 13 lose the
        // transaction on a storage failure. `next` goes from 4 back to 3, so 11 alone is skipped
        // and 10, 12, 13 and 14 run again in that order.
        if (i < next && !doneSet.count(c) && !keptNumbers.count(c->Number)) continue;   // dropped for its own fault
        again.push_back(c);
    }
    // Starts empty instead of reusing `kept`: those commands are already in `again`, and
    // WaitsBehind would otherwise hold them back behind their own copies.
    std::deque<Command> keptAgain;
    RunOneByOne(again, keptAgain, storageError);
    Compact(keptAgain);
    _kept = std::move(keptAgain);
    NoteWriting(_kept.size(), storageError);
    return _kept.empty();
}

} // namespace Vostrel::Mossgard::Library::Data
