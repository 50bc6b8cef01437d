/*
 * Builds the SQL texts that create and read a table from its column list; names are quoted,
 * declared types go in as they stand.
 */
#include "Library/Data/SqlTable.h"

namespace Vostrel::Mossgard::Library::Data {

std::string SqlTable::Quote(const std::string& identifier) {
    std::string out = "\"";
    for (char c : identifier) {
        // The name a"b becomes "a""b", which SQL reads as one identifier.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string SqlTable::CreateStatement() const {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + Quote(name) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        if (i) sql += ", ";
        sql += Quote(c.name) + " " + c.declaredType;
        // A key column comes out as: "PrefName" varchar(140) PRIMARY KEY NOT NULL.
        if (c.primaryKey) sql += " PRIMARY KEY";
        if (c.notNull) sql += " NOT NULL";
    }
    return sql + ");";
}

std::string SqlTable::SelectStatement() const {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ", ";
        sql += Quote(columns[i].name);
    }
    return sql + " FROM " + Quote(name) + ";";
}

} // namespace Vostrel::Mossgard::Library::Data
