// The window driver: screenshot names, opening without a display, and the
// skyrung program itself in a window under Xvfb against a headless run.
#include "Engine/Core/Log.h"
#include "Engine/Window/Window.h"
#include "Engine/Window/WindowModule.h"
#include "RenderPngRead.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace Engine;

namespace {

// The game program: $SKYRUNG_BINARY, or skyrung in the working folder (the
// build folder, where CTest runs the tests).
std::string GameBinary() {
    // A path from the variable is returned without checking that it exists, while an empty value
    // counts as unset.
    if (const char* b = std::getenv("SKYRUNG_BINARY"); b && *b) return b;
    auto local = std::filesystem::current_path() / "skyrung";
    std::error_code ec;
    // The error_code form reports a missing file as false instead of throwing. The empty string
    // then tells the callers to skip their test.
    return std::filesystem::is_regular_file(local, ec) ? local.string() : std::string();
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

} // namespace

TEST(WindowRunTest, ScreenshotNamesCarryTheTimeAndNeverOverwrite) {
    Testing::TempDir dir;
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_sec = 7;
    // A negative value lets mktime work out itself whether daylight saving time applies, so the
    // hour stays 5 in any time zone's rules for that day.
    when.tm_isdst = -1;
    std::time_t t = std::mktime(&when);
    auto first = WindowModule::ScreenshotFile(dir.Path(), t);
    EXPECT_EQ(first.filename(), "screenshot-20260304-050607.png");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // second call. With the same time and the name taken, that call has to add "-2".
    std::ofstream(first) << "x";
    auto second = WindowModule::ScreenshotFile(dir.Path(), t);
    EXPECT_EQ(second.filename(), "screenshot-20260304-050607-2.png");
}

TEST(WindowRunTest, OpeningWithoutADisplaySaysSoInOneLine) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // The text is copied before setenv, which may invalidate the pointer getenv returned. After
    // that, the pointer serves just to tell whether the variable was set.
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string message;
    try {
        Window window;
    } catch (const WindowError& e) {
        message = e.what();
    }
    // The environment belongs to the whole test process, so it is put back before the checks. A
    // variable that was unset is removed again, since an empty one is not the same thing.
    if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    EXPECT_NE(message.find("cannot open the game window: no display is available"), std::string::npos) << message;
    EXPECT_NE(message.find("no-such-driver"), std::string::npos) << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
}

TEST(WindowRunTest, TheGameWithoutADisplayExitsWithOneLine) {
    std::string game = GameBinary();
    if (game.empty()) GTEST_SKIP() << "the skyrung program is not built";
    Testing::TempDir dir;
    struct Case {
        const char* name;
        // These are arguments for /usr/bin/env, placed before the program: "-u NAME" removes a
        // variable, "NAME=value" sets one.
        std::vector<std::string> env;
        const char* fragment;
    };
    const Case cases[] = {
        {"no display", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "-u", "XDG_RUNTIME_DIR"},
         "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"a bogus video driver", {"SDL_VIDEODRIVER=bogus"}, "bogus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.env;
        for (const char* a : {"--data-dir", "", "--frames", "5"}) args.push_back(a);
        // Fills the empty slot after "--data-dir". This must come before the insert below, which
        // shifts the indexes: in the first case env has 8 entries, so the slot is args[9], and the
        // game then goes in at index 8.
        args[c.env.size() + 1] = (dir / "data").string();
        args.insert(args.begin() + static_cast<long>(c.env.size()), game);
        auto r = Testing::RunChild("/usr/bin/env", args, 60);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("skyrung: cannot open the game window: no display is available"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    }
}

TEST(WindowRunTest, TheWindowShowsTheSameFrameAsAHeadlessRun) {
    std::string game = GameBinary();
    if (game.empty()) GTEST_SKIP() << "the skyrung program is not built";
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Testing::TempDir dir;
    // Writes a one-line script that saves a picture under the given name, and returns the script's
    // path. Both runs get the same command and differ just in the file they write.
    auto script = [&](const std::string& name) {
        auto file = dir / (name + ".txt");
        std::ofstream(file) << "0 screenshot " << (dir / (name + ".png")).string() << "\n";
        return file.string();
    };
    const std::string windowScript = script("window"), headlessScript = script("headless");

    // The seed matches the window run below, so both draw the same game. Each run has its own data
    // folder and so finds nothing the other one saved.
    auto headless = Testing::RunChild(game, {"--headless", "--seed", "7", "--data-dir", (dir / "h").string(),
                                             "--frames", "3", "--script", headlessScript});
    ASSERT_EQ(headless.status, 0) << headless.err;
    // Under the address sanitizer the window run skips the leak check: the GL
    // driver is unloaded before it, and what it keeps can no longer be named
    // for a suppression. The headless run above checks the game's own memory.
    auto window = Testing::RunChild(
        "/usr/bin/env",
        {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/xvfb-run",
         "-a", "-s",
         "-screen 0 1024x1024x24", game, "--seed", "7", "--data-dir", (dir / "w").string(), "--frames", "10",
         "--script", windowScript},
        120);
    // The virtual screen is 1024 by 1024, which leaves room for the 600 by 800 picture. A failed
    // run ends the test here, before a picture that may not exist is read.
    ASSERT_EQ(window.status, 0) << window.err;
    EXPECT_NE(window.err.find("[Window] opened"), std::string::npos) << window.err;

    auto a = MediaTest::ReadPng(dir / "headless.png"), b = MediaTest::ReadPng(dir / "window.png");
    ASSERT_TRUE(a.Ok());
    ASSERT_TRUE(b.Ok());
    EXPECT_EQ(a.width, 600);
    EXPECT_EQ(a.height, 800);
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(b.height, a.height);
    size_t differing = 0;
    // The size checks above do not stop the test, so the loop is bounded by both pictures. Each
    // comparison adds 0 or 1, and a failure therefore reports how many entries differ.
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    EXPECT_EQ(differing, 0u);
}
