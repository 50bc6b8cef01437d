#pragma once
// The local player's achievement progress: the steps done toward each
// achievement and the date it was unlocked, in a table of their own in the
// save database. Progress only ever goes up; an achievement unlocks when its
// steps reach the total, and keeps that first date.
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

class AchievementStore {
public:
    struct Progress {
        int32_t steps = 0;
        std::optional<int64_t> unlocked;   // UTC ticks
        bool operator==(const Progress&) const = default;
    };

    // Creates the table when it is missing and reads it. Throws SqlError.
    explicit AchievementStore(std::shared_ptr<Mossgard::Library::Data::SqliteDatabase> database);
    explicit AchievementStore(StoreWriter writer);

    Progress Get(const std::string& achievementId);
    // Raises the stored steps to `steps` (at most `totalSteps`) when they are
    // below; reaching `totalSteps` unlocks the achievement dated `dateTicks`.
    // Returns the progress now stored. Throws SqlError.
    Progress Report(const std::string& achievementId, int32_t steps, int32_t totalSteps, int64_t dateTicks);

    static const Mossgard::Library::Data::SqlTable& Table();

private:
    StoreWriter _writer;
    std::map<std::string, Progress> _progress;
};

} // namespace Vostrel::Skyrung::Platform
