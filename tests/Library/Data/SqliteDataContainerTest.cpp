// The SQLite back-end on a real database file: tables, reads, the command
// queue, batches in one transaction with a savepoint per command, failing
// commands, the writer thread against OnPause and OnDestroy.
#include "DataStore.h"

#include "Engine/Core/Log.h"
#include "Library/Data/SqlError.h"
#include "Library/Data/SqliteDataContainer.h"
#include "Library/Data/SqliteDatabase.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace Vostrel::Mossgard::Library::Data;
using Testing::ReadRows;
using Testing::Row;

namespace {

class SqliteDataContainerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetStderrLevel(Engine::LogLevel::None); }
    // Each call makes a separate SqliteDatabase on the same file, so a container opened after an
    // earlier one was destroyed can find only what reached the disk.
    std::shared_ptr<SqliteDatabase> Open() { return std::make_shared<SqliteDatabase>(Db().string()); }
    std::filesystem::path Db() const { return dir / "save.db"; }
    // The hash is a made-up text, "ha" for the key "a". These tests only need it to be stored and
    // read back unchanged.
    static HashedLong Long(const std::string& key, int64_t value) { return HashedLong(key, value, "h" + key); }
    // Makes the table refuse rows with the key "bad", so that one command of a batch fails.
    static void RefuseBad(SqliteDatabase& db) {
        // In SQLite, RAISE(ABORT) undoes the failing statement but leaves the surrounding
        // transaction open, so the other commands of the batch can still be committed. The trigger
        // is part of the database file and covers only HashedLong.
        db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON HashedLong WHEN NEW.PrefName = 'bad' "
                   "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
    }

    // GoogleTest builds a new fixture for each test, so no test sees another's file. As a fixture
    // member the folder also outlives the containers, which are locals of the test bodies.
    Testing::TempDir dir;
};

} // namespace

TEST_F(SqliteDataContainerTest, TheTwoTablesAndTheirColumns) {
    { SqliteDataContainer container(Open()); }
    SqliteDatabase db(Db().string());
    for (auto [table, valueType] : {std::pair{"HashedLong", "bigint"}, std::pair{"HashedString", "varchar(140)"}}) {
        std::vector<std::string> columns;
        // table_info returns one row per column in declared order, so the comparison fixes the
        // order too. pk is the column's place in the primary key, counted from 1, and 0 outside
        // it.
        db.Query(std::string("PRAGMA table_info('") + table + "');", {}, [&](const SqlRow& r) {
            columns.push_back(*r.Text("name") + " " + *r.Text("type") + " pk=" + std::to_string(r.Int64("pk")) +
                              " notnull=" + std::to_string(r.Int64("notnull")));
        });
        EXPECT_EQ(columns, (std::vector<std::string>{"PrefName varchar(140) pk=1 notnull=1",
                                                     std::string("Value ") + valueType + " pk=0 notnull=0",
                                                     "Hash varchar(140) pk=0 notnull=0"}))
            << table;
    }
}

TEST_F(SqliteDataContainerTest, RowsRemainAcrossReopening) {
    {
        SqliteDataContainer container(Open());
        container.Save(Long("a", 1));
        container.Save(HashedString("s", "text", "hs"));
    }
    // No OnPause came before the first container went away, so its destruction alone had to bring
    // the two queued saves to the file.
    SqliteDataContainer container(Open());
    auto longs = container.GetLongs();
    ASSERT_EQ(longs.size(), 1u);
    EXPECT_EQ(longs[0]->PrefName, "a");
    EXPECT_EQ(longs[0]->Value, 1);
    EXPECT_EQ(longs[0]->Hash, "ha");
    auto strings = container.GetStrings();
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0]->Value, std::optional<std::string>("text"));
}

