// The local leaderboards and achievement progress, in a real save database.
#include "Library/Data/SqliteDatabase.h"
#include "Platform/AchievementStore.h"
#include "Platform/LeaderboardStore.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Vostrel::Mossgard::Library::Data::SqliteDatabase;
using Vostrel::Skyrung::Platform::AchievementStore;
using Vostrel::Skyrung::Platform::LeaderboardStore;
using Entry = LeaderboardStore::Entry;
using Progress = AchievementStore::Progress;

namespace {

// Runs the leaderboard and achievement stores against a real SQLite file in a temporary folder and
// checks what they answer and what they leave on disk. Each call to Open makes a new connection to
// the same save.db. The tests therefore fill a store inside a block, let it go at the closing
// brace, and build a second store on a fresh connection. What the second one returns must have
// come from the file. Some tests also count or plant rows with raw SQL to pin down the tables
// themselves.
class GameServicesStoresTest : public ::testing::Test {
protected:
    std::shared_ptr<SqliteDatabase> Open() { return std::make_shared<SqliteDatabase>((dir / "save.db").string()); }
    Testing::TempDir dir;
};

} // namespace

// Submit returns true only when the score becomes the new best, so the return values here trace
// the best from nothing to 12 and then to 30.
TEST_F(GameServicesStoresTest, ALeaderboardKeepsTheBestScoreWithTheDateItWasFirstReached) {
    {
        LeaderboardStore boards(Open());
        EXPECT_EQ(boards.Best("run"), std::nullopt);
        EXPECT_TRUE(boards.Submit("run", 12, 1000));
        EXPECT_FALSE(boards.Submit("run", 12, 2000));   // a tie keeps the first date
        EXPECT_FALSE(boards.Submit("run", 5, 3000));
        EXPECT_EQ(boards.Best("run"), (Entry{12, 1000}));
        EXPECT_TRUE(boards.Submit("run", 30, 4000));
        EXPECT_EQ(boards.Best("run"), (Entry{30, 4000}));
        EXPECT_TRUE(boards.Submit("story", -2, 5000));   // the first score is kept whatever it is
        EXPECT_TRUE(boards.Submit("story", 0, 6000));
    }
    // Another connection to the file sees the same, in a table of its own.
    auto db = Open();
    // The connection stays in a local so that the raw count below can run on the one the store
    // uses.
    LeaderboardStore again(db);
    EXPECT_EQ(again.Best("run"), (Entry{30, 4000}));
    EXPECT_EQ(again.Best("story"), (Entry{0, 6000}));
    int rows = 0;
    db->Query("SELECT COUNT(*) AS n FROM \"GameServicesLeaderboard\";", {},
              [&](const auto& row) { rows = static_cast<int>(row.Int64("n")); });
    // Six submissions leave one row for each board, because a better score replaces the row.
    EXPECT_EQ(rows, 2);
}

// Report takes the id, the steps reached, the total and the date, and returns the progress as
// kept. For A it goes 1, still 1 after a report of 0, then min(9, 4) = 4 with the date 300, which
// the later report at 400 does not move. A negative count, as for C, is kept as 0.
TEST_F(GameServicesStoresTest, AchievementStepsOnlyGoUpAndUnlockOnceWithTheFirstDate) {
    {
        AchievementStore achievements(Open());
        EXPECT_EQ(achievements.Get("A"), (Progress{0, std::nullopt}));
        EXPECT_EQ(achievements.Report("A", 1, 4, 100), (Progress{1, std::nullopt}));
        EXPECT_EQ(achievements.Report("A", 0, 4, 200), (Progress{1, std::nullopt}));
        EXPECT_EQ(achievements.Report("A", 9, 4, 300), (Progress{4, 300}));   // capped at the total
        EXPECT_EQ(achievements.Report("A", 4, 4, 400), (Progress{4, 300}));
        EXPECT_EQ(achievements.Report("B", 1, 1, 500), (Progress{1, 500}));
        EXPECT_EQ(achievements.Report("C", -3, 2, 600), (Progress{0, std::nullopt}));
    }
    AchievementStore again(Open());
    EXPECT_EQ(again.Get("A"), (Progress{4, 300}));
    EXPECT_EQ(again.Get("B"), (Progress{1, 500}));
    EXPECT_EQ(again.Get("C"), (Progress{0, std::nullopt}));
}

TEST_F(GameServicesStoresTest, ALeaderboardKeepsItsTenBestScoresInOrderAcrossReopening) {
    {
        LeaderboardStore boards(Open());
        EXPECT_TRUE(boards.Top("run").empty());
        // Twelve runs: 1, 2, ... 12 floors, a tie with the fifth and one below every place.
        for (int64_t n = 1; n <= 12; ++n) boards.Submit("run", n, n * 100);
        boards.Submit("run", 8, 5000);
        boards.Submit("run", 1, 6000);
        boards.Submit("story", 40, 7000);
    }
    auto db = Open();
    LeaderboardStore again(db);
    auto top = again.Top("run");
    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(top.size(), LeaderboardStore::TopCount);
    EXPECT_EQ(top.front(), (Entry{12, 1200}));
    // The tie comes after the score it equals.
    EXPECT_EQ(top[4], (Entry{8, 800}));
    EXPECT_EQ(top[5], (Entry{8, 5000}));
    EXPECT_EQ(top.back(), (Entry{4, 400}));
    EXPECT_EQ(again.Best("run"), (Entry{12, 1200}));
    EXPECT_EQ(again.Top("story"), (std::vector<Entry>{{40, 7000}}));
    int rows = 0;
    db->Query("SELECT COUNT(*) AS n FROM \"GameServicesLeaderboardTop\";", {},
              [&](const auto& row) { rows = static_cast<int>(row.Int64("n")); });
    // Ten places for run and one for story.
    EXPECT_EQ(rows, 11);
}

TEST_F(GameServicesStoresTest, ABestFromBeforeTheTenWereKeptStartsTheTenAndDamagedPlacesAreLeftOut) {
    {
        // Builds a save that has only the table of bests, with a single row, before a store ever
        // opens it.
        auto db = Open();
        db->Execute("CREATE TABLE \"GameServicesLeaderboard\" (\"LeaderboardId\" varchar(140) PRIMARY KEY NOT NULL, "
                    "\"Score\" bigint NOT NULL, \"Date\" bigint NOT NULL);");
        db->Execute("INSERT INTO \"GameServicesLeaderboard\" VALUES ('run', 42, 9);");
    }
    {
        LeaderboardStore boards(Open());
        EXPECT_EQ(boards.Top("run"), (std::vector<Entry>{{42, 9}}));
        boards.Submit("run", 50, 10);
        EXPECT_EQ(boards.Top("run"), (std::vector<Entry>{{50, 10}, {42, 9}}));
    }
    // A place outside one to ten (edited by hand) is not shown.
    Open()->Execute("INSERT INTO \"GameServicesLeaderboardTop\" VALUES ('run#11', 'run', 11, 99, 1), "
                    "('run#0', 'run', 0, 98, 1);");
    // The planted scores 99 and 98 would both lead the list if their places, 11 and 0, were
    // accepted.
    LeaderboardStore again(Open());
    EXPECT_EQ(again.Top("run"), (std::vector<Entry>{{50, 10}, {42, 9}}));
}
