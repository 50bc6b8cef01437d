/*
 * Reads the current row of a running statement, finding the column by name on each call. It holds
 * nothing but the statement pointer, so it must not be used once the statement has moved on or
 * been finalized.
 */
#include "Library/Data/SqlRow.h"

#include "Library/Data/SqlError.h"

#include <sqlite3.h>

namespace Vostrel::Mossgard::Library::Data {

int SqlRow::ColumnCount() const { return sqlite3_column_count(_statement); }

int SqlRow::Index(std::string_view column) const {
    int n = sqlite3_column_count(_statement);
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(_statement, i);
        // SQLite needs a terminated string, which a string_view need not be, hence the copy.
        if (name && sqlite3_stricmp(name, std::string(column).c_str()) == 0) return i;
    }
    throw SqlError(SQLITE_ERROR, "the query has no column '" + std::string(column) + "'");
}

int64_t SqlRow::Int64(std::string_view column) const {
    return sqlite3_column_int64(_statement, Index(column));
}

std::optional<std::string> SqlRow::Text(std::string_view column) const {
    int i = Index(column);
    // The type is asked first, because fetching the text may convert the value and leave its type
    // undefined.
    if (sqlite3_column_type(_statement, i) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, i));
    // Taken after the text, so that it counts the UTF-8 bytes.
    int bytes = sqlite3_column_bytes(_statement, i);
    if (!text) return std::string();
    return std::string(text, static_cast<size_t>(bytes));
}

bool SqlRow::IsInteger(std::string_view column) const {
    return sqlite3_column_type(_statement, Index(column)) == SQLITE_INTEGER;
}

bool SqlRow::IsNull(std::string_view column) const {
    return sqlite3_column_type(_statement, Index(column)) == SQLITE_NULL;
}

} // namespace Vostrel::Mossgard::Library::Data
