#pragma once
// Where the game services' stores read and write: the save database, with
// their writes queued on the data writer thread like every other stored value
// (so the main thread never waits for the disk), or, without a data writer,
// run at once on a database of their own.
#include "Library/Data/SqlRow.h"
#include "Library/Data/SqlTable.h"
#include "Library/Data/SqlValue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vostrel::Mossgard::Library::Data {
class SqliteDatabase;
class SqliteDataContainer;
} // namespace Vostrel::Mossgard::Library::Data

namespace Vostrel::Skyrung::Platform {

class StoreWriter {
public:
    // Writes run at once on `database`.
    explicit StoreWriter(std::shared_ptr<Mossgard::Library::Data::SqliteDatabase> database);
    // Writes go through the data writer; reads use its database.
    explicit StoreWriter(Mossgard::Library::Data::SqliteDataContainer& writer);

    // Makes the table when it is missing and reads all of its rows, while no write runs. Throws SqlError.
    void Open(const Mossgard::Library::Data::SqlTable& table,
              const std::function<void(const Mossgard::Library::Data::SqlRow&)>& onRow);
    // Stores the row `key` of the table: INSERT OR REPLACE of the values in column order.
    void Write(const Mossgard::Library::Data::SqlTable& table, const std::string& key,
               Mossgard::Library::Data::SqlParams values);

private:
    std::shared_ptr<Mossgard::Library::Data::SqliteDatabase> _database;
    Mossgard::Library::Data::SqliteDataContainer* _writer = nullptr;
};

} // namespace Vostrel::Skyrung::Platform
