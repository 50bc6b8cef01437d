// Recorded sessions played back: a headless session of the built-in player
// (runs of 12 floors, so that results and achievements come soon)
// recorded with --record replays from its file alone to the same stored
// values (dates included) and the same final frame; a recording of another
// version says so in one line; bad recordings and record files are refused.
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

using Testing::RunChild;
using Testing::Skyrung;

namespace {

// The bytes are read unchanged, which the comparison of screenshots needs. A file that cannot be
// opened gives an empty string instead of an error, so two missing files would compare equal;
// callers that compare files check first that there is something in them.
std::string RecordedText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every stored value of a data folder, without the moment of the export itself.
std::string StoredValues(const std::filesystem::path& dataDir, const std::filesystem::path& out) {
    // The export is a run of the game itself on a folder whose session has already ended. Its
    // failure is recorded without stopping the test, and the comparison then goes on with whatever
    // text was written.
    auto r = RunChild(Skyrung, {"--data-dir", dataDir.string(), "--export-save", out.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The two exports are made at different moments, so their TimeTicks differ even when the saves
    // agree. The fields Date and Unlocked do not match the pattern and stay in the comparison.
    return std::regex_replace(RecordedText(out), std::regex("\"TimeTicks\":[0-9]+,?"), "");
}

// At 60 frames a second, 5400 / 60 = 90 seconds.
constexpr int SessionFrames = 5400;   // 90 s: the menus, runs, breaks and results

} // namespace

TEST(ReplayTest, ARecordedSessionReplaysToTheSameValuesAndFinalFrame) {
    Testing::TempDir dir;
    // The time of the last frame, written with six decimals: 5399 / 60 = 89 and 5399 % 60 = 59,
    // then 59 * 1000000 / 60 = 983333, giving "89.983333". Adding 1000000 and cutting off the
    // first digit keeps leading zeros: a remainder of 1 gives 1016666 and so "016666", not
    // "16666".
    std::string last = std::to_string((SessionFrames - 1) / 60) + "." +
                       std::to_string(1000000 + ((SessionFrames - 1) % 60) * 1000000 / 60).substr(1);
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the child starts.
    std::ofstream(dir / "shot.txt") << last << " screenshot " << (dir / "session.png").string() << "\n";
    auto session = RunChild(Skyrung, {"--headless", "--autoplay", "--autoplay-floors", "12", "--seed", "31", "--lang", "en", "--data-dir",
                                      (dir / "a").string(), "--frames", std::to_string(SessionFrames), "--script",
                                      (dir / "shot.txt").string(), "--record", (dir / "rec.txt").string()},
                            180);
    ASSERT_EQ(session.status, 0) << session.err;
    std::string recording = RecordedText(dir / "rec.txt");
    // Searching backwards from position 0 can match at the very start alone, so this tests the
    // prefix.
    ASSERT_EQ(recording.rfind("# skyrung recording\n# version ", 0), 0u) << recording.substr(0, 200);
    EXPECT_NE(recording.find("\n# seed 31\n"), std::string::npos);
    EXPECT_NE(recording.find(" down "), std::string::npos) << "the built-in player's taps are recorded";
    // The frame limit becomes a quit at 5400 / 60 = 90 seconds in the recording. That is why the
    // replay below gets no --frames.
    EXPECT_NE(recording.find("\n90.000000 quit\n"), std::string::npos);

    // The replay needs nothing but the file: the seed, the clock and the input come from it.
    std::ofstream(dir / "rec.txt", std::ios::app) << last << " screenshot " << (dir / "replay.png").string() << "\n";
    // The fresh folder "b" keeps stored values of the first run out of the replay. The screenshot
    // appended after the quit line still has the earlier time, 89.983333 against 90.000000, the
    // same moment as the first run's own shot.
    auto replay = RunChild(Skyrung, {"--headless", "--lang", "en", "--data-dir", (dir / "b").string(), "--script",
                                     (dir / "rec.txt").string()},
                           180);
    ASSERT_EQ(replay.status, 0) << replay.err;
    // The same program recorded and replays, so the notice about another version must not appear.
    EXPECT_EQ(replay.err.find("recorded by version"), std::string::npos) << replay.err;
    EXPECT_NE(replay.err.find("frames run : " + std::to_string(SessionFrames)), std::string::npos) << replay.err;

    std::string a = StoredValues(dir / "a", dir / "a.json"), b = StoredValues(dir / "b", dir / "b.json");
    // Without this, two saves that hold no achievements could agree and prove little about the
    // dates.
    EXPECT_NE(a.find("\"Unlocked\":"), std::string::npos) << "the session unlocked achievements, with their dates";
    EXPECT_EQ(a, b);
    std::string shotA = RecordedText(dir / "session.png"), shotB = RecordedText(dir / "replay.png");
    ASSERT_FALSE(shotA.empty());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both PNG files into the log on a
    // failure.
    EXPECT_TRUE(shotA == shotB) << "the final frames differ";
}

// The same in a real window under Xvfb, drawn in software (which shows the
// headless frame exactly): the window's own events (its focus) are recorded too.
TEST(ReplayTest, ARecordedWindowSessionReplaysHeadlessToTheSameValuesAndFinalFrame) {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Testing::TempDir dir;
    constexpr int frames = 1500;   // 25 s: the main menu, a run of 12 floors and its break
    // The same sum as in the test above: 1499 / 60 = 24 with 59 left over, so "24.983333".
    std::string last = std::to_string((frames - 1) / 60) + "." +
                       std::to_string(1000000 + ((frames - 1) % 60) * 1000000 / 60).substr(1);
    std::ofstream(dir / "shot.txt") << last << " screenshot " << (dir / "window.png").string() << "\n";
    // env sets the variables and then starts xvfb-run, which starts the game. The text after -s
    // must stay one argument, since xvfb-run hands it whole to the X server. No --seed is given,
    // so the recording has to supply the one that was drawn.
    auto window = RunChild("/usr/bin/env",
                           {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                            "SDL_RENDER_DRIVER=software", "/usr/bin/xvfb-run", "-a", "-n", Testing::XvfbServerNumber(),
                            "-s", "-screen 0 1024x1024x24", Skyrung, "--autoplay", "--autoplay-floors", "12", "--lang",
                            "en", "--data-dir", (dir / "w").string(), "--frames", std::to_string(frames), "--script",
                            (dir / "shot.txt").string(), "--record", (dir / "rec.txt").string()},
                           240);
    ASSERT_EQ(window.status, 0) << window.err;
    // Proves that the first run really had a window; otherwise the test might compare two headless
    // runs.
    ASSERT_NE(window.err.find("[Window] opened"), std::string::npos) << window.err;
    std::string recording = RecordedText(dir / "rec.txt");
    EXPECT_NE(recording.find("\n# seed "), std::string::npos) << "a seed is drawn and written down";
    EXPECT_NE(recording.find(" focus gained\n"), std::string::npos) << "the window's focus is recorded";

    std::ofstream(dir / "rec.txt", std::ios::app) << last << " screenshot " << (dir / "replay.png").string() << "\n";
    auto replay = RunChild(Skyrung, {"--headless", "--lang", "en", "--data-dir", (dir / "h").string(), "--script",
                                     (dir / "rec.txt").string()},
                           240);
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.err.find("frames run : " + std::to_string(frames)), std::string::npos) << replay.err;
    std::string a = StoredValues(dir / "w", dir / "w.json"), b = StoredValues(dir / "h", dir / "h.json");
    EXPECT_NE(a.find("\"story_stacks\""), std::string::npos) << a;
    EXPECT_EQ(a, b);
    std::string shotA = RecordedText(dir / "window.png"), shotB = RecordedText(dir / "replay.png");
    ASSERT_FALSE(shotA.empty());
    EXPECT_TRUE(shotA == shotB) << "the final frames differ";
}

TEST(ReplayTest, ARecordingOfAnotherVersionSaysSoInOneLineAndPlays) {
    Testing::TempDir dir;
    // The quit at 2 seconds stands for 2 * 60 = 120 frames, the count expected below.
    std::ofstream(dir / "old.txt") << "# skyrung recording\n# version 0.0.1\n# seed 3\n# clock 639000000000000000\n"
                                      "1.5 press main.play\n2.000000 quit\n";
    auto r = RunChild(Skyrung, {"--headless", "--data-dir", (dir / "d").string(), "--script", (dir / "old.txt").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string line = (dir / "old.txt").string() + " was recorded by version 0.0.1 and this is version ";
    size_t at = r.err.find(line);
    // This must stop the test: with npos, `at + 1` below would wrap round to 0 and search from the
    // start again.
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << "said once";
    EXPECT_NE(r.err.find("frames run : 120"), std::string::npos) << r.err;
}

TEST(ReplayTest, BadRecordingsAndRecordFilesAreRefusedClearly) {
    Testing::TempDir dir;
    // The seed that is not a number stands on the third line, which the expected message names as
    // "bad.txt:3".
    std::ofstream(dir / "bad.txt") << "# skyrung recording\n# version 1\n# seed many\n1 quit\n";
    std::ofstream(dir / "target.txt") << "keep";
    std::filesystem::create_symlink(dir / "target.txt", dir / "link.txt");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string fragment;
    };
    // Status 2 is expected for a bad script or command line, status 1 for a recording that cannot
    // be written. The last case names a folder where a file is needed.
    const Case cases[] = {
        {{"--headless", "--script", (dir / "bad.txt").string()}, 2, "bad.txt:3: the recording's seed must be a whole number"},
        {{"--headless", "--record"}, 2, "--record needs a value"},
        {{"--headless", "--frames", "5", "--record", (dir / "link.txt").string()}, 1,
         "cannot write the recording " + (dir / "link.txt").string() + ": it is a symbolic link"},
        {{"--headless", "--frames", "5", "--record", dir.Path().string()}, 1, "cannot write the recording"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Put in front, not at the end, so that the bare --record stays the last argument and
        // really has no value after it.
        args.insert(args.begin(), {"--data-dir", (dir / "d").string()});
        auto r = RunChild(Skyrung, args);
        EXPECT_EQ(r.status, c.status) << c.fragment << "\n" << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    }
    // The refusal must come before the link is opened for writing, or the file behind it would be
    // emptied.
    EXPECT_EQ(RecordedText(dir / "target.txt"), "keep");
}
