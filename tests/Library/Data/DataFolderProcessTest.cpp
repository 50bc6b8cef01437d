// The game and its save tools as real processes on one data folder: one
// process at a time owns the folder, a lock left by a killed game never
// blocks, every stop signal drains the queued saves, input in the very first
// frame is harmless, an import is all or nothing even when it is killed or
// the disk is short, and a game that cannot write says so and goes on.
#include "DataStore.h"
#include "WriterProcess.h"

#include "Engine/Core/Log.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

using namespace Vostrel::Mossgard::Library::Data;
using Testing::ReadRows;
using Testing::RunChild;

namespace {

using Testing::Skyrung;

using Testing::ReadAll;

using Testing::Occurrences;

// Waits until the log of the data folder holds `fragment` `count` times.
bool WaitForLog(const std::filesystem::path& dataDir, const std::string& fragment, size_t count = 1,
                double seconds = 120) {   // long enough for a sanitizer build on a loaded machine
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Occurrences(ReadAll(dataDir / "skyrung.log"), fragment) >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A game that runs until it is stopped, with the built-in player.
std::unique_ptr<Testing::RunningChild> StartGame(const std::filesystem::path& dataDir, uint64_t seed = 1,
                                                int floors = 15) {
    return std::make_unique<Testing::RunningChild>(
        Skyrung, std::vector<std::string>{"--headless", "--autoplay", "--autoplay-floors", std::to_string(floors),
                                          "--seed", std::to_string(seed), "--data-dir", dataDir.string()});
}

bool Intact(const std::filesystem::path& db) {
    SqliteDatabase check(db.string());
    std::string result;
    check.Query("PRAGMA integrity_check;", {}, [&](const SqlRow& r) { result += r.Text("integrity_check").value_or(""); });
    return result == "ok";
}

// Runs the tool under a shell that first applies `limits` (ulimit words) and
// ignores the signal of a file grown past its limit, so that writes fail instead.
Testing::ChildResult RunLimited(const std::string& limits, const std::vector<std::string>& args) {
    std::string command = "trap '' XFSZ; " + limits + "; exec \"$0\" \"$@\"";
    std::vector<std::string> all{"-c", command, Skyrung};
    all.insert(all.end(), args.begin(), args.end());
    return RunChild("/bin/bash", all, 120);
}

std::string Snapshot(int count, int64_t base) {
    std::string json = "{\"TimeTicks\":1,\"HashedLongs\":[";
    for (int i = 0; i < count; ++i)
        json += (i ? "," : "") + std::string("{\"PrefName\":\"k") + std::to_string(i) + "\",\"Value\":" +
                std::to_string(base + i) + ",\"Hash\":\"" + std::string(32, 'a') + "\"}";
    return json + "],\"HashedStrings\":[]}";
}

class DataFolderProcessTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetStderrLevel(Engine::LogLevel::None); }
    Testing::TempDir dir, files;
};

} // namespace

TEST_F(DataFolderProcessTest, ASecondGameImportOrExportOnAFolderInUseSaysSoAndExitsOne) {
    auto game = StartGame(dir.Path());
    ASSERT_TRUE(WaitForLog(dir.Path(), "[DataHelper] Load : "));
    std::ofstream(files / "snapshot.json") << Snapshot(1, 5);
    const std::vector<std::string> others[] = {
        {"--headless", "--frames", "10", "--data-dir", dir.Path().string()},
        {"--data-dir", dir.Path().string(), "--import-save", (files / "snapshot.json").string()},
        {"--data-dir", dir.Path().string(), "--export-save", (files / "out.json").string()},
    };
    for (const auto& args : others) {
        SCOPED_TRACE(args[2]);
        auto r = RunChild(Skyrung, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "skyrung: Skyrung is already running with the data folder " + dir.Path().string() + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(files / "out.json"));
    EXPECT_EQ(ReadRows(dir / "save.db", "HashedLong").count("k0"), 0u);   // the import changed nothing
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(), 0);
    // Once the game has ended the folder is free again.
    auto after = RunChild(Skyrung, {"--data-dir", dir.Path().string(), "--export-save", (files / "out.json").string()});
    EXPECT_EQ(after.status, 0) << after.err;
}

