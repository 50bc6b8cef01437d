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

// Runs one operation on the store. A value that fails its check has been reset
// to its default and written back by the time the store reports it; the report
// goes to the log and the operation runs again on the reset value, so the run
// goes on and its result is stored.
template <class Operation> auto Checked(Operation operation) {
    try {
        return operation(Data());
    } catch (const Mossgard::Library::Data::CorruptedValueError& e) {
        Engine::Log::Error(std::string("[GameStats] ") + e.what() + "; the value was reset");
        return operation(Data());
    }
}

int64_t Get(const char* key) {
    return Checked([key](Mossgard::Library::Data::DataHelper& data) { return data.GetLong(key); });
}

void Set(const char* key, int64_t value) {
    Checked([key, value](Mossgard::Library::Data::DataHelper& data) { data.SetLong(key, value); });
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
    return Checked([value](Mossgard::Library::Data::DataHelper& data) {
        return data.AppendLong(MoneyPref, value, std::numeric_limits<int64_t>::min(),
                               std::numeric_limits<int64_t>::max());
    });
}

int64_t GameStats::GetMoney() { return Get(MoneyPref); }

int64_t GameStats::GetStoryStacks() { return Get(StoryStacksPref); }

void GameStats::SetStoryStacks(int64_t stacks) { Set(StoryStacksPref, stacks); }

} // namespace Vostrel::Skyrung::Game
