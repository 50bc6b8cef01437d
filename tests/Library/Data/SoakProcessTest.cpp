// The headless game with its built-in player on one data folder, round after
// round, each round ended at a random moment: mostly killed outright, some by
// SIGTERM or SIGHUP. After every round the database is intact, every record
// passes its check, and the story height and the records never go down.
//
// SKYRUNG_SOAK_ROUNDS sets the number of rounds (50 unless set), so that a
// longer soak can be run by hand (bench/soak.sh).
#include "DataStore.h"
#include "WriterProcess.h"

#include "Engine/Core/Log.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

using namespace Vostrel::Mossgard::Library::Data;

namespace {

using Testing::Skyrung;

// The times `fragment` stands in the log and its rotated older file.
size_t InLog(const std::filesystem::path& log, const std::string& fragment) {
    size_t n = 0;
    for (const auto& file : {log, Engine::Log::RotatedFile(log)}) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    }
    return n;
}

// Waits until the log holds the fragment more than `before` times.
bool WaitForMore(const std::filesystem::path& log, const std::string& fragment, size_t before, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 2) {
        if (InLog(log, fragment) > before) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

constexpr const char* Loaded = "[DataHelper] Load : ";
constexpr const char* RunEnded = "[MenusController] ShowResultMenu";

struct Records {
    int64_t story = 0, highscore = 0, highest = 0, money = 0;
};

int Rounds() {
    if (const char* text = std::getenv("SKYRUNG_SOAK_ROUNDS"); text && *text) return std::max(1, std::atoi(text));
    return 50;
}

} // namespace

TEST(SoakProcessTest, GamesEndedAtRandomMomentsNeverLoseTheStoryOrTheRecords) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Testing::TempDir dir;
    std::mt19937 random(20261224);
    const int rounds = Rounds();
    Records last;
    int kills = 0, terms = 0, hups = 0, grew = 0;
    auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int signal = round % 10 == 3 ? SIGTERM : round % 10 == 7 ? SIGHUP : SIGKILL;
        // Each round starts with no log, so that what it finds is its own.
        auto log = dir / "skyrung.log";
        std::filesystem::remove(log);
        std::filesystem::remove(Engine::Log::RotatedFile(log));
        size_t loads = 0, ends = 0;
        // Every tenth round is ended just after its first run: it passes a save
        // point and stores its records, whatever the speed of the machine. The
        // others are ended at a random moment; their short runs break soon,
        // their long ones climb on.
        bool afterARun = round % 10 == 0;
        std::string floors = afterARun ? "11" : round % 2 ? "6" : "20";
        Testing::RunningChild game(Skyrung, {"--headless", "--autoplay", "--autoplay-floors", floors, "--seed",
                                            std::to_string(round + 1), "--data-dir", dir.Path().string()});
        ASSERT_TRUE(WaitForMore(log, Loaded, loads, 6000)) << "the game did not start";
        if (afterARun) {
            ASSERT_TRUE(WaitForMore(log, RunEnded, ends, 30000)) << "the run did not end";
        }
        // After a run, long enough for the writer (which looks every 100 ms) to have stored its records.
        int low = afterARun ? 250 : 100, high = afterARun ? 500 : 700;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(low, high)(random)));
        game.Signal(signal);
        int status = game.Wait();
        if (signal == SIGKILL) {
            ++kills;
            EXPECT_EQ(status, 128 + SIGKILL);
        } else {
            (signal == SIGTERM ? terms : hups)++;
            EXPECT_EQ(status, 0);
        }
        {
            SqliteDatabase check((dir / "save.db").string());
            std::string result;
            check.Query("PRAGMA integrity_check;", {}, [&](const SqlRow& r) { result += r.Text("integrity_check").value_or(""); });
            ASSERT_EQ(result, "ok");
        }
        Records now;
        {
            Testing::DataStore store(dir.Path());
            ASSERT_TRUE(store.data->HasStore());
            EXPECT_TRUE(store.data->KeptAside().empty());
            // Every value passes its check: none is half written.
            for (auto& record : store.data->GetHashedLongs()) EXPECT_NO_THROW(store.data->GetLong(record->PrefName)) << record->PrefName;
            now = {store.data->GetLong("story_stacks"), store.data->GetLong("highscore"),
                   store.data->GetLong("highest_stack"), store.data->GetLong("money")};
        }
        EXPECT_GE(now.story, last.story);
        EXPECT_GE(now.highscore, last.highscore);
        EXPECT_GE(now.highest, last.highest);
        EXPECT_GE(now.money, last.money);
        if (now.story > last.story) ++grew;
        last = now;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "soak: " << rounds << " rounds (" << kills << " SIGKILL, " << terms << " SIGTERM, " << hups
              << " SIGHUP) in " << seconds << " s; story height " << last.story << " (grew in " << grew
              << " rounds), highscore " << last.highscore << ", highest stack " << last.highest << ", money "
              << last.money << "\n";
    RecordProperty("story", static_cast<int>(last.story));
    EXPECT_GT(last.story, 0);
    EXPECT_GT(last.highscore, 0);
}
