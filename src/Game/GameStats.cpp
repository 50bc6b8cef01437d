#include "Game/GameStats.h"

#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"

#include <limits>
#include <stdexcept>

namespace Vostrel::Skyrung::Game {
namespace {

// A missing store is an error the engine reports, not a crash.
Mossgard::Library::Data::DataHelper& Data() { return Mossgard::Library::Common::StaticContainer::RequireDataHelper("GameStats"); }

} // namespace

void GameStats::SetHightcoreIfNeeded(int64_t value) {
    if (value > Data().GetLong(HighscorePref)) Data().SetLong(HighscorePref, value);
}

int64_t GameStats::GetHighscore() { return Data().GetLong(HighscorePref); }

void GameStats::SetHighestStackIfNeeded(int64_t value) {
    if (value > Data().GetLong(HighestStackPref)) Data().SetLong(HighestStackPref, value);
}

int64_t GameStats::GetHighestStack() { return Data().GetLong(HighestStackPref); }

int64_t GameStats::AppendMoney(int64_t value) {
    return Data().AppendLong(MoneyPref, value, std::numeric_limits<int64_t>::min(),
                             std::numeric_limits<int64_t>::max());
}

int64_t GameStats::GetMoney() { return Data().GetLong(MoneyPref); }

int64_t GameStats::GetStoryStacks() { return Data().GetLong(StoryStacksPref); }

void GameStats::SetStoryStacks(int64_t stacks) { Data().SetLong(StoryStacksPref, stacks); }

} // namespace Vostrel::Skyrung::Game
