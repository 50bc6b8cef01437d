// Recording a session's input as a script: the header, the lines each input
// becomes, the frame times, and files that are refused.
#include "Engine/Core/Driver.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Script.h"
#include "Engine/Core/ScriptRecorder.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;

namespace {

// Binary mode keeps the bytes as they are on disk, so a test can compare the whole file exactly. A
// file that cannot be opened gives an empty text rather than an error.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(ScriptRecorderTest, EachFrameTimeFallsOnItsFrameWhenReadBack) {
    // Frame 0 has no frame before it, 59 and 60 lie on both sides of a whole second, and 648000 is
    // three hours at 60 frames a second, where a time with few digits would start to miss its
    // frame.
    for (uint64_t frame : {0ull, 1ull, 59ull, 60ull, 266ull, 648000ull, 100000000ull}) {
        std::string time = ScriptRecorder::FrameTime(frame);
        // The time goes through the real parser, so the number checked is the one a replay would
        // use. It has to be cut down, not rounded: frame 4 is 0.0666666..., and 0.066667 would be
        // later than that by more than 1e-9 and so wait for frame 5.
        auto cmds = Script::Parse(time + " quit\n", "t.txt");
        ASSERT_EQ(cmds.size(), 1u) << time;
        double now = static_cast<double>(frame) / 60.0;
        // Taking away the comparison's 0 or 1 keeps frame 0 from wrapping round to the largest
        // unsigned value.
        double before = static_cast<double>(frame - (frame > 0)) / 60.0;
        // The driver feeds a command when its time <= now (+1e-9): at this frame, not at the one before.
        EXPECT_LE(cmds[0].time, now + 1e-9) << time;
        if (frame > 0) {
            EXPECT_GT(cmds[0].time, before + 1e-9) << time;
        }
    }
}

TEST(ScriptRecorderTest, AQuitAtAFramesTimeEndsTheHeadlessRunBeforeThatFrame) {
    // The quit is fed before its own frame runs, so the count of frames run equals the frame
    // number: a quit at 266 lets frames 0 to 265 run, which makes 266.
    for (uint64_t frame : {1ull, 59ull, 266ull, 3601ull}) {
        RuntimeOptions options;
        options.headless = true;
        Runtime runtime(options);
        DriverOptions drive;
        drive.script = Script::Parse(ScriptRecorder::FrameTime(frame) + " quit\n", "q.txt");
        EXPECT_EQ(Driver::RunHeadless(runtime, drive).frames, frame);
    }
}

TEST(ScriptRecorderTest, InputBecomesScriptLinesThatReadBackTheSame) {
    Testing::TempDir dir;
    RuntimeOptions options;
    options.headless = true;
    Runtime runtime(options);
    {
        // The inner braces end the recorder's life before the file is read back. The header's
        // fields come out below as the version, seed and clock lines.
        ScriptRecorder recorder(dir / "rec.txt", {true, "9.9.9", 42, 1234567});
        recorder.Attach(runtime);
        // Input is stamped with the frame last begun, here 3 / 60 = 0.05 s.
        recorder.BeginFrame(3);
        Input::PushPointer(PointerPhase::Down, {300.25f, 400.125f});
        Input::PushPointer(PointerPhase::Up, {300.25f, 400.125f});
        // From here on a change of focus belongs to the next frame, while pointer and key input
        // still gets the time of frame 3. The focus lost below is therefore written at 4 / 60, cut
        // to 0.066666.
        recorder.EnterFrame();
        // Tap and Up are written when pressed, Back when released, and each has its own spelling
        // in the script: key space, pad up and key back.
        Input::PushKeyPressed(Key::Tap);
        Input::PushKeyPressed(Key::Up);
        Input::PushKeyReleased(Key::Back);
        Input::PushKeyReleased(Key::Screenshot);   // F12 changes nothing in the game: not written
        runtime.SetFocus(false);                   // asked during frame 3: reaches the game at frame 4
        recorder.BeginFrame(5);
        runtime.SetFocus(true);                    // asked before frame 5 runs (a script's command)
        Input::PushPointer(PointerPhase::Move, {-3, 900});   // outside the view: kept at its edge
        // Finishing writes the closing quit at 7 / 60 and stops the recording, so the same input
        // replayed ends at the same frame.
        recorder.Finish(7);
        Input::PushKeyPressed(Key::Tap);           // after the end: not seen
    }
    EXPECT_EQ(ReadText(dir / "rec.txt"), "# skyrung recording\n"
                                         "# version 9.9.9\n"
                                         "# seed 42\n"
                                         "# clock 1234567\n"
                                         "0.050000 down 300.25 400.125\n"
                                         "0.050000 up 300.25 400.125\n"
                                         "0.050000 key space\n"
                                         "0.050000 pad up\n"
                                         "0.050000 key back\n"
                                         "0.066666 focus lost\n"
                                         "0.083333 focus gained\n"
                                         "0.083333 move 0 800\n"
                                         "0.116666 quit\n");
    auto header = ScriptRecorder::ReadHeaderOf(dir / "rec.txt");
    EXPECT_TRUE(header.recorded);
    EXPECT_EQ(header.version, "9.9.9");
    EXPECT_EQ(header.seed, 42u);
    EXPECT_EQ(header.clock, 1234567);
    auto cmds = Script::Load(dir / "rec.txt");
    // Nine timed lines give nine commands; the four header lines start with # and are passed over
    // by the script parser.
    ASSERT_EQ(cmds.size(), 9u);
    EXPECT_EQ(cmds[0].point, (Vec2{300.25f, 400.125f}));
    EXPECT_EQ(cmds[3].keys, (std::vector<ScriptCommand::KeyEvent>{{Key::Up}}));
}

