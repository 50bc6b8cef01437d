/*
 * Two tables are mirrored in two maps: the constructor fills the maps from the tables, and Best
 * and Top then answer from memory alone. Submit passes each score through KeepInTop before it
 * compares it with the best, so the two lists change independently. Both change the map first and
 * write the row afterwards, so a read sees a new score even while its write is still queued.
 */
#include "Platform/LeaderboardStore.h"

#include "Library/Data/SqlTable.h"
#include "Library/Data/SqliteDatabase.h"

#include <algorithm>

namespace Vostrel::Skyrung::Platform {

using namespace Mossgard::Library::Data;

const SqlTable& LeaderboardStore::Table() {
    static const SqlTable table{"GameServicesLeaderboard",
                                {{"LeaderboardId", "varchar(140)", true, true},
                                 {"Score", "bigint", false, true},
                                 {"Date", "bigint", false, true}}};
    return table;
}

const SqlTable& LeaderboardStore::TopTable() {
    // EntryId joins the board and the place, as in "board#3", so a board has one row for each
    // place and a new holder replaces the old one.
    static const SqlTable table{"GameServicesLeaderboardTop",
                                {{"EntryId", "varchar(160)", true, true},
                                 {"LeaderboardId", "varchar(140)", false, true},
                                 {"Place", "bigint", false, true},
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
    // Keyed by place, so entries come out in place order whatever order the rows are read in; a
    // gap closes up, places 1 and 3 becoming indexes 0 and 1.
    std::map<std::string, std::map<int64_t, Entry>> places;
    _writer.Open(TopTable(), [&](const SqlRow& row) {
        int64_t place = row.Int64("Place");
        if (place >= 1 && place <= static_cast<int64_t>(TopCount))
            places[row.Text("LeaderboardId").value_or("")][place] = Entry{row.Int64("Score"), row.Int64("Date")};
    });
    for (auto& [id, byPlace] : places) {
        auto& top = _tops[id];
        for (auto& [place, entry] : byPlace) top.push_back(entry);
        // Rows edited out of order are shown in order.
        std::stable_sort(top.begin(), top.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    }
    // Must follow the loop above, so that only boards without a usable place row start from their
    // best.
    for (auto& [id, best] : _bests)
        if (_tops[id].empty()) _tops[id].push_back(best);
}

std::vector<LeaderboardStore::Entry> LeaderboardStore::Top(const std::string& leaderboardId) {
    auto it = _tops.find(leaderboardId);
    return it == _tops.end() ? std::vector<Entry>{} : it->second;
}

void LeaderboardStore::KeepInTop(const std::string& leaderboardId, int64_t score, int64_t dateTicks) {
    auto& top = _tops[leaderboardId];
    // The strict comparison puts a tie after its equals: 70 into 90, 70, 50 lands at index 2, and
    // rows 3 and 4 are written.
    auto at = std::find_if(top.begin(), top.end(), [&](const Entry& e) { return e.score < score; });
    if (at == top.end() && top.size() >= TopCount) return;
    // Taken before the insert, which can invalidate the iterator.
    auto place = static_cast<size_t>(at - top.begin());
    top.insert(at, Entry{score, dateTicks});
    if (top.size() > TopCount) top.resize(TopCount);
    // The places from the new one down move one place on.
    for (size_t i = place; i < top.size(); ++i) {
        auto n = static_cast<int64_t>(i + 1);
        _writer.Write(TopTable(), leaderboardId + "#" + std::to_string(n),
                      {leaderboardId + "#" + std::to_string(n), leaderboardId, n, top[i].score, top[i].date});
    }
}

std::optional<LeaderboardStore::Entry> LeaderboardStore::Best(const std::string& leaderboardId) {
    auto it = _bests.find(leaderboardId);
    if (it == _bests.end()) return std::nullopt;
    return it->second;
}

bool LeaderboardStore::Submit(const std::string& leaderboardId, int64_t score, int64_t dateTicks) {
    KeepInTop(leaderboardId, score, dateTicks);
    auto best = Best(leaderboardId);
    // A tie keeps the earlier date, and false can still mean the score entered the top list.
    if (best && score <= best->score) return false;
    _bests[leaderboardId] = Entry{score, dateTicks};
    _writer.Write(Table(), leaderboardId, {leaderboardId, score, dateTicks});
    return true;
}

} // namespace Vostrel::Skyrung::Platform
