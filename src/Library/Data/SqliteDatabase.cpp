#include "Library/Data/SqliteDatabase.h"

#include "Library/Data/SqlError.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {
namespace {

// Holds the connection's own mutex, so that a call and the error message it
// leaves behind are not interleaved with another thread's calls.
class ConnectionLock {
public:
    // SQLite's connection mutex is recursive, so Query can hold it for a whole scan while Bind and
    // Step take it again on the same thread.
    explicit ConnectionLock(sqlite3* db) : _mutex(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(_mutex); }
    ~ConnectionLock() { sqlite3_mutex_leave(_mutex); }
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* _mutex;
};

// A file name as the path part of an SQLite URI: '%', '?' and '#' escaped.
std::string UriPath(const std::string& path) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        // An unescaped '?' would start the URI's parameters and a '#' its fragment. "a?b" becomes
        // "a%3Fb": '?' is 0x3F, so the high half gives '3' and the low half 'F'.
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0x0f];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A database file must be a regular file; a missing one is made here, empty
// and private (0600 whatever the umask: SQLite gives its journals the same
// mode), when it may be written.
void RefuseNonRegular(const std::string& path, bool create) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            throw SqlError(SQLITE_CANTOPEN, "cannot open the database file '" + path +
                                                "': it is a symbolic link, which is never followed");
        if (!S_ISREG(st.st_mode))
            throw SqlError(SQLITE_CANTOPEN, "cannot open the database file '" + path + "': it is not a regular file");
        return;
    }
    if (errno != ENOENT || !create) return;   // SQLite says what is wrong
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

std::string Shorten(std::string_view sql) {
    constexpr size_t Max = 200;
    if (sql.size() <= Max) return std::string(sql);
    return std::string(sql.substr(0, Max)) + "...";
}

} // namespace

// A prepared statement checked out of the cache for one run; bound, stepped,
// then reset and given back.
class SqliteDatabase::Statement {
public:
    Statement(SqliteDatabase& db, std::string_view sql)
        : _db(db), _node(db.CheckOut(sql)), _sql(_node.key()), _statement(_node.mapped()) {}
    // Also runs when Bind or Step throws, so a failed statement returns to the cache too.
    ~Statement() { _db.GiveBack(std::move(_node)); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(const SqlParams& params) {
        ConnectionLock lock(_db._db);
        int expected = sqlite3_bind_parameter_count(_statement);
        // SQLite reads an unbound parameter as NULL, so without this check a short list would
        // store nulls silently.
        if (static_cast<size_t>(expected) != params.size())
            _db.Fail(SQLITE_RANGE, "statement '" + Shorten(_sql) + "' takes " + std::to_string(expected) +
                                       " parameters, " + std::to_string(params.size()) + " given");
        for (size_t i = 0; i < params.size(); ++i) {
            int index = static_cast<int>(i) + 1;
            int rc = SQLITE_OK;
            // SQLITE_TRANSIENT makes SQLite copy the text, so `params` need not outlive this call.
            // A value that is neither integer nor string is bound as NULL.
            if (auto* n = std::get_if<int64_t>(&params[i])) rc = sqlite3_bind_int64(_statement, index, *n);
            else if (auto* s = std::get_if<std::string>(&params[i]))
                rc = sqlite3_bind_text64(_statement, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            else rc = sqlite3_bind_null(_statement, index);
            if (rc != SQLITE_OK) _db.Fail(rc, "binding parameter " + std::to_string(index) + " of '" + Shorten(_sql) + "'");
        }
    }

    // True while there is a row to read.
    bool Step() {
        ConnectionLock lock(_db._db);
        int rc = sqlite3_step(_statement);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        _db.Fail(rc, "statement '" + Shorten(_sql) + "' failed");
    }

    sqlite3_stmt* Handle() const { return _statement; }

private:
    // The order of these members matters: _node is filled through _db, and _sql and _statement are
    // then read from the node, whose key stays in place while the node is held.
    SqliteDatabase& _db;
    Cache::node_type _node;
    const std::string& _sql;
    sqlite3_stmt* _statement;
};

SqliteDatabase::SqliteDatabase(std::string path, Access access) : _path(std::move(path)), _access(access) {
    if (!sqlite3_threadsafe()) throw SqlError(SQLITE_MISUSE, "this SQLite library was built without thread support");
    // The file is never reached through a link, and only a regular file is
    // opened: a pipe or a device in its place would block the game or feed it.
    int flags = SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
    std::string name = _path;
    if (_path != InMemory) RefuseNonRegular(_path, access == Access::ReadWrite);
    if (access == Access::ReadWrite) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else {
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = "file:" + UriPath(_path) + (access == Access::ReadOnly ? "?mode=ro" : "?mode=ro&immutable=1");
    }
    int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        sqlite3_close_v2(_db);
        _db = nullptr;
        throw SqlError(rc, "cannot open the database file '" + _path + "': " + message);
    }
    sqlite3_extended_result_codes(_db, 1);
    // A double-quoted name is always a name: a missing column is an error, never the text of its name.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(_db, 5000);
    sqlite3_commit_hook(_db, &SqliteDatabase::OnCommit, this);
    if (_path == InMemory || access != Access::ReadWrite) return;
    try {
        Execute("PRAGMA journal_mode = WAL;");
        Execute("PRAGMA synchronous = FULL;");
    } catch (...) {
        for (auto& [sql, statement] : _idle) sqlite3_finalize(statement);
        _idle.clear();
        sqlite3_close_v2(_db);
        _db = nullptr;
        throw;
    }
}

SqliteDatabase::~SqliteDatabase() {
    for (auto& [sql, statement] : _idle) sqlite3_finalize(statement);
    _idle.clear();
    if (_db) sqlite3_close_v2(_db);
}

// SQLite calls this on the committing thread, hence the atomic counter. A write outside an
// explicit transaction commits by itself and counts as one.
int SqliteDatabase::OnCommit(void* self) {
    static_cast<SqliteDatabase*>(self)->_commits.fetch_add(1);
    return 0;   // 0: let the commit go ahead
}

// Call it with the ConnectionLock still held since the failing call, or another thread's call may
// have replaced the message.
void SqliteDatabase::Fail(int code, const std::string& what) const {
    const char* message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
    throw SqlError(code, what + ": " + (message ? message : sqlite3_errstr(code)));
}

// Removing the node from the cache is what gives the caller sole use of the statement. If two
// threads run the same text at once, the second finds none idle and prepares its own; the multimap
// later keeps both.
SqliteDatabase::Cache::node_type SqliteDatabase::CheckOut(std::string_view sql) {
    {
        std::lock_guard lock(_cacheLock);
        auto it = _idle.find(sql);
        if (it != _idle.end()) return _idle.extract(it);
    }
    ConnectionLock lock(_db);
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &statement, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        Fail(rc, "cannot prepare '" + Shorten(sql) + "'");
    }
    // Empty text or a lone comment prepares without error but yields no statement.
    if (!statement) Fail(SQLITE_MISUSE, "'" + Shorten(sql) + "' holds no statement");
    // SQLite prepares only the first statement and would leave the rest unrun. For "SELECT 1;
    // SELECT 2;" the tail starts after the first ';', the space is skipped and the 'S' throws;
    // trailing blanks alone pass.
    for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
        if (!std::isspace(static_cast<unsigned char>(*p))) {
            sqlite3_finalize(statement);
            throw SqlError(SQLITE_MISUSE, "'" + Shorten(sql) + "' holds more than one statement");
        }
    }
    // A node of its own, for the cache to take over when the statement comes back.
    Cache single;
    single.emplace(std::string(sql), statement);
    return single.extract(single.begin());
}

