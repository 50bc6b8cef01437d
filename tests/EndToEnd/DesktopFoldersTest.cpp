// The desktop's folders of an installed game: preferences in the config
// folder, the log in the state folder, the saves in the data folder; the
// preferences of an older data folder moved over once, losing nothing when a
// start is stopped half way.
#include "Content/Launcher/DesktopFolders.h"
#include "Content/Launcher/EngineSetup.h"
#include "App/AppLinks.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

using Vostrel::Skyrung::Content::DesktopFolders;

namespace {

// The desktop's folder variables, pointed into one temporary folder for a test.
class ScopedDesktopEnv {
public:
    // HOME is redirected along with the XDG variables, so a path derived from it also stays under
    // the root. The folders are only named here, not created, which lets tests check whether the
    // game made them.
    explicit ScopedDesktopEnv(const std::filesystem::path& root) {
        Set("HOME", (root / "home").c_str());
        Set("XDG_DATA_HOME", (root / "data").c_str());
        Set("XDG_CONFIG_HOME", (root / "config").c_str());
        Set("XDG_STATE_HOME", (root / "state").c_str());
        Set("XDG_CACHE_HOME", (root / "cache").c_str());
    }
    void Set(const char* name, const char* value) {
        // Only the first Set of a name records the old value. A second one would otherwise store
        // the test's own value as the original and restore that.
        if (!_saved.count(name)) {
            const char* old = std::getenv(name);
            // nullopt records that the variable was unset, which differs from being set to an
            // empty string. The text is copied before setenv can invalidate the pointer.
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name, value, 1);
    }
    // Runs on early returns from a failed ASSERT as well, so the next test in this process sees
    // the environment it would have seen anyway.
    ~ScopedDesktopEnv() {
        for (auto& [name, value] : _saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    // Variable name to its value before the first Set, with nullopt for one that must be unset
    // again.
    std::map<std::string, std::optional<std::string>> _saved;
};

// An output stream does not create folders, so the parents are made first. The stream is a
// temporary that closes at the end of its statement, so the text is on file before a child process
// or a read looks for it.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Shared by the tests below, some of which compare it byte for byte and some as parsed JSON. The
// "ru" locale is deliberately visible from outside: the game's log names the language it loads.
const std::string OldSettings =
    R"({"LocaleHelper_key": "ru", "MusicPlayer_enabled": 0, "SoundPlayer_enabled": 0, "ScreenShake_enabled": 0,
 "Window_place": "40 60 450 600 0"})";

} // namespace

