// The executable's story climb, played headless by the built-in player
// through the menus (play, then play again on the result menu): runs of
// twelve floors, each ended by a break, then the next run from the last save
// point. Everything a run leaves behind is read back from save.db.
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using Testing::Skyrung;

int Occurrences(const std::string& text, const std::string& part) {
    return static_cast<int>(Testing::Occurrences(text, part));
}

// key → value of every row of a two-column query.
std::map<std::string, int64_t> Rows(const std::filesystem::path& db, const char* sql) {
    std::map<std::string, int64_t> out;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        ADD_FAILURE() << "cannot open " << db;
        return out;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(handle);
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] = sqlite3_column_int64(statement, 1);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return out;
}


} // namespace

TEST(StoryRunTest, AutoplayedRunsSaveTheStoryAtSavePointsAndFillTheLeaderboards) {
    Testing::TempDir dir;
    auto r = Testing::RunChild(Skyrung, {"--headless", "--seed", "7", "--autoplay", "--autoplay-floors", "12", "--frames", "4000",
                                "--data-dir", dir.Path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::stringstream log;
    log << std::ifstream(dir / "skyrung.log").rdbuf();
    // Every run breaks after its twelve floors.
    ASSERT_EQ(Occurrences(log.str(), "ShowResultMenu : score="), 2) << log.str().substr(0, 4000);
    // A run's progress is the story height it reached: 12, then 10 + 12.
    EXPECT_NE(log.str().find("progress=12\n"), std::string::npos);
    EXPECT_NE(log.str().find("progress=22\n"), std::string::npos);

    auto values = Rows(dir / "save.db", "SELECT PrefName, Value FROM HashedLong");
    // The first run saves at floor 10; the second starts there and saves at 21.
    EXPECT_EQ(values["story_stacks"], 21);
    EXPECT_EQ(values["highest_stack"], 22);
    EXPECT_GT(values["highscore"], 12);
    EXPECT_GE(values["money"], 2);   // a coin every tenth floor of the climb
    EXPECT_EQ(values["Achievement10Floors"], 1);

    auto boards = Rows(dir / "save.db", "SELECT LeaderboardId, Score FROM GameServicesLeaderboard");
    EXPECT_EQ(boards["run"], values["highscore"]);
    EXPECT_EQ(boards["story"], 22);
}
