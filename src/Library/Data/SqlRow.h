#pragma once
// One result row of a query, read by column name while the query runs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace Vostrel::Mossgard::Library::Data {

class SqlRow {
public:
    // The column as a 64-bit integer; NULL reads 0 (SQLite's conversion rules).
    int64_t Int64(std::string_view column) const;
    // The column as text (UTF-8); NULL reads as missing.
    std::optional<std::string> Text(std::string_view column) const;
    bool IsNull(std::string_view column) const;
    // Whether the column holds an integer (not text, a real number, a blob or NULL).
    bool IsInteger(std::string_view column) const;
    int ColumnCount() const;

private:
    friend class SqliteDatabase;
    explicit SqlRow(sqlite3_stmt* statement) : _statement(statement) {}
    // The index of the named column, its name compared without regard to case
    // as SQL does; SqlError when the query has no such column.
    int Index(std::string_view column) const;

    sqlite3_stmt* _statement;
};

} // namespace Vostrel::Mossgard::Library::Data