TEST_F(SqliteDataContainerTest, ValuesRoundTripExactly) {
    const int64_t numbers[] = {0, 1, -1, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    const std::string keys[] = {"it's", "say \"hi\"", "ключ", "日本語", "a;b--c", "' OR 1=1; DROP TABLE HashedLong; --"};
    {
        SqliteDataContainer container(Open());
        int i = 0;
        for (auto& key : keys)
            for (int64_t n : numbers) {
                // The running number keeps the keys apart: 6 keys with 5 numbers each give 30
                // rows, the first key taking 0 to 4 and the last 25 to 29. Without it each number
                // would overwrite the one before.
                std::string k = key + std::to_string(i++);
                container.Save(HashedLong(k, n, "h"));
                container.Save(HashedString(k, key + "\n\t'\"значение", "h"));
            }
    }
    SqliteDataContainer container(Open());
    // The count starts again at 0 and the loops nest as above, so each k is built exactly as it
    // was when written.
    int i = 0;
    for (auto& key : keys)
        for (int64_t n : numbers) {
            std::string k = key + std::to_string(i++);
            auto number = container.GetLong(k);
            EXPECT_EQ(number->PrefName, k);
            EXPECT_EQ(number->Value, n);
            EXPECT_EQ(container.GetString(k)->Value, std::optional<std::string>(key + "\n\t'\"значение"));
        }
    EXPECT_EQ(container.GetLongs().size(), std::size(keys) * std::size(numbers));
}

TEST_F(SqliteDataContainerTest, ReadingAKeyWithoutARowGivesADefaultRecordAndAddsNone) {
    SqliteDataContainer container(Open());
    auto number = container.GetLong("missing");
    EXPECT_EQ(number->PrefName, "missing");
    EXPECT_EQ(number->Value, 0);
    EXPECT_EQ(number->Hash, "");
    EXPECT_EQ(container.GetString("missing")->Value, std::optional<std::string>(""));
    // Had a read queued a row for the missing key, this would write it out and the two checks
    // below would find it.
    container.OnPause();
    EXPECT_TRUE(container.GetLongs().empty());
    EXPECT_TRUE(container.GetStrings().empty());
}

TEST_F(SqliteDataContainerTest, CommandsRunInTheOrderAsked) {
    SqliteDataContainer container(Open());
    container.Save(Long("a", 1));
    container.Save(Long("a", 2));   // both run; the second wins
    container.Save(Long("gone", 1));
    container.Save(HashedString("gone", "x", ""));
    container.Reset();               // both deletions before the next save
    container.Save(Long("kept", 3));
    container.OnPause();
    auto rows = ReadRows(Db(), "HashedLong");
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at("kept").value, "3");
    EXPECT_TRUE(ReadRows(Db(), "HashedString").empty());
    // The Reset above deleted "a" whatever its value was, so that part cannot show which save of
    // "a" ran last. This one has no deletion after the two saves.
    container.Save(Long("a", 1));
    container.Save(Long("a", 2));
    container.OnPause();
    EXPECT_EQ(ReadRows(Db(), "HashedLong").at("a").value, "2");
}

TEST_F(SqliteDataContainerTest, OnPauseWithNothingQueuedRunsNothing) {
    SqliteDataContainer container(Open());
    container.OnPause();   // the writer's own first look may commit nothing either way
    uint64_t commits = container.Database()->CommitCount();
    // Capturing starts here, so the counts of 1 below belong to the second OnPause alone.
    Engine::LogCapture log;
    container.OnPause();
    EXPECT_EQ(log.Count("[SqliteDataContainer] OnPause start : commands left count = 0"), 1u);
    EXPECT_EQ(log.Count("[SqliteDataContainer] OnPause end : commands left count = 0"), 1u);
    EXPECT_EQ(container.Database()->CommitCount(), commits);
}

TEST_F(SqliteDataContainerTest, ABatchIsOneTransaction) {
    SqliteDataContainer container(Open());
    container.OnPause();
    uint64_t commits = container.Database()->CommitCount();
    // Queued under one holding of the lock each; the writer may take part of
    // them, so count what the two runners commit together.
    for (int i = 0; i < 1000; ++i) container.Save(Long("k" + std::to_string(i), i));
    container.OnPause();
    // One commit per command would make this about 1000.
    uint64_t used = container.Database()->CommitCount() - commits;
    EXPECT_GE(used, 1u);
    EXPECT_LE(used, 3u);   // at most: a batch of the writer, one of OnPause, and nothing per command
    EXPECT_EQ(ReadRows(Db(), "HashedLong").size(), 1000u);
}

TEST_F(SqliteDataContainerTest, AFailingCommandIsLoggedAndDroppedAloneInsideItsBatch) {
    SqliteDataContainer container(Open());
    RefuseBad(*container.Database());
    Engine::LogCapture log;
    // The writer sleeps between looks; OnPause then takes all three as one batch
    // (or the writer does): either way one transaction.
    container.Save(Long("before", 1));
    container.Save(Long("bad", 2));
    container.Save(Long("after", 3));
    container.OnPause();
    auto rows = ReadRows(Db(), "HashedLong");
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.count("before"), 1u);
    EXPECT_EQ(rows.count("after"), 1u);
    EXPECT_EQ(log.Count("failed and was dropped", Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("refused by the test", Engine::LogLevel::Error));
}