// Goes through a real start of the game, with no --data-dir, so that the folders come from the
// environment. The old preferences must be in place before the child starts.
TEST(DesktopFoldersTest, AnOldDataFolderStartsWithEverySettingKeptAndEachFileInItsFolder) {
    Testing::TempDir root;
    WriteText(root / "data/skyrung/preferences.json", OldSettings);
    ScopedDesktopEnv env(root.Path());
    std::ofstream(root / "quit.txt") << "1 quit\n";
    auto r = Testing::RunChild(Testing::Skyrung, {"--headless", "--seed", "2", "--script", (root / "quit.txt").string()});
    ASSERT_EQ(r.status, 0) << r.err;

    // The preferences moved: every old setting is in the config folder, the data folder has none.
    EXPECT_FALSE(std::filesystem::exists(root / "data/skyrung/preferences.json"));
    // Compared as JSON and not as text, because the game has run since the move and may have
    // written the file again in another layout.
    auto moved = nlohmann::json::parse(Testing::ReadAll(root / "config/skyrung/preferences.json"));
    const auto old = nlohmann::json::parse(OldSettings);
    // Only the old keys are looked up, so keys added by the game do no harm. A lost key reads as
    // null, which equals none of the old values.
    for (auto& [key, value] : old.items()) EXPECT_EQ(moved[key], value) << key;
    // The game read them there (the texts are Russian), and logged in the state folder.
    std::string log = Testing::ReadAll(root / "state/skyrung/skyrung.log");
    EXPECT_NE(log.find("[TextHelper] load: ru"), std::string::npos) << log;
    EXPECT_NE(log.find("the preferences moved"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(root / "data/skyrung/skyrung.log"));
    // The saves are not part of the move: they belong in the data folder, next to where the old
    // preferences were.
    EXPECT_TRUE(std::filesystem::exists(root / "data/skyrung/save.db"));

    // The next start finds them in the config folder alone and moves nothing.
    auto again = Testing::RunChild(Testing::Skyrung, {"--headless", "--frames", "2"});
    ASSERT_EQ(again.status, 0) << again.err;
    // Both starts share this log, so the count must stay at one. Two would mean that the second
    // start moved the preferences again, and none that it had wiped the first start's lines.
    EXPECT_EQ(Testing::Occurrences(Testing::ReadAll(root / "state/skyrung/skyrung.log"), "the preferences moved"), 1u);
}

// Exporting takes a different route from playing, yet must pick the same log folder. The error
// output must not mention the log file either, so a log that could not be opened would show up
// here.
TEST(DesktopFoldersTest, TheSaveToolsLogInTheStateFolderToo) {
    Testing::TempDir root;
    ScopedDesktopEnv env(root.Path());
    auto r = Testing::RunChild(Testing::Skyrung, {"--export-save", (root / "out.json").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("log file"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "out.json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "state/skyrung/skyrung.log"));
    EXPECT_FALSE(std::filesystem::exists(root / "data/skyrung/skyrung.log"));
}

// Calls DesktopFolders directly, without a child process, so that each half-finished state can be
// laid out by hand before the move is run once over it.
TEST(DesktopFoldersTest, AMoveStoppedAtAnyPointLosesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> inConfig;   // what an earlier, stopped start left in the config folder
        const char* leftover;                  // a temporary file it left there
        bool keptAside;                        // the old file is kept under another name
    };
    // With nothing or only a half-written temporary file in the config folder, the old file is
    // moved in whole. If the config folder already holds the same text, only the old file's
    // removal is left to do. If it holds other settings, those win: "en" stays in force and the
    // "ru" file is kept aside in the data folder.
    const Case cases[] = {
        {"nothing moved yet", std::nullopt, nullptr, false},
        {"stopped while copying", std::nullopt, "preferences.json.tmp-1", false},
        {"stopped before removing the old file", OldSettings, nullptr, false},
        {"the config folder holds other settings", std::string(R"({"LocaleHelper_key": "en"})"), nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TempDir root;
        ScopedDesktopEnv env(root.Path());
        // Must come after the environment is redirected, or the files written below could land in
        // the user's real folders.
        Engine::Paths paths("skyrung");
        WriteText(paths.DataDir() / "preferences.json", OldSettings);
        if (c.inConfig) WriteText(paths.ConfigDir() / "preferences.json", *c.inConfig);
        if (c.leftover) WriteText(paths.ConfigDir() / c.leftover, "{\"half");
        DesktopFolders::Make(paths);
        // The returned folder is the one whose preferences are to be used from now on.
        EXPECT_EQ(DesktopFolders::MoveOldPreferences(paths), paths.ConfigDir());
        EXPECT_FALSE(std::filesystem::exists(paths.DataDir() / "preferences.json"));
        // Settings already in the config folder are never overwritten. Without any, the old text
        // must arrive byte for byte.
        EXPECT_EQ(Testing::ReadAll(paths.ConfigDir() / "preferences.json"), c.inConfig ? *c.inConfig : OldSettings);
        size_t aside = 0;
        for (auto& e : std::filesystem::directory_iterator(paths.DataDir())) {
            // A prefix test: rfind from position 0 matches only at the start of the name. What
            // follows "moved-" is left open.
            if (e.path().filename().string().rfind("preferences.json.moved-", 0) == 0) {
                ++aside;
                EXPECT_EQ(Testing::ReadAll(e.path()), OldSettings);
            }
        }
        // Checks both directions: differing settings leave exactly one copy, and the other cases
        // must not litter the data folder.
        EXPECT_EQ(aside, c.keptAside ? 1u : 0u);
    }
}

TEST(DesktopFoldersTest, AConfigFolderThatCannotBeWrittenLeavesThePreferencesWhereTheyAre) {
    Testing::TempDir root;
    ScopedDesktopEnv env(root.Path());
    // A file where the config folder's parent belongs: nothing can be made in it.
    WriteText(root / "config", "not a folder");
    Engine::Paths paths("skyrung");
    WriteText(paths.DataDir() / "preferences.json", OldSettings);
    // Make reports the failure by throwing, but the move is still called afterwards and must cope
    // with a config folder that does not exist.
    EXPECT_THROW(DesktopFolders::Make(paths), std::runtime_error);
    // Falls back to the data folder instead of throwing, so the game can go on reading the old
    // settings from there.
    EXPECT_EQ(DesktopFolders::MoveOldPreferences(paths), paths.DataDir());
    EXPECT_EQ(Testing::ReadAll(paths.DataDir() / "preferences.json"), OldSettings);
}

// The option overrides the desktop's folders altogether. The variables still point to config and
// state under the root, so if either folder appears, something ignored the option.
TEST(DesktopFoldersTest, TheDataDirOptionKeepsThePreferencesAndTheLogInItsFolder) {
    Testing::TempDir root;
    ScopedDesktopEnv env(root.Path());
    WriteText(root / "mine/preferences.json", OldSettings);
    auto r = Testing::RunChild(Testing::Skyrung, {"--headless", "--frames", "2", "--data-dir", (root / "mine").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // One key is enough to show that the file stayed and kept its content, and parsing allows for
    // the game having written it again.
    EXPECT_EQ(nlohmann::json::parse(Testing::ReadAll(root / "mine/preferences.json"))["LocaleHelper_key"], "ru");
    EXPECT_TRUE(std::filesystem::exists(root / "mine/skyrung.log"));
    EXPECT_FALSE(std::filesystem::exists(root / "config"));
    EXPECT_FALSE(std::filesystem::exists(root / "state"));
}

// Compares the compiled constants with the packaging files, so a change of id in one place alone
// fails here. The id is also part of both file names, and a file not renamed along with it is not
// found.
TEST(DesktopFoldersTest, TheWindowClassTheDesktopEntryAndTheSoftwareCentrePageShareTheMetainfosId) {
    const std::string id = Vostrel::Skyrung::Content::EngineSetup::DesktopId;
    const auto packaging = Testing::SourceDir() / "packaging";
    EXPECT_NE(Testing::ReadAll(packaging / (id + ".metainfo.xml")).find("<id>" + id + "</id>"), std::string::npos);
    // The line breaks on both sides demand the whole line, so a longer id that merely begins with
    // this one does not match.
    EXPECT_NE(Testing::ReadAll(packaging / (id + ".desktop")).find("\nStartupWMClass=" + id + "\n"), std::string::npos);
    EXPECT_EQ(std::string(Vostrel::Skyrung::App::AppLinks::SoftwareCentrePage), "appstream:" + id);
    EXPECT_TRUE(std::filesystem::is_regular_file(Testing::SourceDir() / "assets" /
                                                 Vostrel::Skyrung::Content::EngineSetup::IconAsset));
}
