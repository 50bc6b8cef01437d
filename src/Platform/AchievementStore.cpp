/*
 * Keeps achievement progress in a map that the constructor fills from the table. Get reads the map
 * alone, while Report merges a new value into it and sends the whole row to the writer. Reports
 * that would change nothing end before the write.
 */
#include "Platform/AchievementStore.h"

#include "Library/Data/SqlTable.h"
#include "Library/Data/SqliteDatabase.h"

#include <algorithm>
#include <limits>

namespace Vostrel::Skyrung::Platform {

using namespace Mossgard::Library::Data;

const SqlTable& AchievementStore::Table() {
    static const SqlTable table{"GameServicesAchievement",
                                {{"AchievementId", "varchar(140)", true, true},
                                 {"Steps", "bigint", false, true},
                                 {"Unlocked", "bigint", false, false}}};
    return table;
}

AchievementStore::AchievementStore(std::shared_ptr<SqliteDatabase> database)
    : AchievementStore(StoreWriter(std::move(database))) {}

AchievementStore::AchievementStore(StoreWriter writer) : _writer(std::move(writer)) {
    _writer.Open(Table(), [&](const SqlRow& row) {
        Progress progress;
        // The column holds 64 bits: -5 is read as 0 and 3000000000 as 2147483647.
        progress.steps =
            static_cast<int32_t>(std::clamp<int64_t>(row.Int64("Steps"), 0, std::numeric_limits<int32_t>::max()));
        if (!row.IsNull("Unlocked")) progress.unlocked = row.Int64("Unlocked");
        _progress[row.Text("AchievementId").value_or("")] = progress;
    });
}

AchievementStore::Progress AchievementStore::Get(const std::string& achievementId) {
    auto it = _progress.find(achievementId);
    return it == _progress.end() ? Progress{} : it->second;
}

AchievementStore::Progress AchievementStore::Report(const std::string& achievementId, int32_t steps,
                                                    int32_t totalSteps, int64_t dateTicks) {
    Progress progress = Get(achievementId);
    int32_t reached = std::clamp(steps, 0, std::max(totalSteps, 0));
    // Nothing to do when the steps are not higher and no unlock is due. With 3 of 5 stored, a
    // report of 2 stops here. With 5 stored but still locked, a report of 5 goes on and unlocks.
    if (reached <= progress.steps && (progress.unlocked || reached < totalSteps)) return progress;
    progress.steps = std::max(progress.steps, reached);
    if (!progress.unlocked && progress.steps >= totalSteps) progress.unlocked = dateTicks;
    _progress[achievementId] = progress;
    // The values follow the column order of Table(), so a change there must be repeated here.
    SqlParams params{achievementId, static_cast<int64_t>(progress.steps)};
    if (progress.unlocked)
        params.emplace_back(*progress.unlocked);
    else
        params.emplace_back(std::monostate{});
    _writer.Write(Table(), achievementId, std::move(params));
    return progress;
}

} // namespace Vostrel::Skyrung::Platform