TEST_F(SqliteDataContainerTest, ADatabaseThatBecameReadOnlyKeepsItsWritesAndStoresThemOnceItCanAgain) {
    SqliteDataContainer container(Open());
    container.Save(Long("a", 1));
    container.OnPause();
    container.Database()->Execute("PRAGMA query_only = ON;");
    Engine::LogCapture log;
    container.Save(Long("a", 2));
    container.Save(Long("b", 2));
    container.Reset();
    container.OnPause();
    container.OnPause();   // tried again: still failing, still said once
    EXPECT_EQ(log.Count("stored values cannot be written now", Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("readonly", Engine::LogLevel::Error));
    EXPECT_EQ(log.Count("failed and was dropped"), 0u);
    EXPECT_TRUE(container.WritesFailing());
    // Four commands were asked for: two saves, then one deletion for each of the two tables. Only
    // the deletions still matter, so 2 are left.
    EXPECT_EQ(container.KeptCount(), 2u);   // the removal replaces the two writes before it
    auto longs = container.GetLongs();      // reads still work
    ASSERT_EQ(longs.size(), 1u);
    // Still the stored 1: reads go to the database and take no account of the kept commands.
    EXPECT_EQ(longs[0]->Value, 1);
    container.Database()->Execute("PRAGMA query_only = OFF;");
    container.Save(Long("c", 3));
    container.OnPause();
    EXPECT_FALSE(container.WritesFailing());
    EXPECT_EQ(container.KeptCount(), 0u);
    EXPECT_TRUE(log.Contains("writing works again"));
    auto rows = ReadRows(Db(), "HashedLong");   // the kept removal ran first, then the new write
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.count("c"), 1u);
}

TEST_F(SqliteDataContainerTest, AWriteThatDoesNotFitOnTheDiskWaitsWhileTheOthersAreStored) {
    SqliteDataContainer container(Open());
    container.Save(Long("small", 1));
    container.OnPause();
    int64_t pages = 0;
    container.Database()->Query("PRAGMA page_count;", {}, [&](const SqlRow& r) { pages = r.Int64("page_count"); });
    // With the limit at the present size the file cannot grow, but a row can still be changed
    // inside a page it already has.
    container.Database()->Execute("PRAGMA max_page_count = " + std::to_string(pages) + ";");
    Engine::LogCapture log;
    container.Save(Long("small", 2));                                   // fits in its page
    container.Save(HashedString("huge", std::string(1 << 20, 'x'), "")); // does not fit
    container.Save(Long("small", 3));
    container.OnPause();
    EXPECT_EQ(log.Count("failed and was dropped"), 0u);
    EXPECT_EQ(log.Count("stored values cannot be written now", Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("full", Engine::LogLevel::Error));
    // If the failing write held up everything after it, this would be 2. Writes of other rows pass
    // it.
    EXPECT_EQ(container.GetLong("small")->Value, 3);
    EXPECT_TRUE(container.GetStrings().empty());
    EXPECT_EQ(container.KeptCount(), 1u);
    // Room again: the kept write is stored at the next try.
    container.Database()->Execute("PRAGMA max_page_count = 1000000;");
    // No new command was queued, so OnPause has to try the kept writes by itself.
    container.OnPause();
    EXPECT_EQ(container.KeptCount(), 0u);
    ASSERT_EQ(container.GetStrings().size(), 1u);
    EXPECT_EQ(container.GetString("huge")->Value->size(), size_t{1} << 20);
}

TEST_F(SqliteDataContainerTest, ALaterWriteOfAKeptRowWaitsBehindItAndReplacesIt) {
    SqliteDataContainer container(Open());
    container.Save(Long("a", 1));
    container.OnPause();
    container.Database()->Execute("PRAGMA query_only = ON;");
    container.Save(Long("a", 2));
    container.OnPause();
    // Were the kept a=2 to run after this one, the older value would win and the file would end
    // with 2.
    container.Save(Long("a", 3));
    container.Save(Long("b", 1));
    container.OnPause();
    EXPECT_EQ(container.KeptCount(), 2u);   // a=2 is replaced by a=3
    container.Database()->Execute("PRAGMA query_only = OFF;");
    container.OnPause();
    auto rows = ReadRows(Db(), "HashedLong");
    EXPECT_EQ(rows.at("a").value, "3");
    EXPECT_EQ(rows.at("b").value, "1");
}

TEST_F(SqliteDataContainerTest, OnPauseDuringABatchWaitsForIt) {
    SqliteDataContainer container(Open());
    constexpr int Count = 20000;
    for (int i = 0; i < Count; ++i) container.Save(Long("k" + std::to_string(i), i));
    // Once the writer has taken the commands, the queue is empty while its
    // batch still runs; OnPause must still return only after that batch.
    while (container.QueuedCount() > 0) std::this_thread::yield();
    container.OnPause();
    EXPECT_EQ(ReadRows(Db(), "HashedLong").size(), static_cast<size_t>(Count));
}

TEST_F(SqliteDataContainerTest, OnDestroyRunsEverythingQueuedFirst) {
    Engine::LogCapture log;
    constexpr int Count = 5000;
    {
        SqliteDataContainer container(Open());
        for (int i = 0; i < Count; ++i) container.Save(Long("k" + std::to_string(i), i));
        container.Reset();
        for (int i = 0; i < Count; ++i) container.Save(HashedString("s" + std::to_string(i), "v", ""));
        container.OnDestroy();
        // Checked while the container is still alive, so it is OnDestroy and not the destructor
        // that stored the rows. The longs are gone because the deletion was queued after them.
        EXPECT_EQ(ReadRows(Db(), "HashedString").size(), static_cast<size_t>(Count));
        EXPECT_TRUE(ReadRows(Db(), "HashedLong").empty());
        // A command asked for after the writer ended still reaches the file.
        container.Save(Long("late", 1));
        // No OnPause stands between, so Save itself must have run the command before it returned.
        EXPECT_EQ(ReadRows(Db(), "HashedLong").count("late"), 1u);
    }
    EXPECT_TRUE(log.Contains("[SqliteDataContainer] OnDestroy start : commands left count = "));
    // The destructor has run as well by now, yet the ending is logged once: it does not repeat an
    // OnDestroy already done.
    EXPECT_EQ(log.Count("[SqliteDataContainer] OnDestroy end : commands left count = 0"), 1u);
    EXPECT_EQ(log.Count("[SqliteDataContainer] ================= ExecuteCommands init :  ================="), 1u);
}

TEST_F(SqliteDataContainerTest, SavesAndReadsWhileTheWriterRuns) {
    SqliteDataContainer container(Open());
    size_t seen = 0;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 200; ++i) container.Save(Long("k" + std::to_string(i), round));
        // A read may come before the writer's first batch or between two, so the number of rows is
        // open; 200 different keys, k0 to k199, set the upper limit.
        seen = std::max(seen, container.GetLongs().size());   // reads overlap the writer's batches
        if (round % 10 == 0) container.OnPause();
    }
    container.OnPause();
    auto rows = ReadRows(Db(), "HashedLong");
    EXPECT_EQ(rows.size(), 200u);
    for (auto& [key, row] : rows) EXPECT_EQ(row.value, "49") << key;
    EXPECT_LE(seen, 200u);
}