TEST(ScriptRecorderTest, HeadersAreReadOrRefusedWithTheLine) {
    struct Case {
        const char* text;
        const char* error;   // empty: read
    };
    // The second row shows what is allowed: a blank line first, CRLF line ends, an unknown
    // comment, and neither seed nor clock. The version is the one entry that must be there, and
    // since its absence belongs to no line, that message carries the file name alone.
    const Case cases[] = {
        {"# skyrung recording\n# version 1.0\n# seed 7\n# clock 99\n1 quit\n", ""},
        {"\n# skyrung recording\r\n# version 1.0\r\n# a note\n", ""},
        {"# skyrung recording\n# version 1.0\n# seed seven\n", "h.txt:3: the recording's seed must be a whole number"},
        {"# skyrung recording\n# version 1.0\n# seed 7 8\n", "h.txt:3: the recording's seed must be a whole number"},
        {"# skyrung recording\n# version 1.0\n# clock -5\n", "h.txt:3: the recording's clock must be a whole number"},
        {"# skyrung recording\n# version\n", "h.txt:2: the recording's version must be one word"},
        {"# skyrung recording\n# seed 7\n1 quit\n", "h.txt: the recording's header names no version"},
    };
    for (const auto& c : cases) {
        if (!*c.error) {
            auto h = ScriptRecorder::ReadHeader(c.text, "h.txt");
            EXPECT_TRUE(h.recorded) << c.text;
            EXPECT_EQ(h.version, "1.0");
            continue;
        }
        // A try block is used instead of an expected-throw macro because the message, with its
        // line number, is checked too.
        try {
            ScriptRecorder::ReadHeader(c.text, "h.txt");
            ADD_FAILURE() << "read: " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // A script written by hand has no header, even with a seed in a comment.
    auto hand = ScriptRecorder::ReadHeader("# seed 5\n2.5 tap 1 1\n", "h.txt");
    EXPECT_FALSE(hand.recorded);
    EXPECT_FALSE(hand.seed);
}

TEST(ScriptRecorderTest, ALinkAFolderOrAFifoIsRefusedAndNothingIsWrittenThrough) {
    Testing::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // link to it is tried.
    std::ofstream(dir / "target.txt") << "keep";
    std::filesystem::create_symlink(dir / "target.txt", dir / "link.txt");
    std::filesystem::create_directory(dir / "folder");
    // Opening a FIFO for writing normally waits until someone reads from it, so a recorder that
    // simply opened this one would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        const char* why;
    };
    // The last row has a parent folder that does not exist: the recorder reports it and does not
    // create the folder.
    const Case cases[] = {{dir / "link.txt", "symbolic link"},
                          {dir / "folder", "rec"},
                          {dir / "fifo", "not a regular file"},
                          {dir / "missing" / "rec.txt", "No such file"}};
    for (const auto& c : cases) {
        try {
            ScriptRecorder recorder(c.file, {true, "1", 1, 1});
            ADD_FAILURE() << "opened " << c.file;
        } catch (const RecordingError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("cannot write the recording " + c.file.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
        }
    }
    // The link was refused before its target was opened for writing, so the old text is neither
    // cut nor replaced.
    EXPECT_EQ(ReadText(dir / "target.txt"), "keep");
    // A file the player names follows the umask but is never writable by others.
    mode_t old = ::umask(0);
    { ScriptRecorder recorder(dir / "open.txt", {true, "1", 1, 1}); recorder.Finish(1); }
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "open.txt").c_str(), &st), 0);
    // With the umask at 0 during creation nothing was masked out, so these are the bits the
    // recorder itself left on the file. The mask 0777 drops the file type, which stat reports in
    // the same field.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}
