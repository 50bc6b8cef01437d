/*
 * Creates and reads tables and replaces single rows, either through a data writer or directly on a
 * database, depending on whether _writer is set. Opening and writing each prepare the same work
 * for both routes, and only their last step differs.
 */
#include "Platform/StoreWriter.h"

#include "Library/Data/SqliteDataContainer.h"
#include "Library/Data/SqliteDatabase.h"

namespace Vostrel::Skyrung::Platform {

using namespace Mossgard::Library::Data;

StoreWriter::StoreWriter(std::shared_ptr<SqliteDatabase> database) : _database(std::move(database)) {}

StoreWriter::StoreWriter(SqliteDataContainer& writer) : _database(writer.Database()), _writer(&writer) {}

void StoreWriter::Open(const SqlTable& table, const std::function<void(const SqlRow&)>& onRow) {
    auto work = [&](SqliteDatabase& db) {
        db.CreateTable(table);
        db.QueryAll(table, onRow);
    };
    // The work holds `table` and `onRow` by reference, so it has to be finished before Open
    // returns.
    if (_writer) _writer->RunNow(work);
    else work(*_database);
}

void StoreWriter::Write(const SqlTable& table, const std::string& key, SqlParams values) {
    std::string columns, marks;
    // Builds both lists in step, one mark per column: columns A and B give the two quoted names
    // and "?, ?". The caller's values must therefore match the columns in number and order.
    for (auto& c : table.columns) {
        columns += (columns.empty() ? "" : ", ") + SqlTable::Quote(c.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    std::string sql = "INSERT OR REPLACE INTO " + SqlTable::Quote(table.name) + " (" + columns + ") VALUES (" + marks + ");";
    if (_writer) _writer->Queue(std::move(sql), std::move(values), table.name, key);
    else _database->Execute(sql, values);
}

} // namespace Vostrel::Skyrung::Platform
