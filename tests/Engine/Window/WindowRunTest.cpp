// The window driver: screenshot names, opening without a display, and the
// skyrung program itself in a window under Xvfb against a headless run.
#include "Engine/Core/Log.h"
#include "Engine/Window/Window.h"
#include "Engine/Window/WindowModule.h"
#include "Support/RenderPngRead.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace Engine;

namespace {

// The game program: $SKYRUNG_BINARY, or skyrung in the working folder (the
// build folder, where CTest runs the tests).
std::string GameBinary() {
    if (const char* b = std::getenv("SKYRUNG_BINARY"); b && *b) return b;
    auto local = std::filesystem::current_path() / "skyrung";
    std::error_code ec;
    return std::filesystem::is_regular_file(local, ec) ? local.string() : std::string();
}

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A display number to start looking from: xvfb-run -a picks the first free
// one, and two runs starting at once from the same number can meet on one
// server that the first to finish takes away.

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
    when.tm_isdst = -1;
    std::time_t t = std::mktime(&when);
    auto first = WindowModule::ScreenshotFile(dir.Path(), t);
    EXPECT_EQ(first.filename(), "screenshot-20260304-050607.png");
    std::ofstream(first) << "x";
    auto second = WindowModule::ScreenshotFile(dir.Path(), t);
    EXPECT_EQ(second.filename(), "screenshot-20260304-050607-2.png");
}

TEST(WindowRunTest, OpeningWithoutADisplaySaysSoInOneLine) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string message;
    try {
        Window window;
    } catch (const WindowError& e) {
        message = e.what();
    }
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

// The game's first frames in a window under Xvfb against a headless run of the
// same seed. Drawn in software (SDL's software renderer asked for, or by
// itself at its pixel size because GL is a software rasteriser under Xvfb), the
// window shows exactly the headless pixels. Drawn through the accelerated renderer
// (GL in software under Xvfb), pictures are sampled bilinearly where the
// software renderer takes whole texels, text and edges are blended by the GL
// driver in its own 8-bit steps. Measured here: 0.5% of the pixels differ at
// all, 0.02% by more than 8 levels (the rims of letters), a mean difference of
// 0.01 levels. Allowed: more than 8 levels on at most 0.5% of the pixels, a
// mean under 0.5 levels.
TEST(WindowRunTest, TheWindowShowsTheSameFrameAsAHeadlessRun) {
    std::string game = GameBinary();
    if (game.empty()) GTEST_SKIP() << "the skyrung program is not built";
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Testing::TempDir dir;
    auto script = [&](const std::string& name) {
        auto file = dir / (name + ".txt");
        std::ofstream(file) << "0 screenshot " << (dir / (name + ".png")).string() << "\n";
        return file.string();
    };
    auto headless = Testing::RunChild(game, {"--headless", "--seed", "7", "--data-dir", (dir / "h").string(),
                                             "--frames", "3", "--script", script("headless")});
    ASSERT_EQ(headless.status, 0) << headless.err;
    auto a = MediaTest::ReadPng(dir / "headless.png");
    ASSERT_TRUE(a.Ok());
    EXPECT_EQ(a.width, 600);
    EXPECT_EQ(a.height, 800);

    struct Case {
        const char* name;
        const char* renderDriver;   // SDL_RENDER_DRIVER; empty: SDL's own choice
        const char* drawing;        // SKYRUNG_WINDOW_DRAWING; empty: the window's own choice
        const char* logged;
        bool exact;
    };
    const Case cases[] = {
        {"software", "software", "", "[Window] drawing in software", true},
        {"accelerated", "", "accelerated", "[Window] drawing accelerated: SKYRUNG_WINDOW_DRAWING is accelerated", false},
        // GL in software under Xvfb (no DRI on the display): the window draws itself at its pixel size.
        {"direct", "", "", "[Window] drawing in software at the window's pixel size: the X display offers no GL", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Under the address sanitizer the window run skips the leak check: the GL
        // driver is unloaded before it, and what it keeps can no longer be named
        // for a suppression. The headless run above checks the game's own memory.
        auto window = Testing::RunChild(
            "/usr/bin/env",
            {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
             std::string("SDL_RENDER_DRIVER=") + c.renderDriver, std::string("SKYRUNG_WINDOW_DRAWING=") + c.drawing,
             "/usr/bin/xvfb-run", "-a", "-n", Testing::XvfbServerNumber(), "-s",
             "-screen 0 1024x1024x24", game, "--seed", "7", "--data-dir", (dir / c.name).string(), "--frames", "10",
             "--script", script(c.name)},
            120);
        ASSERT_EQ(window.status, 0) << window.err;
        EXPECT_NE(window.err.find("[Window] opened"), std::string::npos) << window.err;
        EXPECT_NE(window.err.find(c.logged), std::string::npos) << window.err;

        auto b = MediaTest::ReadPng(dir / (std::string(c.name) + ".png"));
        ASSERT_TRUE(b.Ok());
        ASSERT_EQ(b.width, a.width);
        ASSERT_EQ(b.height, a.height);
        size_t differing = 0, beyond = 0;
        double sum = 0;
        int largest = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) {
            differing += a.pixels[i] != b.pixels[i];
            int worst = 0;
            for (int s : {24, 16, 8}) {
                int d = std::abs(static_cast<int>(a.pixels[i] >> s & 255) - static_cast<int>(b.pixels[i] >> s & 255));
                sum += d;
                worst = std::max(worst, d);
            }
            largest = std::max(largest, worst);
            beyond += worst > 8;
        }
        const double mean = sum / (3.0 * static_cast<double>(a.pixels.size()));
        if (c.exact) {
            EXPECT_EQ(differing, 0u);
        } else {
            EXPECT_LE(beyond, a.pixels.size() / 200) << "mean " << mean << ", largest " << largest;
            EXPECT_LT(mean, 0.5) << "largest " << largest << ", beyond " << beyond;
        }
    }
}
