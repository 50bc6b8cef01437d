// Real processes stopped at any moment: killed outright (kill -9), the store is
// never damaged and holds a prefix of what was written; stopped by SIGINT or
// SIGTERM, the process drains its queue first and nothing is missing.
#include "DataStore.h"
#include "WriterProcess.h"

#include "Engine/Core/Log.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

using namespace Vostrel::Mossgard::Library::Data;
using Testing::ReadRows;

namespace {

int64_t LastCount(const std::string& line) {
    auto space = line.find(' ');
    return space == std::string::npos ? -1 : std::stoll(line.substr(space + 1));
}

// The rows of a prefix of the writes that ends with "counter" = c: each key
// holds the last write to it up to c, or (when the write after c was done to
// its key and the counter's write was not) up to c + 1.
void ExpectPrefixState(const std::filesystem::path& db, int64_t& counterOut) {
    {
        SqliteDatabase check(db.string());
        std::string result;
        check.Query("PRAGMA integrity_check;", {}, [&](const SqlRow& r) { result += *r.Text("integrity_check"); });
        EXPECT_EQ(result, "ok");
    }
    auto rows = ReadRows(db, "HashedLong");
    int64_t c = rows.count("counter") ? std::stoll(*rows.at("counter").value) : 0;
    counterOut = c;
    for (int j = 0; j < Testing::WriterKeys; ++j) {
        std::string key = "k" + std::to_string(j);
        auto lastUpTo = [&](int64_t n) {   // the largest i <= n with i % keys == j, or 0
            int64_t i = n - ((n % Testing::WriterKeys) - j + Testing::WriterKeys) % Testing::WriterKeys;
            return i > 0 ? i : 0;
        };
        int64_t value = rows.count(key) ? std::stoll(*rows.at(key).value) : 0;
        EXPECT_TRUE(value == lastUpTo(c) || value == lastUpTo(c + 1)) << key << "=" << value << " counter=" << c;
    }
    // Every row passes its hash check.
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Testing::DataStore store(db.parent_path());
    for (auto& [key, row] : rows) EXPECT_NO_THROW(store.data->GetLong(key)) << key;
    EXPECT_EQ(store.data->GetLong("counter"), c);
}

bool FileContains(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find(text) != std::string::npos;
}

} // namespace

TEST(ProcessStopTest, KilledAtAnyMomentTheDatabaseIsWholeAndHoldsAPrefix) {
    Testing::TempDir dir;
    std::mt19937 random(2024);
    int64_t before = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto child = Testing::StartWriter(dir.Path(), "write");
        auto first = child.NextLine(30);
        ASSERT_TRUE(first && first->rfind("start ", 0) == 0) << first.value_or("(no output)");
        EXPECT_EQ(LastCount(*first), before);   // it goes on from what the last round left
        int64_t target = before + std::uniform_int_distribution<int64_t>(300, 8000)(random);
        int64_t seen = before;
        while (seen < target) {
            auto line = child.NextLine(30);
            ASSERT_TRUE(line) << "the writer stopped talking";
            seen = LastCount(*line);
        }
        child.Signal(SIGKILL);
        for (auto& line : child.RestOfOutput()) seen = std::max(seen, LastCount(line));
        EXPECT_EQ(child.Wait(), 128 + SIGKILL);
        int64_t counter = 0;
        ExpectPrefixState(dir / "save.db", counter);
        EXPECT_GE(counter, before);
        EXPECT_LE(counter, seen + Testing::WritesPerFrame);
        before = counter;
    }
}

TEST(ProcessStopTest, OnceTheWriterHasCaughtUpAKillLosesNothing) {
    Testing::TempDir dir;
    constexpr int64_t Count = 3000;
    auto child = Testing::StartWriter(dir.Path(), "idle-at-" + std::to_string(Count));
    std::optional<std::string> line;
    while ((line = child.NextLine(30)) && line->rfind("idle ", 0) != 0) {
    }
    ASSERT_TRUE(line) << "the writer never went idle";
    // Nothing asks for a flush: the writer thread brings it to the file by itself.
    bool caughtUp = false;
    for (int tries = 0; tries < 600 && !caughtUp; ++tries) {
        auto rows = ReadRows(dir / "save.db", "HashedLong");
        caughtUp = rows.count("counter") && rows.at("counter").value == std::to_string(Count);
        if (!caughtUp) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(caughtUp);
    child.Signal(SIGKILL);
    EXPECT_EQ(child.Wait(), 128 + SIGKILL);
    int64_t counter = 0;
    ExpectPrefixState(dir / "save.db", counter);
    EXPECT_EQ(counter, Count);
}

TEST(ProcessStopTest, SigintAndSigtermDrainTheQueueBeforeTheProcessEnds) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        Testing::TempDir dir;
        auto child = Testing::StartWriter(dir.Path(), "write");
        int64_t seen = 0;
        while (seen < 20000) {
            auto line = child.NextLine(30);
            ASSERT_TRUE(line);
            seen = LastCount(*line);
        }
        child.Signal(signal);
        int64_t stoppedAt = -1;
        for (auto& l : child.RestOfOutput())
            if (l.rfind("stopping ", 0) == 0) stoppedAt = LastCount(l);
        EXPECT_EQ(child.Wait(), 0);
        ASSERT_GT(stoppedAt, 0);
        int64_t counter = 0;
        ExpectPrefixState(dir / "save.db", counter);
        EXPECT_EQ(counter, stoppedAt);   // every write asked for reached the file
        EXPECT_TRUE(FileContains(dir / "child.log", "[SqliteDataContainer] OnDestroy end : commands left count = 0"));
    }
}

TEST(ProcessStopTest, TheGameShutsDownThroughOnDestroyOnSigintAndSigterm) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        Testing::TempDir dir;
        Testing::RunningChild game(SKYRUNG_BINARY, {"--headless", "--data-dir", dir.Path().string()});
        bool running = false;
        for (int tries = 0; tries < 600 && !running; ++tries) {
            running = FileContains(dir / "skyrung.log", "[DataHelper] Load : ");
            if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(running) << "the game did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));   // a few frames
        game.Signal(signal);
        EXPECT_EQ(game.Wait(), 0);
        EXPECT_TRUE(FileContains(dir / "skyrung.log", "[DataHelper] OnDestroy : "));
        EXPECT_TRUE(FileContains(dir / "skyrung.log", "[SqliteDataContainer] OnDestroy end : commands left count = 0"));
        SqliteDatabase db((dir / "save.db").string());
        EXPECT_NO_THROW(db.CheckIntegrity());
    }
}
