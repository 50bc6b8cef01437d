#pragma once
// The SQLite back-end of DataHelper: two tables, HashedLong and HashedString.
// Reads run at once on the caller's thread. Writes and removals become
// commands in a queue that a writer thread runs about ten times a second;
// each batch it takes runs in one transaction (one disk sync), and every
// command in it runs inside its own savepoint, so a failing command is logged
// and dropped alone while the others of the batch are kept. A command that
// fails because nothing can be written now (a full disk, a read-only or locked
// file) is not dropped: it is kept, in order, and tried again until writing
// works, and the failure is logged once. Losing the focus drains the queue on
// the caller's thread; destruction drains it and ends the writer thread.
// A unit of several records is one command of several statements: its
// savepoint holds all of them, and run on its own it gets a transaction of its
// own, so it reaches the file whole or not at all.
#include "Library/Data/IDataContainer.h"
#include "Library/Data/SqlTable.h"
#include "Library/Data/SqlValue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {

class SqliteDatabase;
class SqliteManager;

class SqliteDataContainer : public IDataContainer {
public:
    // Over the database of the access component (opened if need be).
    explicit SqliteDataContainer(SqliteManager& sqlManager);
    // Over an open database.
    explicit SqliteDataContainer(std::shared_ptr<SqliteDatabase> database);
    // Over a database that cannot be opened now (a full disk, a folder or a
    // pipe in the file's place, ...; `why` says what). Reads answer what
    // `readable` (a read-only connection, or nullptr) holds; every write is
    // kept, and the writer calls `opener` about once a second until it
    // returns the database, then stores the kept writes. Writing counts as
    // failing from the start, so the player is told at once.
    SqliteDataContainer(std::function<std::shared_ptr<SqliteDatabase>()> opener,
                        std::shared_ptr<SqliteDatabase> readable, const std::string& why);
    // Drains and ends the writer, as OnDestroy, if that has not happened yet.
    ~SqliteDataContainer() override;
    SqliteDataContainer(const SqliteDataContainer&) = delete;
    SqliteDataContainer& operator=(const SqliteDataContainer&) = delete;

    void Save(const HashedLong& hashedLong) override;
    HashedLongList GetLongs() override;
    void Save(const HashedString& hashedString) override;
    HashedStringList GetStrings() override;
    void SaveUnit(const std::vector<HashedLong>& hashedLongs, const std::vector<HashedString>& hashedStrings) override;
    void Reset() override;
    void OnDestroy() override;
    void OnPause() override;

    // The stored record of the key, or a new HashedLong(name) (not stored) when there is none.
    std::shared_ptr<HashedLong> GetLong(const std::string& name);
    std::shared_ptr<HashedString> GetString(const std::string& name);

    // Queues a statement of another table in the same database (the game
    // services' tables), run by the writer like every other write. `table` and
    // `key` name the row it writes (no key: it changes the whole table), so a
    // kept write can be told apart from the others.
    void Queue(std::string sql, SqlParams params, std::string table, std::optional<std::string> key);
    // Runs `work` on the caller's thread while no batch runs, after every
    // queued command has run (reads and set-up of other tables).
    void RunNow(const std::function<void(SqliteDatabase&)>& work);
    // The same inside one transaction: all of `work` is stored or nothing is;
    // an error of `work` or of the commit is thrown after the rollback.
    void RunInTransaction(const std::function<void(SqliteDatabase&)>& work);

    // Whether the last try to write failed because nothing can be written now.
    bool WritesFailing() const { return _writesFailing.load(); }
    // Commands queued and not yet taken by a runner.
    size_t QueuedCount();
    // Commands that could not be written yet and wait for the next try.
    size_t KeptCount();
    // The database the values are read from: the open one, else the read-only
    // stand-in (nullptr when there is none).
    std::shared_ptr<SqliteDatabase> Database() const;
    // Whether the database is open for writing (always, but for the deferred start).
    bool IsOpen() const;

    static const SqlTable& LongTable();
    static const SqlTable& StringTable();

private:
    struct Statement {
        std::string Sql;
        SqlParams Params;
    };
    struct Command {
        std::string Sql;
        SqlParams Params;
        int64_t Number;
        std::string Table;                 // empty: may touch anything
        std::optional<std::string> Key;    // the row written; none: the whole table
        // The further statements of a unit, run with the first one, all or none.
        std::vector<Statement> With = {};
    };
    enum class Outcome { Done, Dropped, Kept };

    template <class Record> std::vector<std::shared_ptr<Record>> ReadAll(const SqlTable& table);
    template <class Record> std::shared_ptr<Record> ReadOne(const SqlTable& table, const std::string& name);

    void Start();
    // Opens the deferred database; the caller holds _runLock. False with `error` set while it cannot be.
    bool TryOpen(std::string& error);
    void Enqueue(Command command);
    void EnqueueAll(std::deque<Command> commands);
    void ExecuteCommands();
    // Runs every statement of the command; the first failure is thrown.
    void ExecuteAll(const Command& command);
    // Runs the kept commands and then `batch`, oldest first, in one
    // transaction; the caller holds _runLock. Commands that cannot be written
    // now go back to _kept. True when nothing is kept.
    bool RunBatch(std::deque<Command>& batch);
    Outcome RunInSavepoint(const Command& command, std::string& storageError);
    Outcome RunAlone(const Command& command, std::string& storageError);
    // Runs the commands one transaction each; a command whose row waits
    // behind a kept one is kept too, so that rows are written in order.
    void RunOneByOne(std::deque<const Command*>& commands, std::deque<Command>& kept, std::string& storageError);
    void ReportFailure(const Command& command, const std::exception& e);
    // Notes the outcome of a try: the log says when writing stops and starts working.
    void NoteWriting(size_t kept, const std::string& storageError);
    // Drops kept writes that a later kept write replaces.
    static void Compact(std::deque<Command>& kept);
    static bool WaitsBehind(const Command& command, const std::deque<Command>& kept);

    std::shared_ptr<SqliteDatabase> _database;          // set under _runLock and _dbLock
    std::shared_ptr<SqliteDatabase> _readable;          // read from until _database opens
    std::function<std::shared_ptr<SqliteDatabase>()> _opener;
    mutable std::mutex _dbLock;
    std::deque<Command> _commandsQueue;
    std::mutex _lockObject;            // guards _commandsQueue and _counter
    std::mutex _runLock;               // held while commands run, by one runner at a time
    std::condition_variable _wake;     // wakes the sleeping writer when destruction starts
    std::thread _thread;
    std::atomic<bool> _destroying{false};
    std::atomic<bool> _ended{false};   // the writer has ended; later commands run at once
    std::deque<Command> _kept;         // could not be written yet; guarded by _runLock
    std::atomic<bool> _writesFailing{false};
    std::atomic<size_t> _keptCount{0};
    // Sequence numbers of commands, shared by every container of the process.
    static std::atomic<int64_t> _counter;
};

} // namespace Vostrel::Mossgard::Library::Data
