#pragma once
// The SQLite back-end of DataHelper: two tables, HashedLong and HashedString.
// Reads run at once on the caller's thread. Writes and removals become
// commands in a queue that a writer thread runs about ten times a second;
// each batch it takes runs in one transaction (one disk sync), and every
// command in it runs inside its own savepoint, so a failing command is logged
// and dropped alone while the others of the batch are kept. Losing the focus
// drains the queue on the caller's thread; destruction drains it and ends the
// writer thread. A unit of several records is one command of several
// statements: its savepoint holds all of them, and run on its own it gets a
// transaction of its own, so it reaches the file whole or not at all.
#include "Library/Data/IDataContainer.h"
#include "Library/Data/SqlTable.h"
#include "Library/Data/SqlValue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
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

    // Commands queued and not yet taken by a runner.
    size_t QueuedCount();
    const std::shared_ptr<SqliteDatabase>& Database() const { return _database; }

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
        // The further statements of a unit, run with the first one, all or none.
        std::vector<Statement> With = {};
    };

    void Start();
    void Enqueue(std::string sql, SqlParams params, std::vector<Statement> with = {});
    // Runs every statement of the command; the first failure is thrown.
    void ExecuteAll(const Command& command);
    void ExecuteCommands();
    // Runs the commands, oldest first, in one transaction; the caller holds _runLock.
    void RunBatch(std::deque<Command>& batch);
    bool RunInSavepoint(const Command& command);
    void RunAlone(const Command& command);
    void ReportFailure(const Command& command, const std::exception& e);

    std::shared_ptr<SqliteDatabase> _database;
    std::deque<Command> _commandsQueue;
    std::mutex _lockObject;            // guards _commandsQueue and _counter
    std::mutex _runLock;               // held while commands run, by one runner at a time
    std::condition_variable _wake;     // wakes the sleeping writer when destruction starts
    std::thread _thread;
    std::atomic<bool> _destroying{false};
    std::atomic<bool> _ended{false};   // the writer has ended; later commands run at once
    // Sequence numbers of commands, shared by every container of the process.
    static std::atomic<int64_t> _counter;
};

} // namespace Vostrel::Mossgard::Library::Data
