// The four persistent records, over the real store.
#include "Engine/Core/Log.h"
#include "Game/GameStats.h"
#include "Game/StoredValuesScene.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>

using Vostrel::Skyrung::Game::GameStats;

TEST(GameStatsTest, AnEmptyStoreReadsZeroEverywhere) {
    Testing::TempDir dir;
    // The scene supplies the store that the static GameStats calls look up. It works in a fresh
    // temporary directory, so no test sees the values of another.
    Testing::StoredValuesScene scene(dir.Path());
    EXPECT_EQ(GameStats::GetHighscore(), 0);
    EXPECT_EQ(GameStats::GetHighestStack(), 0);
    EXPECT_EQ(GameStats::GetMoney(), 0);
    EXPECT_EQ(GameStats::GetStoryStacks(), 0);
}

TEST(GameStatsTest, RecordsOnlyRise) {
    Testing::TempDir dir;
    Testing::StoredValuesScene scene(dir.Path());
    // 0 does not beat the 0 that an empty store reads, so no write takes place and the entry's
    // hash stays empty.
    GameStats::SetHightcoreIfNeeded(0);
    EXPECT_TRUE(scene.Data().GetHashedLongs()[0]->Hash.empty());   // read, nothing written
    GameStats::SetHightcoreIfNeeded(1);
    EXPECT_EQ(GameStats::GetHighscore(), 1);
    GameStats::SetHightcoreIfNeeded(-5);
    EXPECT_EQ(GameStats::GetHighscore(), 1);

    GameStats::SetHighestStackIfNeeded(40);
    // 35 is below the record of 40 and is dropped, while 41 further down beats it and replaces it.
    GameStats::SetHighestStackIfNeeded(35);
    EXPECT_EQ(GameStats::GetHighestStack(), 40);
    GameStats::SetHighestStackIfNeeded(41);
    EXPECT_EQ(GameStats::GetHighestStack(), 41);
}

TEST(GameStatsTest, MoneyAddsUpAndStoryHeightIsStoredAsGiven) {
    Testing::TempDir dir;
    Testing::StoredValuesScene scene(dir.Path());
    EXPECT_EQ(GameStats::AppendMoney(1), 1);
    EXPECT_EQ(GameStats::AppendMoney(1), 2);
    EXPECT_EQ(GameStats::AppendMoney(1), 3);
    // AppendMoney returns the new total: 3 - 2 gives 1, and then 1 - 5 gives -4.
    EXPECT_EQ(GameStats::AppendMoney(-2), 1);
    EXPECT_EQ(GameStats::AppendMoney(-5), -4);   // not clamped; the shop checks prices itself
    GameStats::SetStoryStacks(21);
    EXPECT_EQ(GameStats::GetStoryStacks(), 21);
    // Unlike the two records, the story height may go down: 10 replaces 21.
    GameStats::SetStoryStacks(10);
    EXPECT_EQ(GameStats::GetStoryStacks(), 10);

    // After the restart the values must come back from what was saved, the negative total
    // included.
    scene.Restart();
    EXPECT_EQ(GameStats::GetMoney(), -4);
    EXPECT_EQ(GameStats::GetStoryStacks(), 10);
    EXPECT_EQ(scene.Data().GetLong(GameStats::MoneyPref), -4);
    // Values are stored under these names. If one changed, a total saved under the old name would
    // no longer be found and would read as 0.
    EXPECT_STREQ(GameStats::HighscorePref, "highscore");
    EXPECT_STREQ(GameStats::HighestStackPref, "highest_stack");
    EXPECT_STREQ(GameStats::MoneyPref, "money");
    EXPECT_STREQ(GameStats::StoryStacksPref, "story_stacks");
}

TEST(GameStatsTest, WithoutAStoreTheCallFailsClearly) {
    // GameStats finds its store through the running scene, so with none there the call throws and
    // does not pass off a 0 as a stored value.
    Engine::Runtime runtime;   // no container object
    EXPECT_THROW(GameStats::GetMoney(), std::logic_error);
}

TEST(GameStatsTest, AValueThatFailsItsCheckIsResetLoggedAndTheOperationGoesOn) {
    Testing::TempDir dir;
    Testing::StoredValuesScene scene(dir.Path());
    GameStats::SetHightcoreIfNeeded(50);
    GameStats::AppendMoney(9);
    // The values 50 and 9 stay as they are, but their hashes no longer match them, so the next
    // read of each has to fail its check.
    for (auto& record : scene.Data().GetHashedLongs()) record->Hash = "edited";
    // Capture has to start before the next GameStats call, as the error is logged when a value is
    // first read.
    Engine::LogCapture log;
    EXPECT_NO_THROW(GameStats::SetHightcoreIfNeeded(3));
    EXPECT_EQ(GameStats::GetHighscore(), 3);   // reset to 0, then 3 is the better score
    EXPECT_EQ(GameStats::AppendMoney(1), 1);
    // One error for each of the two values. GetHighscore reads the first one again without a new
    // error, so the reset has left it with a hash that passes.
    EXPECT_EQ(log.Count("[DataHelper] Value for '", Engine::LogLevel::Error), 2u);
    scene.Restart();
    EXPECT_EQ(GameStats::GetHighscore(), 3);
    EXPECT_EQ(GameStats::GetMoney(), 1);
}