TEST_F(DataFolderProcessTest, TheLockOfAKilledGameNeverBlocks) {
    auto game = StartGame(dir.Path());
    ASSERT_TRUE(WaitForLog(dir.Path(), "[DataHelper] Load : "));
    game->Signal(SIGKILL);
    EXPECT_EQ(game->Wait(), 128 + SIGKILL);
    EXPECT_TRUE(std::filesystem::exists(dir / "skyrung.lock"));   // left behind, and harmless
    auto r = RunChild(Skyrung, {"--headless", "--frames", "30", "--data-dir", dir.Path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(DataFolderProcessTest, EveryStopSignalDrainsTheQueuedSavesFirst) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        Testing::TempDir folder;
        auto game = StartGame(folder.Path());
        ASSERT_TRUE(WaitForLog(folder.Path(), "[DataHelper] Load : "));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        game->Signal(signal);
        EXPECT_EQ(game->Wait(), 0);
        std::string log = ReadAll(folder / "skyrung.log");
        EXPECT_NE(log.find("[DataHelper] OnDestroy : "), std::string::npos);
        EXPECT_NE(log.find("[SqliteDataContainer] OnDestroy end : commands left count = 0"), std::string::npos);
        EXPECT_TRUE(Intact(folder / "save.db"));
    }
}

TEST_F(DataFolderProcessTest, EveryKindOfInputInTheVeryFirstFrameIsHarmless) {
    const char* lines[] = {"0 tap 300 400", "0 down 300 400", "0 move 310 410", "0 up 310 410",
                           "0 key back",    "0 focus lost",   "0 focus gained", "0 quit"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        Testing::TempDir folder;
        std::ofstream(folder / "script.txt") << line << "\n0.5 quit\n";
        auto r = RunChild(Skyrung, {"--headless", "--data-dir", folder.Path().string(), "--script",
                                    (folder / "script.txt").string()});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    // All of them at once, with a screenshot of that frame.
    std::ofstream(files / "all.txt") << "0 tap 300 400\n0 down 300 400\n0 move 310 410\n0 up 310 410\n0 key back\n"
                                        "0 focus lost\n0 focus gained\n0 screenshot "
                                     << (files / "first.png").string() << "\n1 tap 300 400\n2 quit\n";
    auto r = RunChild(Skyrung, {"--headless", "--data-dir", dir.Path().string(), "--script", (files / "all.txt").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(files / "first.png"));
}

TEST_F(DataFolderProcessTest, AnImportKilledAtAnyMomentLeavesTheOldValuesOrTheNewOnes) {
    {
        Testing::DataStore store(dir.Path());
        for (int i = 0; i < 100; ++i) store.data->SetLong("k" + std::to_string(i), -1);
    }
    constexpr int Count = Testing::Sanitized ? 15000 : 60000;
    std::ofstream(files / "big.json") << Snapshot(Count, 0);
    std::mt19937 random(7);
    int oldSeen = 0, newSeen = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        size_t loads = Occurrences(ReadAll(dir / "skyrung.log"), "[DataHelper] Load : ");
        Testing::RunningChild tool(Skyrung, {"--data-dir", dir.Path().string(), "--import-save", (files / "big.json").string()});
        ASSERT_TRUE(WaitForLog(dir.Path(), "[DataHelper] Load : ", loads + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(random)));
        tool.Signal(SIGKILL);
        tool.Wait();
        ASSERT_TRUE(Intact(dir / "save.db"));
        auto rows = ReadRows(dir / "save.db", "HashedLong");
        if (rows.size() == static_cast<size_t>(Count)) {
            ++newSeen;
            EXPECT_EQ(rows.at("k" + std::to_string(Count - 1)).value, std::to_string(Count - 1));
            // Back to the old values for the next round.
            std::ofstream(files / "old.json", std::ios::trunc) << Snapshot(0, 0);
            ASSERT_EQ(RunChild(Skyrung, {"--data-dir", dir.Path().string(), "--import-save", (files / "old.json").string()}).status, 0);
            Testing::DataStore store(dir.Path());
            for (int i = 0; i < 100; ++i) store.data->SetLong("k" + std::to_string(i), -1);
        } else {
            ++oldSeen;
            ASSERT_EQ(rows.size(), 100u) << "a part of the snapshot was stored";
            for (auto& [key, row] : rows) EXPECT_EQ(row.value, "-1") << key;
        }
    }
    RecordProperty("old", oldSeen);
    RecordProperty("new", newSeen);
}

TEST_F(DataFolderProcessTest, AnImportThatDoesNotFitOnTheDiskChangesNothing) {
    {
        Testing::DataStore store(dir.Path());
        store.data->SetLong("money", 250);
        store.data->SetLong("story_stacks", 33);
    }
    auto before = ReadRows(dir / "save.db", "HashedLong");
    std::ofstream(files / "big.json") << Snapshot(Testing::Sanitized ? 10000 : 40000, 0);
    // Files of at most 256 KiB: the snapshot's rows need several megabytes.
    auto r = RunLimited("ulimit -f 512", {"--data-dir", dir.Path().string(), "--import-save", (files / "big.json").string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("nothing stored was changed"), std::string::npos) << r.err;
    EXPECT_TRUE(Intact(dir / "save.db"));
    EXPECT_EQ(ReadRows(dir / "save.db", "HashedLong"), before);
}

TEST_F(DataFolderProcessTest, AGameThatCannotWriteTellsThePlayerOnceAndKeepsPlaying) {
    // No file may grow past 32 KiB: the new database takes its tables, and the
    // game's first saves cannot be written.
    // Headless frames take far less than their game time, so the writer thread may
    // not wake before the run ends; losing the focus drains the queue on the
    // spot, as a player switching away would, every twenty seconds of play.
    std::ofstream(files / "focus.txt") << "20 focus lost\n20.1 focus gained\n40 focus lost\n40.1 focus gained\n"
                                          "60 focus lost\n60.1 focus gained\n80 focus lost\n80.1 focus gained\n";
    auto r = RunLimited("ulimit -f 64", {"--headless", "--autoplay", "--autoplay-floors", "25", "--seed", "3",
                                         "--frames", "5000", "--script", (files / "focus.txt").string(),
                                         "--data-dir", dir.Path().string()});
    std::string log = ReadAll(dir / "skyrung.log");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Occurrences(log, "stored values cannot be written now"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "[StorageNotice] the player is told : storage_write_failed"), 1u);
    EXPECT_TRUE(Intact(dir / "save.db"));
}