TEST_F(SqliteDataContainerTest, CommandNumbersFollowQueueOrder) {
    SqliteDataContainer container(Open());
    RefuseBad(*container.Database());
    Engine::LogCapture log;
    container.Save(Long("bad", 1));
    // The key is the same, yet both commands must run and fail, each with its own log line. A
    // failed command's line is where its number can be read.
    container.Save(Long("bad", 2));
    container.OnPause();
    auto lines = log.Lines();
    std::vector<int64_t> numbers;
    for (auto& l : lines) {
        auto at = l.text.find("command #");
        // "command #" has 9 characters, so the text from at + 9 begins with the digits; stoll
        // stops at the first character that is not one.
        if (at != std::string::npos) numbers.push_back(std::stoll(l.text.substr(at + 9)));
    }
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[1], numbers[0] + 1);
}

TEST_F(SqliteDataContainerTest, ADatabaseOpenedReadOnlyIsReadAndItsWritesAreKeptUntilTheEnd) {
    {
        // A database opened read-only cannot create its file or tables, so a writable container
        // makes them first.
        SqliteDataContainer container(Open());
        container.Save(Long("a", 1));
    }
    for (auto access : {SqliteDatabase::Access::ReadOnly, SqliteDatabase::Access::ReadOnlyAsItIs}) {
        Engine::LogCapture log;
        {
            SqliteDataContainer container(std::make_shared<SqliteDatabase>(Db().string(), access));
            ASSERT_EQ(container.GetLongs().size(), 1u);
            // The two writes touch different rows, so neither replaces the other and both count.
            // The second pass of the loop still finds a=1 because the first stored nothing.
            container.Save(Long("a", 2));
            container.Save(Long("b", 3));
            container.OnPause();
            EXPECT_TRUE(container.WritesFailing());
            EXPECT_EQ(container.KeptCount(), 2u);
            EXPECT_EQ(container.GetLong("a")->Value, 1);
        }
        EXPECT_EQ(log.Count("failed and was dropped"), 0u);
        // The message comes from the destructor, since no OnDestroy is called here; the capture
        // lives outside the block for that reason.
        EXPECT_EQ(log.Count("2 writes could not be stored before the end and are lost", Engine::LogLevel::Error), 1u);
    }
    EXPECT_EQ(ReadRows(Db(), "HashedLong").size(), 1u);
}
