// A whole session through the menus, played headless by the script
// tests/EndToEnd/scripts/session.txt through `press`, in English and in
// Russian: every menu comes up when the script expects it, lists its named
// widgets, and the back key on the main menu quits with exit status 0 after
// the saves are written. A press on a widget that is not there stops the run
// with exit status 3, naming the script line and the widget.
#include "EndToEnd/WidgetList.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using Testing::FindWidget;

using Testing::Skyrung;


// The committed script with its output files placed in `dir`.
std::filesystem::path SessionScriptIn(const Testing::TempDir& dir) {
    return Testing::ScriptWithFilesIn(Testing::SourceDir() / "tests/EndToEnd/scripts/session.txt", dir, "session.txt");
}

nlohmann::json Widgets(const Testing::TempDir& dir, const std::string& name) {
    return nlohmann::json::parse(Testing::ReadAll(dir / name));
}


int64_t StoredLong(const std::filesystem::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    int64_t value = -999;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT Value FROM HashedLong WHERE PrefName = ?", -1, &statement, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return value;
}

} // namespace

TEST(MenusSessionTest, AWholeSessionThroughPressRunsHeadlessInEnglishAndRussian) {
    for (const char* locale : {"en", "ru"}) {
        Testing::TempDir dir;
        std::ofstream(dir / "preferences.json") << "{\"LocaleHelper_key\": \"" << locale << "\"}";
        auto r = Testing::RunChild(Skyrung, {"--headless", "--seed", "7", "--data-dir", dir.Path().string(), "--script",
                                             SessionScriptIn(dir).string()});
        ASSERT_EQ(r.status, 0) << locale << "\n" << r.err;
        for (const char* shot : {"main_menu.png", "panel.png", "result_locked.png", "result.png", "panel_again.png",
                                 "pause.png", "main_menu_again.png"})
            EXPECT_TRUE(std::filesystem::exists(dir / shot)) << shot;

        auto main = Widgets(dir, "main_menu.json");
        for (const char* name : {"main.play", "main.shop", "main.leaderboards", "main.achievements", "main.sound",
                                 "main.highscore", "main.progress", "main.money"}) {
            const auto* w = FindWidget(main, name);
            ASSERT_NE(w, nullptr) << name;
            // Above the banner's 60 pixels at the bottom of the view.
            EXPECT_LE((*w)["y"].get<double>() + (*w)["h"].get<double>(), 740.0) << name;
        }
        // The game ships without social pages, so without their buttons.
        EXPECT_EQ(FindWidget(main, "main.social_1"), nullptr);
        EXPECT_EQ(FindWidget(main, "main.social_2"), nullptr);
        // The banner's band is the bottom 60 pixels, under no menu's widget.
        ASSERT_NE(FindWidget(main, "banner"), nullptr);
        EXPECT_GE((*FindWidget(main, "banner"))["y"].get<double>(), 740.0 - 0.5);
        EXPECT_EQ((*FindWidget(main, "main.money"))["text"], "0");
        EXPECT_EQ((*FindWidget(main, "main.highscore"))["text"], std::string(locale) == "en" ? "Best: 0" : "Рекорд: 0");
        EXPECT_TRUE((*FindWidget(main, "main.play"))["interactable"].get<bool>());

        auto panel = Widgets(dir, "panel.json");
        for (const char* name : {"panel.pause", "panel.score", "panel.progress", "panel.money"})
            EXPECT_NE(FindWidget(panel, name), nullptr) << name;
        EXPECT_EQ(FindWidget(panel, "main.play"), nullptr);

        auto locked = Widgets(dir, "result_locked.json");
        ASSERT_NE(FindWidget(locked, "result.restart"), nullptr);
        EXPECT_FALSE((*FindWidget(locked, "result.restart"))["interactable"].get<bool>());
        EXPECT_TRUE((*FindWidget(locked, "result.exit"))["interactable"].get<bool>());
        EXPECT_NE(FindWidget(locked, "result.countdown"), nullptr);
        EXPECT_EQ(FindWidget(locked, "result.new_best"), nullptr);   // a score of 0 beats nothing
        auto unlocked = Widgets(dir, "result_unlocked.json");
        EXPECT_TRUE((*FindWidget(unlocked, "result.restart"))["interactable"].get<bool>());
        EXPECT_EQ(FindWidget(unlocked, "result.countdown"), nullptr);

        auto pause = Widgets(dir, "pause.json");
        for (const char* name : {"pause.resume", "pause.exit", "pause.score", "pause.progress"})
            EXPECT_NE(FindWidget(pause, name), nullptr) << name;
        EXPECT_NE(FindWidget(Widgets(dir, "main_menu_again.json"), "main.play"), nullptr);

        // Quitting wrote the queued saves: two runs started, one result counted by the rate prompt.
        auto log = Testing::ReadAll(dir / "skyrung.log");
        EXPECT_NE(log.find("[MainMenuController] OnBackKey : quit"), std::string::npos);
        EXPECT_EQ(StoredLong(dir / "save.db", "start_count_"), 1);
        EXPECT_EQ(StoredLong(dir / "save.db", "ResultMenuController.rate_counter"), 1);
    }
}

TEST(MenusSessionTest, APressOnAWidgetThatIsNotThereStopsTheRunWithStatusThree) {
    Testing::TempDir dir;
    std::ofstream(dir / "s.txt") << "1 press main.play\n2 press pause.resume\n9 quit\n";
    auto r = Testing::RunChild(Skyrung, {"--headless", "--data-dir", dir.Path().string(), "--script",
                                         (dir / "s.txt").string()});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("script line 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("'pause.resume'"), std::string::npos) << r.err;
}
