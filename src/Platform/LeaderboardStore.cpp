/*
 * Answers lookups from a map that the constructor fills row by row through the StoreWriter. A
 * submitted score is compared with that map first; an accepted one changes the map and is then
 * handed to the writer as a whole row. Opening and writing share one table description, and the
 * written values follow its column order.
 */
#include "Platform/LeaderboardStore.h"

#include "Library/Data/SqlTable.h"
#include "Library/Data/SqliteDatabase.h"

namespace Vostrel::Skyrung::Platform {

using namespace Mossgard::Library::Data;

const SqlTable& LeaderboardStore::Table() {
    static const SqlTable table{"GameServicesLeaderboard",
                                {{"LeaderboardId", "varchar(140)", true, true},
                                 {"Score", "bigint", false, true},
                                 {"Date", "bigint", false, true}}};
    return table;
}

LeaderboardStore::LeaderboardStore(std::shared_ptr<SqliteDatabase> database)
    : LeaderboardStore(StoreWriter(std::move(database))) {}

LeaderboardStore::LeaderboardStore(StoreWriter writer) : _writer(std::move(writer)) {
    _writer.Open(Table(), [&](const SqlRow& row) {
        _bests[row.Text("LeaderboardId").value_or("")] = Entry{row.Int64("Score"), row.Int64("Date")};
    });
}

std::optional<LeaderboardStore::Entry> LeaderboardStore::Best(const std::string& leaderboardId) {
    auto it = _bests.find(leaderboardId);
    if (it == _bests.end()) return std::nullopt;
    return it->second;
}

bool LeaderboardStore::Submit(const std::string& leaderboardId, int64_t score, int64_t dateTicks) {
    auto best = Best(leaderboardId);
    // An equal score is refused as well, so the earlier date stays: with 500 stored, 500 returns
    // false and 501 replaces it. With nothing stored, even 0 or a negative score is kept.
    if (best && score <= best->score) return false;
    _bests[leaderboardId] = Entry{score, dateTicks};
    _writer.Write(Table(), leaderboardId, {leaderboardId, score, dateTicks});
    return true;
}

} // namespace Vostrel::Skyrung::Platform
