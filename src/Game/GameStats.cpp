#include "Game/GameStats.h"

#include "Library/Common/StaticContainer.h"
#include "Engine/Core/Log.h"
#include "Library/Data/DataHelper.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace Vostrel::Skyrung::Game {
namespace {

// A missing store is an error the engine reports, not a crash.
Mossgard::Library::Data::DataHelper& Data() { return Mossgard::Library::Common::StaticContainer::RequireDataHelper("GameStats"); }

int64_t Get(const char* key) {
    // An edited value comes back reset (and reported by the store): the run goes on and its result is stored.
    return Data().GetLong(key);
}

void Set(const char* key, int64_t value) {
    Data().SetLong(key, value);
}

} // namespace

void GameStats::SetHightcoreIfNeeded(int64_t value) {
    if (value > Get(HighscorePref)) Set(HighscorePref, value);
}

int64_t GameStats::GetHighscore() { return Get(HighscorePref); }

void GameStats::SetHighestStackIfNeeded(int64_t value) {
    if (value > Get(HighestStackPref)) Set(HighestStackPref, value);
}

int64_t GameStats::GetHighestStack() { return Get(HighestStackPref); }

int64_t GameStats::AppendMoney(int64_t value) {
    return Data().AppendLong(MoneyPref, value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

int64_t GameStats::GetMoney() { return Get(MoneyPref); }

int64_t GameStats::GetStoryStacks() { return Get(StoryStacksPref); }

Engine::Event<int64_t> GameStats::StoryStacksChanged;

void GameStats::SetStoryStacks(int64_t stacks) {
    Set(StoryStacksPref, stacks);
    StoryStacksChanged.Raise(stacks);
}

} // namespace Vostrel::Skyrung::Game
