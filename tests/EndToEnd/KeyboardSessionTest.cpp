// Whole sessions played with the keyboard alone and with a gamepad alone
// (scripted keys, no taps), the language of a run, and the asset folder.
#include "EndToEnd/WidgetList.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using Testing::RunChild;

namespace {

using Testing::Skyrung;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}


size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A session: the first key presses play on the main menu (the focus starts
// there), the next jumps, then pause, a frozen moment (two screenshots half a
// second apart), resume on the pause menu (the focus starts there), the back
// key's pause and resume, more jumps, the sound switch three times, and a run
// that ends by itself.
std::string Session(const Testing::TempDir& dir, const std::string& device) {
    const bool pad = device == "pad";
    auto k = [&](const char* key, const char* button) { return std::string(pad ? "pad " : "key ") + (pad ? button : key); };
    std::ostringstream s;
    s << "1 " << k("space", "a") << "\n"
      << "2.5 " << k("space", "a") << "\n"
      << "3 " << k("p", "start") << "\n"
      << "3.5 screenshot " << (dir / "frozen1.png").string() << "\n"
      << "4 screenshot " << (dir / "frozen2.png").string() << "\n"
      << "4.5 " << k("enter", "a") << "\n"
      << "5 " << k("escape", "b") << "\n"
      << "5.5 " << k("space", "a") << "\n"
      << "6 " << k("w", "a") << "\n"
      << "6.5 " << k("up", "a") << "\n";
    if (!pad) s << "7 key m\n7.5 key m\n8 key m\n";
    s << "30 quit\n";
    return s.str();
}

TEST(KeyboardSessionTest, AWholeSessionPlaysWithTheKeyboardAloneAndWithAGamepadAlone) {
    for (const std::string device : {"keyboard", "pad"}) {
        SCOPED_TRACE(device);
        Testing::TempDir dir;
        std::ofstream(dir / "session.txt") << Session(dir, device);
        auto r = RunChild(Skyrung, {"--headless", "--seed", "5", "--data-dir", (dir / "data").string(), "--script",
                                    (dir / "session.txt").string()},
                          120);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string log = ReadFile(dir / "data" / "skyrung.log");
        // The pause key and the back key each paused the run; the focused resume resumed it.
        EXPECT_EQ(Testing::Occurrences(log, "[GameMenuController] OnPauseClicked"), 2u) << log;
        EXPECT_EQ(Testing::Occurrences(log, "[PauseMenuController] OnResumeClicked"), 2u) << log;
        // While paused nothing moved.
        std::string a = ReadFile(dir / "frozen1.png"), b = ReadFile(dir / "frozen2.png");
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b);
        // The first key started the climb, which ended with a result.
        EXPECT_GE(Testing::Occurrences(log, "[MenusController] ShowResultMenu"), 1u) << log;
        if (device == "keyboard") {
            EXPECT_EQ(Testing::Occurrences(log, "[SoundKey] sound : False"), 2u) << log;
            EXPECT_EQ(Testing::Occurrences(log, "[SoundKey] sound : True"), 1u) << log;
            std::string prefs = ReadFile(dir / "data" / "preferences.json");
            EXPECT_NE(prefs.find("\"MusicPlayer_enabled\": 0"), std::string::npos) << prefs;
            EXPECT_NE(prefs.find("\"SoundPlayer_enabled\": 0"), std::string::npos) << prefs;
        }
    }
}

TEST(KeyboardSessionTest, WithoutAKeyTheClimbNeverStarts) {
    Testing::TempDir dir;
    std::ofstream(dir / "idle.txt") << "0.5 key enter\n1 key tab\n1.5 key left\n2 pad down\n20 quit\n";
    auto r = RunChild(Skyrung, {"--headless", "--seed", "5", "--data-dir", (dir / "data").string(), "--script",
                                (dir / "idle.txt").string()},
                      120);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string log = ReadFile(dir / "data" / "skyrung.log");
    EXPECT_EQ(Testing::Occurrences(log, "ShowResultMenu"), 0u) << log;
    EXPECT_EQ(Testing::Occurrences(log, "[StoryRun] paused"), 0u) << log;
}

