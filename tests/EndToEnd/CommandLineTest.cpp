// The skyrung executable's command line, run as a child process.
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using Testing::RunChild;

namespace {
using Testing::Skyrung;
}

// With --data-dir naming a temporary folder, the log turning up inside it shows that the option
// was followed as well as that the run ended normally. The child's error text is printed if the
// status is not 0.
TEST(CommandLineTest, HeadlessRunsTheSceneForTheGivenFramesAndExitsZero) {
    Testing::TempDir dir;
    auto r = RunChild(Skyrung, {"--headless", "--frames", "600", "--seed", "1", "--data-dir", dir.Path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "skyrung.log"));
}

// One table drives a child process per case. Each must end with status 2, the code for bad usage
// here, and name the culprit in its error output.
TEST(CommandLineTest, BadFlagsAndScriptLinesExitTwoWithAClearMessage) {
    Testing::TempDir dir;
    // The first script line is well formed and the second is not, so the expected "bad.txt:2"
    // proves that the message carries the number of the offending line and not just the file's
    // name.
    std::ofstream(dir / "bad.txt") << "0.5 tap 10 10\n1 jump\n";
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // Near neighbours in the table pin down different paths. "--frames" at the end has no value,
    // while "--frames=" has an empty one and fails as a number. "--script --headless" must not
    // swallow the next option as its value, yet "--seed -3" does take "-3" and rejects it as a
    // number. After "--" even "--headless" is a plain argument, and plain arguments are refused.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=3"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames="}, "--frames takes a whole number"},
        {{"--frames=ten"}, "--frames takes a whole number"},
        {{"--script", "--headless"}, "--script needs a value"},
        {{"--headless", "stray"}, "unexpected argument 'stray'"},
        {{"--", "--headless"}, "unexpected argument '--headless'"},
        {{"--frames", "ten"}, "--frames takes a whole number"},
        {{"--seed", "-3"}, "--seed takes a whole number"},
        {{"--export-save", "a", "--import-save", "b"}, "cannot be used together"},
        {{"--autoplay-floors", "5"}, "--autoplay-floors needs --autoplay"},
        {{"--autoplay", "--autoplay-floors", "many"}, "--autoplay-floors takes a whole number"},
        {{"--headless", "--script", (dir / "bad.txt").string()}, "bad.txt:2: unknown command 'jump'"},
        {{"--headless", "--script", (dir / "missing.txt").string()}, "cannot read the script"},
        {{"--headless", "--script", dir.Path().string()}, "is a folder, not a script file"},
    };
    for (const auto& c : cases) {
        auto r = RunChild(Skyrung, c.args);
        EXPECT_EQ(r.status, 2) << c.fragment;
        // A search for a fragment, not an exact match, because messages about scripts contain the
        // temporary folder's path, which the table does not spell out.
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    }
}

