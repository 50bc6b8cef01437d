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

LeaderboardStore::LeaderboardStore(std::shared_ptr<SqliteDatabase> database) : _database(std::move(database)) {
    _database->CreateTable(Table());
}

std::optional<LeaderboardStore::Entry> LeaderboardStore::Best(const std::string& leaderboardId) {
    std::optional<Entry> best;
    _database->QueryWhere(Table(), "LeaderboardId", leaderboardId,
                          [&](const SqlRow& row) { best = Entry{row.Int64("Score"), row.Int64("Date")}; });
    return best;
}

bool LeaderboardStore::Submit(const std::string& leaderboardId, int64_t score, int64_t dateTicks) {
    auto best = Best(leaderboardId);
    if (best && score <= best->score) return false;
    _database->Execute("INSERT OR REPLACE INTO " + SqlTable::Quote(Table().name) +
                           " (\"LeaderboardId\", \"Score\", \"Date\") VALUES (?, ?, ?);",
                       {leaderboardId, score, dateTicks});
    return true;
}

} // namespace Vostrel::Skyrung::Platform
