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

AchievementStore::AchievementStore(std::shared_ptr<SqliteDatabase> database) : _database(std::move(database)) {
    _database->CreateTable(Table());
}

AchievementStore::Progress AchievementStore::Get(const std::string& achievementId) {
    Progress progress;
    _database->QueryWhere(Table(), "AchievementId", achievementId, [&](const SqlRow& row) {
        progress.steps = static_cast<int32_t>(std::clamp<int64_t>(row.Int64("Steps"), 0, std::numeric_limits<int32_t>::max()));
        if (!row.IsNull("Unlocked")) progress.unlocked = row.Int64("Unlocked");
    });
    return progress;
}

AchievementStore::Progress AchievementStore::Report(const std::string& achievementId, int32_t steps,
                                                    int32_t totalSteps, int64_t dateTicks) {
    Progress progress = Get(achievementId);
    int32_t reached = std::clamp(steps, 0, std::max(totalSteps, 0));
    if (reached <= progress.steps && (progress.unlocked || reached < totalSteps)) return progress;
    progress.steps = std::max(progress.steps, reached);
    if (!progress.unlocked && progress.steps >= totalSteps) progress.unlocked = dateTicks;
    SqlParams params{achievementId, static_cast<int64_t>(progress.steps)};
    if (progress.unlocked)
        params.emplace_back(*progress.unlocked);
    else
        params.emplace_back(std::monostate{});
    _database->Execute("INSERT OR REPLACE INTO " + SqlTable::Quote(Table().name) +
                           " (\"AchievementId\", \"Steps\", \"Unlocked\") VALUES (?, ?, ?);",
                       params);
    return progress;
}

} // namespace Vostrel::Skyrung::Platform