TEST(CommandLineTest, HelpAndVersion) {
    for (const char* flag : {"--help", "-h"}) {
        auto help = RunChild(Skyrung, {flag});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("--headless"), std::string::npos);
        EXPECT_NE(help.out.find("--verbose"), std::string::npos);
    }
    auto version = RunChild(Skyrung, {"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test: the name must open the output.
    EXPECT_EQ(version.out.rfind("skyrung ", 0), 0u);
    EXPECT_NE(version.out.find("Copyright (c) 2026 The Skyrung developers"), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("MIT licence"), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("CC BY 4.0"), std::string::npos) << version.out;
}

// Output that cannot be written must not pass for success: a caller that redirects the text to a
// file learns of the loss from the status. The 1 expected here is distinct from the 2 for bad
// flags.
TEST(CommandLineTest, AFailedWriteOfHelpOrVersionExitsNonZero) {
    // /dev/full is a Linux device on which writes fail as if the disk were full. Systems without
    // it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
    for (const char* flag : {"--help", "--version"}) {
        // After -c and its command, sh puts the next argument in $0 and the following one in $1,
        // so the executable's path and the flag reach the shell as data and need no escaping. exec
        // replaces the shell, which makes the status the program's own. Only standard output is
        // redirected, so the error text can still be read.
        auto r = RunChild("/bin/sh", {"-c", "exec \"$0\" \"$1\" > /dev/full", Skyrung, flag});
        EXPECT_EQ(r.status, 1) << flag;
        EXPECT_NE(r.err.find("cannot write to the standard output"), std::string::npos) << r.err;
    }
}

TEST(CommandLineTest, TheGnuFormsMeanWhatTheSeparateFormsMean) {
    Testing::TempDir dir;
    // "--opt=value", "--" at the end, options after an option's value: all as "--opt value".
    auto r = RunChild(Skyrung, {"--headless", "--frames=30", "--seed=1", "--data-dir=" + (dir / "a").string(), "--"});
    // Stops here on failure, as the log read below would have nothing to show. The folder "a" is
    // not made by the test, so the program has to create it.
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream log(dir / "a" / "skyrung.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    // The count in the log proves that "--frames=30" was understood as 30, and finding the log in
    // "a" proves the same for "--data-dir=". If the file is missing the text is empty and this
    // fails.
    EXPECT_NE(text.find("frames run : 30"), std::string::npos) << text;
}

// The two runs differ only in --verbose and in their data folders. Separate folders matter: the
// log checked at the end can then hold lines of the quiet run alone.
TEST(CommandLineTest, TheTerminalShowsInfoLinesOnlyWithVerbose) {
    Testing::TempDir dir;
    auto quiet = RunChild(Skyrung, {"--headless", "--frames", "5", "--data-dir", (dir / "q").string()});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("info: "), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.err.find("frames run"), std::string::npos) << quiet.err;
    auto verbose = RunChild(Skyrung, {"--headless", "--frames", "5", "--verbose", "--data-dir", (dir / "v").string()});
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("frames run : 5"), std::string::npos) << verbose.err;
    // The log file keeps every line either way.
    std::ifstream log(dir / "q" / "skyrung.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("frames run : 5"), std::string::npos) << text;
}

TEST(CommandLineTest, AScriptQuitEndsTheRunEarly) {
    Testing::TempDir dir;
    // The line starting with # must be accepted as a comment, or the run would end with an error
    // status. No --frames is given, so the script's quit is what ends the run.
    std::ofstream(dir / "quit.txt") << "# stop after half a second\n0.5 quit\n";
    auto r = RunChild(Skyrung, {"--headless", "--verbose", "--data-dir", dir.Path().string(), "--script",
                                (dir / "quit.txt").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // A quit at 0.5 s gives 30 frames, so a headless second is 60 frames. --verbose is needed for
    // this line to reach the error output.
    EXPECT_NE(r.err.find("frames run : 30"), std::string::npos) << r.err;
}

TEST(CommandLineTest, PicturesAreCachedInTheDesktopsCacheFolderNotInTheDataFolder) {
    Testing::TempDir dir, cache;
    const char* old = std::getenv("XDG_CACHE_HOME");
    // The value is copied at once because setenv may invalidate the pointer that getenv returned.
    // The pointer itself is used later only to tell "was set" from "was not set".
    std::string kept = old ? old : "";
    ::setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
    // The cache of an earlier version in the data folder goes; anything else there stays.
    std::filesystem::create_directories(dir / "cache");
    // Stands in for a leftover picture, so that the check at the end sees a folder with content
    // removed and not merely an empty one.
    std::ofstream(dir / "cache" / "0123-45-1x-rsvg2.54.7.raster") << "old";
    // Headless, pictures are drawn when a frame is: the screenshot draws the first screen's.
    std::ofstream(dir / "shot.txt") << "0.4 screenshot " << (dir / "shot.png").string() << "\n";
    // The script has no quit, so --frames 30 ends the run. At 60 frames a second the screenshot at
    // 0.4 s falls near frame 24, before that end.
    auto r = RunChild(Skyrung, {"--headless", "--frames", "30", "--data-dir", dir.Path().string(), "--script",
                                (dir / "shot.txt").string()});
    if (old) ::setenv("XDG_CACHE_HOME", kept.c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
    // Checked only after the variable is put back: a failed ASSERT returns from the test, and
    // later tests in this process would otherwise inherit the temporary cache folder.
    ASSERT_EQ(r.status, 0) << r.err;
    size_t rasters = 0;
    // The comparison adds 1 or 0 per entry. A missing folder makes the iterator throw, which also
    // fails the test.
    for (auto& e : std::filesystem::directory_iterator(cache / "skyrung")) rasters += e.path().extension() == ".raster";
    EXPECT_GT(rasters, 10u);
    EXPECT_FALSE(std::filesystem::exists(dir / "cache"));
}

TEST(CommandLineTest, AHeadlessScreenshotIsTheSameWithAnEmptyOrAFullPictureCache) {
    Testing::TempDir dir, cache;
    const char* old = std::getenv("XDG_CACHE_HOME");
    std::string kept = old ? old : "";
    ::setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
    // Two seconds of frames nobody draws, then the picture of the last one.
    std::ofstream(dir / "shot.txt") << "2 screenshot " << (dir / "shot.png").string() << "\n2.1 quit\n";
    std::string shots[2];
    // The first pass starts with an empty cache and the second finds what the first left there.
    // Seed, script and time stay the same, so the cache is the only intended difference.
    for (auto& shot : shots) {
        auto r = RunChild(Skyrung, {"--headless", "--seed", "3", "--data-dir", (dir / "data").string(), "--script",
                                    (dir / "shot.txt").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        std::ifstream in(dir / "shot.png", std::ios::binary);
        shot.assign(std::istreambuf_iterator<char>(in), {});
        // Without this, a second run that wrote no picture would be compared with the first run's
        // file and pass.
        std::filesystem::remove(dir / "shot.png");
        // The data folder goes too, so that the second run starts without the first one's saves
        // and settings. The cache folder is left alone.
        std::filesystem::remove_all(dir / "data");
    }
    if (old) ::setenv("XDG_CACHE_HOME", kept.c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
    // Guards the comparison below, which two empty strings would also satisfy.
    EXPECT_GT(shots[0].size(), 1000u);
    // EXPECT_TRUE around == keeps the raw bytes of two pictures out of the failure message, where
    // EXPECT_EQ would print them.
    EXPECT_TRUE(shots[0] == shots[1]) << "the picture drawn from the cache differs from the one drawn on demand";
}
