#pragma once
// The local leaderboards: the local player's best score on each leaderboard
// and the date it was first reached, in a table of their own in the save
// database. A score that does not beat the stored best changes nothing. The
// bests are read once, when the store opens, and then kept in memory; writes
// go through its StoreWriter.
#include "Platform/StoreWriter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Vostrel::Mossgard::Library::Data {
class SqliteDatabase;
struct SqlTable;
} // namespace Vostrel::Mossgard::Library::Data

namespace Vostrel::Skyrung::Platform {

class LeaderboardStore {
public:
    struct Entry {
        int64_t score = 0;
        int64_t date = 0;   // UTC ticks
        bool operator==(const Entry&) const = default;
    };

    // Creates the table when it is missing and reads it. Throws SqlError.
    explicit LeaderboardStore(std::shared_ptr<Mossgard::Library::Data::SqliteDatabase> database);
    explicit LeaderboardStore(StoreWriter writer);

    // Keeps `score`, dated `dateTicks`, when nothing is stored yet or it beats the
    // stored best; returns whether it was kept. Throws SqlError.
    bool Submit(const std::string& leaderboardId, int64_t score, int64_t dateTicks);
    std::optional<Entry> Best(const std::string& leaderboardId);

    static const Mossgard::Library::Data::SqlTable& Table();

private:
    StoreWriter _writer;
    std::map<std::string, Entry> _bests;
};

} // namespace Vostrel::Skyrung::Platform
