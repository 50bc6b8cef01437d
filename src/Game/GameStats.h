#pragma once
// The game's four persistent records: best run score, highest story height at
// the end of a run, the coins, and the story height the next run starts from.
// Every value lives in DataHelper under a fixed key and reads 0 until stored.
#include "Engine/Core/Event.h"

#include <cstdint>

namespace Vostrel::Skyrung::Game {

class GameStats {
public:
    static constexpr const char* HighscorePref = "highscore";
    static constexpr const char* HighestStackPref = "highest_stack";
    static constexpr const char* MoneyPref = "money";
    static constexpr const char* StoryStacksPref = "story_stacks";

    GameStats() = delete;

    // Stores `value` when it is greater than the stored highscore.
    static void SetHightcoreIfNeeded(int64_t value);
    static int64_t GetHighscore();
    // Stores `value` when it is greater than the stored highest stack.
    static void SetHighestStackIfNeeded(int64_t value);
    static int64_t GetHighestStack();
    // Adds `value` (negative to spend) and returns the new amount; not clamped.
    static int64_t AppendMoney(int64_t value);
    static int64_t GetMoney();
    static int64_t GetStoryStacks();
    // Stores the height of the climb, then raises StoryStacksChanged with it.
    static void SetStoryStacks(int64_t stacks);
    static Engine::Event<int64_t> StoryStacksChanged;
};

} // namespace Vostrel::Skyrung::Game
