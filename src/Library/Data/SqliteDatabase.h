#pragma once
// One SQLite connection, opened in serialized threading mode so that several
// threads may use it. Every value goes into a statement as a positional
// parameter. Prepared statements are kept and reused per statement text; a
// statement in use by one thread is never handed to another.
#include "Library/Data/SqlRow.h"
#include "Library/Data/SqlTable.h"
#include "Library/Data/SqlValue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace Vostrel::Mossgard::Library::Data {

class SqliteDatabase {
public:
    using RowHandler = std::function<void(const SqlRow&)>;
    static constexpr const char* InMemory = ":memory:";

    // Opens the database file at `path`, creating it when missing (InMemory: a
    // private in-memory database). A file database is switched to write-ahead
    // logging with a full sync at each commit, so that a process killed at any
    // moment leaves it intact. Throws SqlError; a file that is not a database
    // gives an error whose IsDamage() is true.
    enum class Access {
        ReadWrite,
        // Reads only, with the write-ahead log when there is one.
        ReadOnly,
        // Reads the main file as it stands, ignoring any write-ahead log: for a
        // file in a folder where not even the log's index can be made.
        ReadOnlyAsItIs,
    };
    explicit SqliteDatabase(std::string path, Access access = Access::ReadWrite);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const std::string& Path() const { return _path; }
    bool ReadOnly() const { return _access != Access::ReadWrite; }

    // Reads the whole file; throws SqlError (IsDamage() true) when it is damaged.
    void CheckIntegrity();

    // Creates the table when it does not exist; an existing table and its rows stay.
    void CreateTable(const SqlTable& table);
    // Every row of the table, in the order the query returns them.
    void QueryAll(const SqlTable& table, const RowHandler& onRow);
    // The rows of the table whose `column` equals `value`.
    void QueryWhere(const SqlTable& table, const std::string& column, const SqlValue& value,
                    const RowHandler& onRow);
    // Runs one statement with its positional parameters, stepping through any
    // rows it returns. Throws SqlError naming the statement when it fails.
    void Execute(std::string_view sql, const SqlParams& params = {});
    // Runs one query and hands each row to `onRow`. No other thread's statement
    // runs on the connection until the query is done, so `onRow` must not wait
    // for another thread that uses this database.
    void Query(std::string_view sql, const SqlParams& params, const RowHandler& onRow);

    // Whether an explicit transaction is open on the connection.
    bool InTransaction() const;
    // Transactions committed through this connection since it was opened.
    uint64_t CommitCount() const { return _commits.load(); }

private:
    class Statement;
    friend class Statement;

    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Cache = std::unordered_multimap<std::string, sqlite3_stmt*, TextHash, std::equal_to<>>;

    // A prepared statement of the text, taken out of the cache (its node is
    // reused when it goes back, so a cached run allocates nothing).
    Cache::node_type CheckOut(std::string_view sql);
    void GiveBack(Cache::node_type node);
    [[noreturn]] void Fail(int code, const std::string& what) const;
    static int OnCommit(void* self);

    std::string _path;
    Access _access;
    sqlite3* _db = nullptr;
    std::mutex _cacheLock;
    Cache _idle;   // prepared, not in use
    std::atomic<uint64_t> _commits{0};
};

} // namespace Vostrel::Mossgard::Library::Data
