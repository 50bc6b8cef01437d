#pragma once
// The local leaderboards: the local player's best score on each leaderboard
// and the date it was first reached, in a table of their own in the save
// database, and beside it the ten best scores of each board with their dates
// (TopTable, one row a place). A score that does not beat the stored best
// leaves the best as it is; one that beats the tenth place (or finds a free
// one) takes its place in the ten, after the scores equal to it. A board with
// a best and no ten yet (a save from before the ten were kept) starts its ten
// with that best. Both are read once, when the store opens, and then kept in
// memory; writes go through its StoreWriter.
#include "Platform/StoreWriter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {
class SqliteDatabase;
struct SqlTable;
} // namespace Vostrel::Mossgard::Library::Data

namespace Vostrel::Skyrung::Platform {

class LeaderboardStore {
public:
    static constexpr size_t TopCount = 10;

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
    // The ten best (or fewer), best first.
    std::vector<Entry> Top(const std::string& leaderboardId);

    static const Mossgard::Library::Data::SqlTable& Table();
    static const Mossgard::Library::Data::SqlTable& TopTable();

private:
    void KeepInTop(const std::string& leaderboardId, int64_t score, int64_t dateTicks);

    StoreWriter _writer;
    std::map<std::string, Entry> _bests;
    std::map<std::string, std::vector<Entry>> _tops;
};

} // namespace Vostrel::Skyrung::Platform