TEST(KeyboardSessionTest, ThePauseKeyAndTheGamepadsStartLeaveTheShopAsItIs) {
    for (const char* press : {"key p", "pad start"}) {
        SCOPED_TRACE(press);
        Testing::TempDir dir;
        std::ofstream(dir / "s.txt") << "1 press main.shop\n2 " << press << "\n2.5 ui " << (dir / "after.json").string()
                                     << "\n3 key escape\n3.5 ui " << (dir / "main.json").string() << "\n4 quit\n";
        auto r = RunChild(Skyrung, {"--headless", "--seed", "5", "--data-dir", (dir / "data").string(), "--script",
                                    (dir / "s.txt").string()},
                          120);
        ASSERT_EQ(r.status, 0) << r.err;
        auto after = nlohmann::json::parse(ReadFile(dir / "after.json"));
        EXPECT_NE(Testing::FindWidget(after, "shop.back"), nullptr);
        EXPECT_EQ(Testing::FindWidget(after, "main.play"), nullptr);
        // The back key still leaves it.
        EXPECT_NE(Testing::FindWidget(nlohmann::json::parse(ReadFile(dir / "main.json")), "main.play"), nullptr);
    }
}

TEST(KeyboardSessionTest, TheLanguageComesFromTheCommandLineElseFromTheDesktop) {
    struct Case {
        const char* name;
        std::vector<std::string> env, args;
        const char* loaded;
        bool fallback;
    };
    const Case cases[] = {
        {"LANG", {"LANG=ru_RU.UTF-8"}, {}, "[TextHelper] load: ru", false},
        {"LC_MESSAGES over LANG", {"LANG=ru_RU.UTF-8", "LC_MESSAGES=en_US.UTF-8"}, {}, "load: en", false},
        {"LC_ALL over both", {"LANG=en_US.UTF-8", "LC_MESSAGES=en_US.UTF-8", "LC_ALL=ru_RU.UTF-8"}, {}, "load: ru", false},
        {"--lang over the desktop", {"LC_ALL=en_US.UTF-8"}, {"--lang", "ru"}, "load: ru", false},
        {"an unknown language", {"LC_ALL=de_DE.UTF-8"}, {}, "load: en", true},
        // An unknown code asked for falls back to the desktop's language, not to English.
        {"an unknown language asked for", {"LC_ALL=ru_RU.UTF-8"}, {"--lang", "de"}, "load: ru", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TempDir dir;
        // The desktop's three variables as the case sets them, no others.
        std::vector<std::string> args{"-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANG"};
        args.insert(args.end(), c.env.begin(), c.env.end());
        args.push_back(Skyrung);
        for (const char* a : {"--headless", "--frames", "3", "--data-dir"}) args.push_back(a);
        args.push_back((dir / "data").string());
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunChild("/usr/bin/env", args, 60);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string log = ReadFile(dir / "data" / "skyrung.log");
        EXPECT_NE(log.find(c.loaded), std::string::npos) << log;
        EXPECT_EQ(Testing::Occurrences(log, "[LocaleHelper] ApplyLocale : no texts in the language 'de'"),
                  c.fallback ? 1u : 0u)
            << log;
        EXPECT_EQ(Testing::Occurrences(log, "[LocaleHelper] ApplyLocale :"), c.fallback ? 1u : 0u) << log;
    }
    for (const char* bad : {"", "r", "english", "ru/../x", "1"}) {
        auto r = RunChild(Skyrung, {"--lang", bad, "--headless", "--frames", "1"});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
    }
}

TEST(KeyboardSessionTest, AMissingAssetFolderIsOneLineAndStatusOne) {
    Testing::TempDir dir;
    std::ofstream(dir / "file") << "x";
    // The program copied away from the build, with no assets beside it.
    std::filesystem::copy_file(Skyrung, dir / "skyrung");
    std::filesystem::permissions(dir / "skyrung", std::filesystem::perms::owner_all);
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string fragment;
    };
    const Case cases[] = {
        {Skyrung, {"--assets", (dir / "none").string()}, "skyrung: the asset folder " + (dir / "none").string() + " does not exist"},
        {Skyrung, {"--assets", (dir / "file").string()}, "is not a folder"},
        {(dir / "skyrung").string(), {}, "skyrung: the game's assets cannot be found in " + (dir.Path().parent_path() / "share/skyrung").string()},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        for (const char* a : {"--headless", "--frames", "1", "--data-dir"}) args.push_back(a);
        args.push_back((dir / "data").string());
        auto r = RunChild(c.program, args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    }
    // The folder asked for is used.
    auto r = RunChild((dir / "skyrung").string(),
                      {"--assets", (std::filesystem::path(Skyrung).parent_path() / "assets").string(), "--headless",
                       "--frames", "3", "--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
