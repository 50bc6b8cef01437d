// The settings, the sound switch and the game services screens as a player
// meets them, headless through `press`, `key` and `ui`: what the switches
// show, what is stored after a restart, the texts in Russian at once, and the
// services screens in both languages from a save with achievements unlocked,
// under way and locked.
#include "EndToEnd/WidgetList.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Testing::FindWidget;
using Testing::Skyrung;

// A dump that is not valid JSON makes parse throw, which gtest reports as a failure of the running
// test.
nlohmann::json SettingsWidgets(const Testing::TempDir& dir, const std::string& name) {
    return nlohmann::json::parse(Testing::ReadAll(dir / name));
}

// Runs the game headless on `dir`/data with the script `lines` (each "TIME COMMAND", `@` for the folder).
Testing::ChildResult SettingsPlay(const Testing::TempDir& dir, const std::vector<std::string>& lines,
                          std::vector<std::string> extra = {}, const char* seed = "3") {
    // Opening the file empties it, so a second call on the same `dir` replaces the earlier script
    // while the data folder keeps what the earlier run stored. That is how the tests make a
    // restart.
    std::ofstream script(dir / "script.txt");
    for (auto line : lines) {
        // `line` is a copy, so the caller's list stays as it was. With the folder /tmp/x, "1.5 ui
        // @first.json" becomes "1.5 ui /tmp/x/first.json".
        for (size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, dir.Path().string() + "/");
        script << line << "\n";
    }
    // The stream lives until the function returns, so without this close the child could read a
    // script whose last lines are still in the buffer.
    script.close();
    // The store lies in its own subfolder, apart from the script and the dumps that the `@` paths
    // put beside it.
    std::vector<std::string> args{"--headless", "--seed", seed, "--data-dir", (dir / "data").string(), "--script",
                                  (dir / "script.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Testing::RunChild(Skyrung, args, 120);
}

// A missing widget, or one that is no switch, is a failure in itself. Returning false alone would
// let an EXPECT_FALSE on a widget that is gone pass unnoticed.
bool SettingsChecked(const nlohmann::json& widgets, const std::string& name) {
    const auto* w = FindWidget(widgets, name);
    if (!w || !w->contains("checked")) {
        ADD_FAILURE() << name << " shows no switch";
        return false;
    }
    return (*w)["checked"].get<bool>();
}

// A missing widget gives a text that no caller expects, so the comparison fails with a readable
// message instead of following a null pointer.
std::string SettingsTextOf(const nlohmann::json& widgets, const std::string& name) {
    const auto* w = FindWidget(widgets, name);
    return w ? (*w)["text"].get<std::string>() : "<not shown>";
}

// The rows of a services screen share one name, so a search by name cannot tell them apart. The
// texts are collected in the order of the dump, which the tests compare with the order on the
// screen.
std::vector<std::string> SettingsItems(const nlohmann::json& widgets) {
    std::vector<std::string> out;
    for (const auto& w : widgets)
        if (w["name"] == "services.item") out.push_back(w["text"]);
    return out;
}

// Read after the child has ended, so this shows what was really stored and not what a menu
// displayed.
nlohmann::json SettingsPreferences(const Testing::TempDir& dir) {
    return nlohmann::json::parse(Testing::ReadAll(dir / "data" / "preferences.json"));
}

// Two runs on one data folder: the first changes the settings and dumps the widgets between the
// presses, the second has to find the choices again from the stored preferences alone.
TEST(SettingsSessionTest, TheSettingsChangeAtOnceAndAreStillThereAfterARestart) {
    Testing::TempDir dir;
    // An ofstream creates a file but no folder, so the data folder must exist before the
    // preferences are written into it.
    std::filesystem::create_directories(dir / "data");
    // Sound starts off, so that the script turns it on.
    std::ofstream(dir / "data" / "preferences.json") << R"({"SoundPlayer_enabled": 0, "LocaleHelper_key": "en"})";
    // A dump follows the presses it is to show by at least a tenth of a second. The language is
    // pressed twice, to Russian and back to English, while the four switches are pressed once, so
    // in changed.json each of them must be the reverse of first.json.
    auto r = SettingsPlay(dir, {"1 press main.settings", "1.5 ui @first.json", "1.6 press settings.music",
                        "1.8 press settings.sound", "2 press settings.language", "2.2 ui @russian.json",
                        "2.3 screenshot @settings_ru.png", "2.5 press settings.language", "2.7 ui @english.json",
                        "3 press settings.shake", "3.1 press settings.fullscreen", "3.2 ui @changed.json", "3.5 press settings.back", "4 ui @main.json",
                        "4.5 quit"});
    ASSERT_EQ(r.status, 0) << r.err;

    auto first = SettingsWidgets(dir, "first.json");
    for (const char* name : {"settings.music", "settings.sound", "settings.language", "settings.fullscreen",
                             "settings.shake", "settings.back"}) {
        const auto* w = FindWidget(first, name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE((*w)["interactable"].get<bool>()) << name;
        EXPECT_LE((*w)["y"].get<double>() + (*w)["h"].get<double>(), 740.0) << name;   // above the banner
    }
    // The preferences written above hold just the sound and the language. Music and shake on, and
    // fullscreen off, are therefore what the game shows when nothing is stored.
    EXPECT_TRUE(SettingsChecked(first, "settings.music"));
    EXPECT_FALSE(SettingsChecked(first, "settings.sound"));
    EXPECT_TRUE(SettingsChecked(first, "settings.shake"));
    EXPECT_FALSE(SettingsChecked(first, "settings.fullscreen"));
    EXPECT_FALSE(FindWidget(first, "settings.back")->contains("checked"));   // a button, not a switch
    EXPECT_EQ(SettingsTextOf(first, "settings.language"), "English");

    // Every text changes at once: the settings' own and those of the menus behind.
    auto russian = SettingsWidgets(dir, "russian.json");
    // The language button carries the name of the language now in use, written in that language.
    EXPECT_EQ(SettingsTextOf(russian, "settings.language"), "Русский");
    EXPECT_EQ(SettingsTextOf(russian, "settings.back"), "Назад");
    EXPECT_EQ(SettingsTextOf(SettingsWidgets(dir, "english.json"), "settings.back"), "Back");

    auto changed = SettingsWidgets(dir, "changed.json");
    EXPECT_FALSE(SettingsChecked(changed, "settings.music"));
    EXPECT_TRUE(SettingsChecked(changed, "settings.sound"));
    EXPECT_FALSE(SettingsChecked(changed, "settings.shake"));
    EXPECT_TRUE(SettingsChecked(changed, "settings.fullscreen"));   // headless, only remembered for the run
    // Back on the main menu, whose switch is on while either plays.
    auto main = SettingsWidgets(dir, "main.json");
    ASSERT_NE(FindWidget(main, "main.play"), nullptr);
    // Music is off and sound is on at this point, so one of the two is enough to show the switch
    // as on.
    EXPECT_TRUE(SettingsChecked(main, "main.sound"));

    // The switches are stored as the numbers 0 and 1. A JSON true would not compare equal to 1
    // here, so the stored type is checked as well. The second press on the language brought the
    // key back to "en".
    auto prefs = SettingsPreferences(dir);
    EXPECT_EQ(prefs["MusicPlayer_enabled"], 0);
    EXPECT_EQ(prefs["SoundPlayer_enabled"], 1);
    EXPECT_EQ(prefs["ScreenShake_enabled"], 0);
    EXPECT_EQ(prefs["LocaleHelper_key"], "en");

    // After a restart the settings show what was chosen, and the back key closes them.
    r = SettingsPlay(dir, {"1 press main.settings", "1.5 ui @again.json", "2 key back", "2.5 ui @back.json", "3 quit"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto again = SettingsWidgets(dir, "again.json");
    EXPECT_FALSE(SettingsChecked(again, "settings.music"));
    EXPECT_TRUE(SettingsChecked(again, "settings.sound"));
    EXPECT_FALSE(SettingsChecked(again, "settings.shake"));
    auto back = SettingsWidgets(dir, "back.json");
    // The settings' widgets must be gone and the main menu's present: the back key closed the
    // settings without quitting the game.
    EXPECT_EQ(FindWidget(back, "settings.back"), nullptr);
    EXPECT_NE(FindWidget(back, "main.settings"), nullptr);
}

TEST(SettingsSessionTest, TheMainMenusSwitchFollowsTheSoundKey) {
    Testing::TempDir dir;
    // Nothing is stored beforehand, so on.json shows the state of a new player. The key then turns
    // the sound off and the press on the menu's switch turns it on again, with a dump after each
    // step.
    auto r = SettingsPlay(dir, {"1 ui @on.json", "1.2 key m", "1.5 ui @off.json", "1.7 press main.sound", "2 ui @again.json",
                        "2.1 quit"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(SettingsChecked(SettingsWidgets(dir, "on.json"), "main.sound"));
    EXPECT_FALSE(SettingsChecked(SettingsWidgets(dir, "off.json"), "main.sound"));
    EXPECT_TRUE(SettingsChecked(SettingsWidgets(dir, "again.json"), "main.sound"));
    auto prefs = SettingsPreferences(dir);
    // The one switch on the main menu stands for both settings, so after the last press both must
    // be stored as on.
    EXPECT_EQ(prefs["MusicPlayer_enabled"], 1);
    EXPECT_EQ(prefs["SoundPlayer_enabled"], 1);
}

// A save with two achievements unlocked, the score ones under way (a best score
// of 23) and three runs on each leaderboard.
void SettingsWriteSave(const Testing::TempDir& dir) {
    // GameServicesLeaderboard holds one best row for each board, and GameServicesLeaderboardTop
    // the places: 23, 21 and 17 for "run" and a single 35 for "story". The services test expects
    // exactly these rows, so a change here needs the same change in its cases.
    const std::string snapshot = R"({"TimeTicks":1,"HashedLongs":[
        {"PrefName":"highscore","Value":23,"Hash":"1b539bd00d7e6ddbd7733d0b610e4496"}],"HashedStrings":[],
      "Tables":{"GameServicesLeaderboard":[{"LeaderboardId":"run","Score":23,"Date":639342614526258217},
                                           {"LeaderboardId":"story","Score":35,"Date":639342614526258217}],
                "GameServicesLeaderboardTop":[
                  {"EntryId":"run#1","LeaderboardId":"run","Place":1,"Score":23,"Date":639342614526258217},
                  {"EntryId":"run#2","LeaderboardId":"run","Place":2,"Score":21,"Date":639342614221758202},
                  {"EntryId":"run#3","LeaderboardId":"run","Place":3,"Score":17,"Date":639342613918758186},
                  {"EntryId":"story#1","LeaderboardId":"story","Place":1,"Score":35,"Date":639342614526258217}],
                "GameServicesAchievement":[{"AchievementId":"AchievementHell","Steps":1,"Unlocked":639342613918758186},
                  {"AchievementId":"Achievement10Floors","Steps":1,"Unlocked":639342613918758186}]}})";
    std::ofstream(dir / "in.json") << snapshot;
    // Imports into the folder that SettingsPlay uses, so it has to run before the session that is
    // to show this save.
    auto r = Testing::RunChild(Skyrung, {"--data-dir", (dir / "data").string(), "--import-save", (dir / "in.json").string()});
    // ASSERT_EQ needs a function that returns void, and it leaves this helper, not the test that
    // called it.
    ASSERT_EQ(r.status, 0) << r.err;
}

TEST(SettingsSessionTest, TheServicesScreensSpeakThePlayersLanguageInTheGamesOwnWords) {
    struct Case {
        const char* lang;
        std::vector<std::string> firstItems;
        std::vector<std::string> runs;
        const char* climbs;
    };
    // The numbers come from the imported save, in the order of the places; just the words around
    // them depend on the language.
    const Case cases[] = {
        {"en", {"10 in one run", "25 in one run", "50 in one run"}, {"23 points", "21 points", "17 points"},
         "35 floors"},
        {"ru", {"10 за забег", "25 за забег", "50 за забег"}, {"Очков: 23", "Очков: 21", "Очков: 17"},
         "Этажей: 35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        Testing::TempDir dir;
        SettingsWriteSave(dir);
        // services.next serves both screens: on the achievements it turns to the second page, on
        // the leaderboards it goes from the runs to the climbs. The achievements are closed by
        // their button and the leaderboards by the back key, so both ways out are tried.
        auto r = SettingsPlay(dir,
                      {"1 press main.achievements", "1.5 ui @achievements.json", "1.6 screenshot @achievements.png",
                       "1.7 press services.next", "2 ui @achievements_2.json", "2.1 press services.close",
                       "2.5 press main.leaderboards", "3 ui @runs.json", "3.1 screenshot @leaderboards.png",
                       "3.2 press services.next", "3.5 ui @climbs.json", "3.6 key back", "4 ui @main.json", "4.1 quit"},
                      {"--lang", c.lang});
        ASSERT_EQ(r.status, 0) << r.err;
        auto achievements = SettingsWidgets(dir, "achievements.json");
        auto items = SettingsItems(achievements);
        // A full page has seven rows. This must stop the test on failure, since the next line
        // takes the first three without looking at the size.
        ASSERT_EQ(items.size(), 7u);
        EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 3), c.firstItems);
        ASSERT_NE(FindWidget(achievements, "services.close"), nullptr);
        // On the first page the button for going back is still listed, but it cannot be pressed.
        EXPECT_FALSE((*FindWidget(achievements, "services.previous"))["interactable"].get<bool>());
        EXPECT_TRUE((*FindWidget(achievements, "services.next"))["interactable"].get<bool>());
        // The next page goes on with the worlds by the names the game shows.
        auto second = SettingsItems(SettingsWidgets(dir, "achievements_2.json"));
        ASSERT_EQ(second.size(), 7u);
        EXPECT_EQ(second[0], std::string(c.lang) == "en" ? "Hell" : "Пекло");
        EXPECT_EQ(second[1], std::string(c.lang) == "en" ? "The Mine" : "Шахта");

        // The whole lists are compared, so an extra, missing or misplaced row fails too.
        EXPECT_EQ(SettingsItems(SettingsWidgets(dir, "runs.json")), c.runs);
        EXPECT_EQ(SettingsItems(SettingsWidgets(dir, "climbs.json")), std::vector<std::string>{c.climbs});
        // The back key closes the screen; the main menu is there again.
        EXPECT_NE(FindWidget(SettingsWidgets(dir, "main.json"), "main.play"), nullptr);
        EXPECT_EQ(FindWidget(SettingsWidgets(dir, "main.json"), "services.close"), nullptr);
    }
}

// A card is visible for a short while and the moment depends on the run, so the test takes many
// dumps and examines those that contain one. The fixed seed and the built-in player stand in for a
// person's input.
TEST(SettingsSessionTest, AnAchievementEarnedDuringARunShowsItsCardUnderThePanel) {
    Testing::TempDir dir;
    std::vector<std::string> lines;
    // 101 dumps, a tenth of a second apart, from 14.0 to 24.0 seconds; the quit at 24.5 comes
    // after the last of them.
    for (int i = 0; i <= 100; ++i) lines.push_back(std::to_string(14 + i * 0.1) + " ui @u" + std::to_string(i) + ".json");
    lines.push_back("24.5 quit");
    auto r = SettingsPlay(dir, lines, {"--autoplay", "--autoplay-floors", "40"}, "7");
    ASSERT_EQ(r.status, 0) << r.err;
    int shown = 0;
    std::vector<std::string> texts;
    for (int i = 0; i <= 100; ++i) {
        auto widgets = SettingsWidgets(dir, "u" + std::to_string(i) + ".json");
        const auto* toast = FindWidget(widgets, "achievement.toast");
        // Dumps without a card are normal: before the first one and after the last.
        if (!toast) continue;
        ++shown;
        std::string text = SettingsTextOf(widgets, "achievement.toast");
        // Adds a text when it differs from the one before, so a card seen in twenty dumps in a row
        // is listed once.
        if (texts.empty() || texts.back() != text) texts.push_back(text);
        // Under the panel's score and height and a world's name, above the middle of the view
        // where the character stands.
        const auto* progress = FindWidget(widgets, "panel.progress");
        ASSERT_NE(progress, nullptr);
        EXPECT_GE((*toast)["y"].get<double>(), (*progress)["y"].get<double>() + (*progress)["h"].get<double>());
        // Notices that start at 300 or lower are left out, because the card has to clear just
        // those near the top of the view.
        for (const auto& w : widgets)
            if (w["name"] == "panel.notice" && w["y"].get<double>() < 300) {
                EXPECT_GE((*toast)["y"].get<double>(), w["y"].get<double>() + w["h"].get<double>());
            }
        EXPECT_LE((*toast)["y"].get<double>() + (*toast)["h"].get<double>(), 320.0);
    }
    // About two seconds a card, one after the other.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Achievement unlocked: 10 in one run");
    // At ten dumps a second, 18 dumps with a card come to about 1.8 seconds, which leaves a little
    // room below the two seconds of a single card.
    EXPECT_GE(shown, 18);
}

} // namespace
