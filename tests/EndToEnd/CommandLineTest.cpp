// The skyrung executable's command line, run as a child process.
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using Testing::RunChild;

namespace {
const std::string Skyrung = SKYRUNG_BINARY;
}

TEST(CommandLineTest, HeadlessRunsTheSceneForTheGivenFramesAndExitsZero) {
    Testing::TempDir dir;
    auto r = RunChild(Skyrung, {"--headless", "--frames", "600", "--seed", "1", "--data-dir", dir.Path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "skyrung.log"));
}

TEST(CommandLineTest, BadFlagsAndScriptLinesExitTwoWithAClearMessage) {
    Testing::TempDir dir;
    std::ofstream(dir / "bad.txt") << "0.5 tap 10 10\n1 jump\n";
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames takes a whole number"},
        {{"--seed", "-3"}, "--seed takes a whole number"},
        {{"--export-save", "a", "--import-save", "b"}, "cannot be used together"},
        {{"--autoplay-floors", "5"}, "--autoplay-floors needs --autoplay"},
        {{"--autoplay", "--autoplay-floors", "many"}, "--autoplay-floors takes a whole number"},
        {{"--headless", "--script", (dir / "bad.txt").string()}, "bad.txt:2: unknown command 'jump'"},
        {{"--headless", "--script", (dir / "missing.txt").string()}, "cannot read the script"},
    };
    for (const auto& c : cases) {
        auto r = RunChild(Skyrung, c.args);
        EXPECT_EQ(r.status, 2) << c.fragment;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    }
}

TEST(CommandLineTest, HelpAndVersion) {
    auto help = RunChild(Skyrung, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    auto version = RunChild(Skyrung, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("skyrung ", 0), 0u);
}

TEST(CommandLineTest, AScriptQuitEndsTheRunEarly) {
    Testing::TempDir dir;
    std::ofstream(dir / "quit.txt") << "# stop after half a second\n0.5 quit\n";
    auto r = RunChild(Skyrung, {"--headless", "--data-dir", dir.Path().string(), "--script", (dir / "quit.txt").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("frames run : 30"), std::string::npos) << r.err;
}
