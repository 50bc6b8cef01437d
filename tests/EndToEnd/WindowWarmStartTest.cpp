// A window started a second time, with the cache folder the first start
// filled, takes its pictures and its icon from the raster cache: the SVG
// library is not even loaded (it and what it needs are a large part of a
// window's memory).
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using Testing::RunChild;
using Testing::Skyrung;

TEST(WindowWarmStartTest, ASecondWindowStartLoadsNoSvgLibrary) {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Testing::TempDir dir;
    auto start = [&](const char* frames) {
        return RunChild("/usr/bin/env",
                        {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software",
                         "XDG_CACHE_HOME=" + (dir / "cache").string(), "/usr/bin/xvfb-run", "-a", "-n",
                         Testing::XvfbServerNumber(), "-s", "-screen 0 1024x1024x24", Skyrung, "--verbose",
                         "--data-dir", (dir / "data").string(), "--frames", frames},
                        240);
    };
    const std::string loaded = "[Engine] loaded the librsvg library";
    auto first = start("120");   // two seconds: time for the pictures drawn ahead, too
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_NE(first.err.find("[Window] opened"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find(loaded), std::string::npos) << "a cold start draws its pictures: " << first.err;
    auto second = start("30");
    ASSERT_EQ(second.status, 0) << second.err;
    ASSERT_NE(second.err.find("[Window] opened"), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find(loaded), std::string::npos) << second.err;
}