void SqliteDatabase::GiveBack(Cache::node_type node) {
    {
        ConnectionLock lock(_db);
        // Must come before the insert, since another thread may take the statement as soon as it
        // is in the cache. The reset also ends its read; its result only repeats an error that
        // Step has already thrown.
        sqlite3_reset(node.mapped());
        sqlite3_clear_bindings(node.mapped());
    }
    std::lock_guard lock(_cacheLock);
    _idle.insert(std::move(node));
}

// Rows are discarded. The connection is locked per call, not for the whole run, so other threads'
// statements may run between two steps.
void SqliteDatabase::Execute(std::string_view sql, const SqlParams& params) {
    Statement statement(*this, sql);
    statement.Bind(params);
    while (statement.Step()) {
    }
}

void SqliteDatabase::Query(std::string_view sql, const SqlParams& params, const RowHandler& onRow) {
    // The whole query holds the connection: statements that another thread
    // runs on it (a batch of writes) wait, instead of changing the table in the
    // middle of the scan, which would make SQLite return rows twice or not at all.
    ConnectionLock whole(_db);
    Statement statement(*this, sql);
    statement.Bind(params);
    // This one object serves every row, so `onRow` must not keep a reference to it.
    SqlRow row(statement.Handle());
    while (statement.Step()) onRow(row);
}

void SqliteDatabase::CreateTable(const SqlTable& table) { Execute(table.CreateStatement()); }

void SqliteDatabase::QueryAll(const SqlTable& table, const RowHandler& onRow) {
    Query(table.SelectStatement(), {}, onRow);
}

// Relies on the select statement ending in ';' with no clause after which WHERE could not follow.
// A column name cannot be a bound parameter, so it is quoted into the text. A null `value` finds
// no rows, as `= NULL` is never true in SQL.
void SqliteDatabase::QueryWhere(const SqlTable& table, const std::string& column, const SqlValue& value,
                                const RowHandler& onRow) {
    std::string sql = table.SelectStatement();
    sql.pop_back();   // the closing ';'
    sql += " WHERE " + SqlTable::Quote(column) + " = ?;";
    Query(sql, {value}, onRow);
}

void SqliteDatabase::CheckIntegrity() {
    std::vector<std::string> problems;
    // A sound file gives the single row "ok", a damaged one a row per problem. With five problems
    // the first three are kept and joined by "; ".
    Query("PRAGMA quick_check;", {}, [&](const SqlRow& row) {
        if (problems.size() < 3) problems.push_back(row.Text("quick_check").value_or(""));
    });
    if (problems.size() == 1 && problems[0] == "ok") return;
    std::string detail;
    for (auto& p : problems) detail += (detail.empty() ? "" : "; ") + p;
    throw SqlError(SQLITE_CORRUPT, "the database file '" + _path + "' failed its integrity check: " + detail);
}

// Autocommit is off between BEGIN and its end. Asking SQLite stays right even when it rolls back
// by itself after an error such as a full disk.
bool SqliteDatabase::InTransaction() const { return sqlite3_get_autocommit(_db) == 0; }

} // namespace Vostrel::Mossgard::Library::Data
