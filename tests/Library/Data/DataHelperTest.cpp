// DataHelper on a real database file: reads, writes, the hash check and its
// repair, the bulk operations, focus and shutdown.
#include "DataStore.h"

#include "Engine/Core/Log.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/Md5Hasher.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace Vostrel::Mossgard::Library::Data;
using Testing::DataStore;
using Testing::ReadRows;
using Testing::Row;

namespace {

// Runs a DataHelper over a real save.db in a folder of its own and looks at each result from two
// sides: through the live object, and as rows read over a second connection. Writes are queued, so
// the rows are read only after Stop, the end of a DataStore's scope or LoseFocus. Tests of damaged
// data use two stores in turn: the first writes and is gone, SQL edits the file, and the second
// loads the edit and reports it when the key is first used.
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();
constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();

class DataHelperTest : public ::testing::Test {
protected:
    // Keeps the errors that tests provoke off the console. LogCapture still receives them, which
    // the tests that search for error lines rely on.
    void SetUp() override { Engine::Log::SetStderrLevel(Engine::LogLevel::None); }
    std::filesystem::path Db() const { return dir / "save.db"; }
    // Changes the stored rows behind the game's back.
    void Tamper(const std::string& sql) {
        // Call this only when no DataStore is open on the folder, since a write still in its queue
        // could land on top of the edit.
        SqliteDatabase db(Db().string());
        db.Execute(sql);
    }
    // Returns the message of the runtime_error thrown by the call, or "" when nothing is thrown,
    // so comparing with "" asks whether there was an error. An exception of another type passes
    // through and fails the test.
    std::string ErrorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }

    // As a member it outlives the stores made in a test body, so their last writes still find the
    // folder.
    Testing::TempDir dir;
};

} // namespace

TEST_F(DataHelperTest, AKeyNeverWrittenReadsZeroAndIsNotStored) {
    DataStore store(dir.Path());
    EXPECT_EQ(store.data->GetLong("never"), 0);
    // The read has entered the key in memory, with no hash since nothing was written.
    auto records = store.data->GetHashedLongs();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->PrefName, "never");
    EXPECT_EQ(records[0]->Hash, "");
    // Stop drains the queue first. Without it an empty table could merely mean that a write was
    // still waiting.
    store.Stop();
    EXPECT_TRUE(ReadRows(Db(), "HashedLong").empty());
}

TEST_F(DataHelperTest, SetLongStoresTheValueWithTheMd5OfKeyAndValue) {
    {
        DataStore store(dir.Path());
        store.data->SetLong("money", 5);
        EXPECT_EQ(store.data->GetLong("money"), 5);
        EXPECT_EQ(store.data->GetHashedLongs()[0]->Hash, "5db5f82a07ce4388474980ccfe633263");
        // Replaces the 5 before the store ends. The row must then hold the hash of "money-1", not
        // the one of "money5" checked above.
        store.data->SetLong("money", -1);
    }
    EXPECT_EQ(ReadRows(Db(), "HashedLong").at("money"), (Row{"-1", "04270b4d7fdc3247fddbdfea35ddcdbe"}));
    DataStore again(dir.Path());
    EXPECT_EQ(again.data->GetLong("money"), -1);   // back after a restart
}

TEST_F(DataHelperTest, WrittenHashesAreTheMd5TextOfKeyAndValue) {
    // Expected hashes from an independent MD5 tool over the UTF-8 bytes.
    struct TextCase {
        std::string key;
        // nullopt is a missing text, which has to come back as missing and not as "".
        std::optional<std::string> value;
        std::string hash;
    };
    const TextCase texts[] = {
        {"", std::nullopt, ""},   // nothing to hash: the hash is ""
        {"name", "Bob", "a44ae4c182a354c55b4d390fae766b79"},
        {"ключ", "значение", "b96ee520d38c9e5a00bceb334ee7f3c8"},
    };
    struct LongCase {
        std::string key;
        int64_t value;
        std::string hash;
    };
    const LongCase longs[] = {
        {"k", Min64, "db0741a2094d11df759c7cbb1c10fd95"},
        {"", 0, "cfcd208495d565ef66e7dff9f98764da"},   // the text of 0 is "0"
    };
    {
        // Texts and numbers go to separate tables, so a key used in both lists does not clash.
        DataStore store(dir.Path());
        for (auto& c : texts) store.data->SetString(c.key, c.value);
        for (auto& c : longs) store.data->SetLong(c.key, c.value);
    }
    auto textRows = ReadRows(Db(), "HashedString");
    for (auto& c : texts) EXPECT_EQ(textRows.at(c.key), (Row{c.value, c.hash})) << c.key;
    auto longRows = ReadRows(Db(), "HashedLong");
    for (auto& c : longs) EXPECT_EQ(longRows.at(c.key), (Row{std::to_string(c.value), c.hash})) << c.key;
    DataStore store(dir.Path());   // every one passes its check after a restart
    for (auto& c : texts) EXPECT_EQ(store.data->GetString(c.key), c.value) << c.key;
    for (auto& c : longs) EXPECT_EQ(store.data->GetLong(c.key), c.value) << c.key;
}

// The sum is formed first, wrapping at 64 bits, and then held within min and max; the result is
// both stored and returned. So 10 + 10 = 20 is cut to 15, 10 - 100 = -90 is raised to 0, and 3 -
// 10 = -7 is raised to -5.
TEST_F(DataHelperTest, AppendLongAddsClampsAndWraps) {
    struct Case {
        int64_t stored, add, min, max, expected;
    };
    const Case cases[] = {
        {10, 10, 0, 15, 15},
        {10, -100, 0, Max64, 0},
        {10, 5, Min64, Max64, 15},
        {Max64, 1, Min64, Max64, Min64},   // two's-complement wrap, not clamped by the default bounds
        {Min64, -1, Min64, Max64, Max64},
        {3, -10, -5, 5, -5},
    };
    DataStore store(dir.Path());
    int n = 0;
    for (const auto& c : cases) {
        // A key for each case keeps its row apart, so the file can be checked afterwards: k3 is
        // the fourth case, the one that wraps from Max64 to Min64.
        std::string key = "k" + std::to_string(n++);
        store.data->SetLong(key, c.stored);
        EXPECT_EQ(store.data->AppendLong(key, c.add, c.min, c.max), c.expected) << key;
        EXPECT_EQ(store.data->GetLong(key), c.expected);
    }
    store.data->SetLong("d", 9);
    EXPECT_EQ(store.data->AppendLong("d", 1), 10);
    // The third argument is the lower bound, with the upper one left at its default: 10 - 20 = -10
    // is raised to 0.
    EXPECT_EQ(store.data->AppendLong("d", -20, 0), 0);
    store.Stop();
    auto rows = ReadRows(Db(), "HashedLong");
    EXPECT_EQ(rows.at("k3").value, std::to_string(Min64));
    EXPECT_EQ(rows.at("d").value, "0");
}

TEST_F(DataHelperTest, AnEditedValueIsResetRewrittenAndReported) {
    {
        DataStore store(dir.Path());
        store.data->SetLong("money", 5);
    }
    // Only the value changes. The row keeps the hash of "money5", which no longer fits "money500".
    Tamper("UPDATE HashedLong SET Value = 500 WHERE PrefName = 'money';");
    Engine::LogCapture log;
    // Loading the bad row does not throw; the check waits until the key is used.
    DataStore store(dir.Path());
    // In the message v is the value found, h the hash stored with it, and hs the text that the
    // hash should have been made from.
    EXPECT_EQ(ErrorOf([&] { store.data->GetLong("money"); }),
              "Value for 'money' corrupted: v=500; h=5db5f82a07ce4388474980ccfe633263; hs=money500");
    // Brings the queued repair to the file while the store is still running.
    store.LoseFocus();
    EXPECT_EQ(ReadRows(Db(), "HashedLong").at("money"), (Row{"0", ""}));   // repaired at once
    // The reset record holds 0, and a default value passes the check even with an empty hash, so
    // the error does not come again.
    EXPECT_EQ(store.data->GetLong("money"), 0);
    EXPECT_EQ(store.data->GetLong("money"), 0);
}

TEST_F(DataHelperTest, ChecksThatFailOrPass) {
    {
        DataStore store(dir.Path());
        store.data->SetLong("upper", 5);
        store.data->SetLong("zero", 5);
        store.data->SetLong("set", 5);
        store.data->SetLong("append", 5);
    }
    // The value stays right here; only the letters of its hash change case.
    Tamper("UPDATE HashedLong SET Hash = upper(Hash) WHERE PrefName = 'upper';");
    Tamper("UPDATE HashedLong SET Value = 0, Hash = 'garbage' WHERE PrefName = 'zero';");
    // Both rows keep the hash of 5 beside a value of 6.
    Tamper("UPDATE HashedLong SET Value = 6 WHERE PrefName IN ('set', 'append');");
    DataStore store(dir.Path());
    // The comparison is case-sensitive.
    EXPECT_NE(ErrorOf([&] { store.data->GetLong("upper"); }).find("Value for 'upper' corrupted"), std::string::npos);
    // A default value passes whatever its hash.
    EXPECT_EQ(ErrorOf([&] { EXPECT_EQ(store.data->GetLong("zero"), 0); }), "");
    // A write that meets a mismatch does not write its own value.
    EXPECT_NE(ErrorOf([&] { store.data->SetLong("set", 99); }), "");
    // The 99 is lost: the key was reset to 0 instead. A caller that still wants its value stored
    // has to write it again after the error.
    EXPECT_EQ(store.data->GetLong("set"), 0);
    EXPECT_NE(ErrorOf([&] { store.data->AppendLong("append", 1); }), "");
    // Neither 6 + 1 = 7 nor 0 + 1 = 1 is stored; the append stops at the reset.
    EXPECT_EQ(store.data->GetLong("append"), 0);
    store.Stop();
    EXPECT_EQ(ReadRows(Db(), "HashedLong").at("set"), (Row{"0", ""}));
}

TEST_F(DataHelperTest, TextValuesAndTheirCheck) {
    {
        DataStore store(dir.Path());
        // A key never written reads as "", while a stored missing text reads as nullopt.
        EXPECT_EQ(store.data->GetString("never"), std::optional<std::string>(""));
        store.data->SetString("name", "Bob \"the\" 'Builder' ключ");
        store.data->SetString("nothing", std::nullopt);
        EXPECT_EQ(store.data->GetString("name"), std::optional<std::string>("Bob \"the\" 'Builder' ключ"));
        EXPECT_EQ(store.data->GetString("nothing"), std::nullopt);
    }
    auto rows = ReadRows(Db(), "HashedString");
    EXPECT_EQ(rows.at("nothing").value, std::nullopt);
    EXPECT_EQ(rows.count("never"), 0u);
    Tamper("UPDATE HashedString SET Value = 'Eve' WHERE PrefName = 'name';");
    DataStore store(dir.Path());
    EXPECT_EQ(store.data->GetString("nothing"), std::nullopt);   // a missing text survives a restart
    // The old hash is still that of the full original text, while hs is built from the edited one.
    EXPECT_EQ(ErrorOf([&] { store.data->GetString("name"); }),
              "Value for 'name' corrupted: v=Eve; h=" + Md5Hasher().HexDigest("nameBob \"the\" 'Builder' ключ") +
                  "; hs=nameEve");
    // The repair leaves "" and not a missing text.
    EXPECT_EQ(store.data->GetString("name"), std::optional<std::string>(""));
}

TEST_F(DataHelperTest, BulkReadsKeepTheOrderKeysEnteredTheMap) {
    DataStore store(dir.Path());
    store.data->SetLong("b", 1);
    // Reading an unknown key enters it too, so "a" takes the second place.
    store.data->GetLong("a");
    store.data->SetLong("c", 3);
    // Writing a known key again changes its value but not its place: the order stays b, a, c.
    store.data->SetLong("b", 2);
    auto longs = store.data->GetHashedLongs();
    ASSERT_EQ(longs.size(), 3u);
    EXPECT_EQ(longs[0]->PrefName, "b");
    EXPECT_EQ(longs[0]->Value, 2);
    EXPECT_EQ(longs[1]->PrefName, "a");
    EXPECT_EQ(longs[2]->PrefName, "c");
    // The same objects as in the store.
    store.data->SetLong("c", 30);
    // The list shares its records with the store, so a caller who needs a fixed snapshot must copy
    // the values.
    EXPECT_EQ(longs[2]->Value, 30);
}

TEST_F(DataHelperTest, ResetRemovesEverything) {
    DataStore store(dir.Path());
    store.data->SetLong("a", 1);
    store.data->SetString("s", "x");
    // The two writes above may still be queued. They must not reach the file after the removal, or
    // the rows would be back.
    store.data->Reset();
    // These reads enter both keys again in memory only, so the tables are still empty after Stop.
    EXPECT_EQ(store.data->GetLong("a"), 0);
    EXPECT_EQ(store.data->GetString("s"), std::optional<std::string>(""));
    store.Stop();
    EXPECT_TRUE(ReadRows(Db(), "HashedLong").empty());
    EXPECT_TRUE(ReadRows(Db(), "HashedString").empty());
}

TEST_F(DataHelperTest, ResetWithRecordsReplacesEverythingAsGiven) {
    {
        DataStore store(dir.Path());
        store.data->SetLong("old", 1);
        store.data->SetString("oldText", "x");
        HashedLongList longs{std::make_shared<HashedLong>("money", 5, "5db5f82a07ce4388474980ccfe633263"),
                             std::make_shared<HashedLong>("bad", 7, "not the hash")};
        HashedStringList strings{std::make_shared<HashedString>("name", std::nullopt, "")};
        // Replaces the numbers and the texts together, so "old" and "oldText" are gone. Hashes are
        // neither checked nor recomputed here, which lets "bad" in with one that does not match.
        store.data->Reset(longs, strings);
        EXPECT_EQ(store.data->GetHashedLongs().size(), 2u);
        EXPECT_EQ(store.data->GetLong("money"), 5);
    }
    auto rows = ReadRows(Db(), "HashedLong");
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at("bad"), (Row{"7", "not the hash"}));   // taken as it came
    EXPECT_EQ(ReadRows(Db(), "HashedString").size(), 1u);
    DataStore store(dir.Path());
    EXPECT_NE(ErrorOf([&] { store.data->GetLong("bad"); }), "");   // caught at its first read
}

TEST_F(DataHelperTest, LosingTheFocusWritesEverythingPending) {
    Engine::LogCapture log;
    DataStore store(dir.Path());
    store.data->SetLong("a", 1);
    store.data->SetLong("b", 2);
    store.LoseFocus();
    EXPECT_EQ(ReadRows(Db(), "HashedLong").size(), 2u);
    // Taken after the first drain, so any commit made by the second loss of focus would show.
    uint64_t commits = store.manager->Database()->CommitCount();
    // Without this the lines of the first loss could satisfy the checks below.
    log.Clear();
    store.LoseFocus();   // a second time with nothing new: nothing runs
    EXPECT_TRUE(log.Contains("[SqliteDataContainer] OnPause start : commands left count = 0"));
    EXPECT_TRUE(log.Contains("[SqliteDataContainer] OnPause end : commands left count = 0"));
    EXPECT_EQ(store.manager->Database()->CommitCount(), commits);
    store.Runtime().SetFocus(true);   // gaining it does nothing
    store.Runtime().Frame(1.0f / 60);
}

TEST_F(DataHelperTest, LogLinesOfLoadAndShutdown) {
    // Must exist before the store, because the Load line is written while the store is being made.
    Engine::LogCapture log;
    {
        DataStore store(dir.Path());
        EXPECT_TRUE(log.Contains("[DataHelper] Load : "));
    }
    auto lines = log.Lines();
    // Gives the place of the first line that equals the text exactly, or -1 if there is none.
    auto index = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<long>(i);
        return -1L;
    };
    long destroy = index("[DataHelper] OnDestroy : ");
    ASSERT_GE(destroy, 0);
    // Since destroy is at least 0, a missing line (-1) fails here as well. The writer must end
    // after DataHelper begins its shutdown, with nothing left in the queue.
    EXPECT_GT(index("[SqliteDataContainer] OnDestroy end : commands left count = 0"), destroy);
}

TEST_F(DataHelperTest, WithoutTheAccessComponentCreationFailsClearly) {
    Engine::LogCapture log;
    // Built by hand, because DataStore always adds a SqliteManager before the DataHelper.
    Engine::RuntimeOptions options;
    options.dataDir = dir.Path();
    Engine::Runtime runtime(options);
    DataHelper* data = nullptr;
    // The failed creation is logged and not thrown, so AddComponent still returns the component.
    // The scene owns it, and the pointer is good only while the runtime lives.
    runtime.GetScene().Load([&](Engine::Scene& scene) { data = &scene.CreateObject("o").AddComponent<DataHelper>(); });
    EXPECT_TRUE(log.Contains("has no SqliteManager", Engine::LogLevel::Error));
    EXPECT_FALSE(data->HasStore());
    data->SetLong("a", 1);   // the game goes on, in memory
    EXPECT_EQ(data->GetLong("a"), 1);
}

TEST_F(DataHelperTest, ATextWhereANumberIsStoredIsReportedLikeAHashMismatch) {
    {
        DataStore store(dir.Path());
        store.data->SetLong("money", 5);
        store.data->SetLong("half", 1);
    }
    // SQLite lets a number column hold a text or a fraction that does not convert to an integer,
    // so such rows can really be met.
    Tamper("UPDATE HashedLong SET Value = 'lots' WHERE PrefName = 'money';");
    Tamper("UPDATE HashedLong SET Value = 2.5 WHERE PrefName = 'half';");
    DataStore store(dir.Path());
    std::string error = ErrorOf([&] { store.data->GetLong("money"); });
    // rfind from position 0 asks whether the message starts with this text; the hash after it is
    // left out.
    EXPECT_EQ(error.rfind("Value for 'money' corrupted: v=lots; h=", 0), 0u) << error;
    EXPECT_NE(ErrorOf([&] { store.data->GetLong("half"); }).find("v=2.5"), std::string::npos);
    EXPECT_EQ(store.data->GetLong("money"), 0);   // reported once, then the key reads its default
}

TEST_F(DataHelperTest, TheTextReportIsACorruptedValueErrorAndTheKeyIsRepaired) {
    {
        DataStore store(dir.Path());
        store.data->SetLong("money", 5);
    }
    Tamper("UPDATE HashedLong SET Value = 'lots' WHERE PrefName = 'money';");
    {
        DataStore store(dir.Path());
        // ErrorOf shows only the message, so the exception's type is checked here.
        EXPECT_THROW(store.data->GetLong("money"), CorruptedValueError);
        EXPECT_EQ(store.data->GetLong("money"), 0);
        // After the repair the key takes writes again, and 7 replaces the text in the file.
        store.data->SetLong("money", 7);
    }
    EXPECT_EQ(ReadRows(Db(), "HashedLong").at("money").value, "7");
}

TEST_F(DataHelperTest, ATableWhoseColumnsDifferInCaseIsReadAsItIs) {
    {
        SqliteDatabase db(Db().string());
        // SQLite matches column names without regard to case, so the store's queries work on this
        // table unchanged. The row needs a true hash of "money5" to pass the check at its first
        // read.
        db.Execute("CREATE TABLE HashedLong (prefname varchar(140) PRIMARY KEY NOT NULL, VALUE bigint, hash varchar(140));");
        db.Execute("INSERT INTO HashedLong VALUES ('money', 5, '" + Md5Hasher().HexDigest("money5") + "');");
    }
    DataStore store(dir.Path());
    // An empty path means that the file was accepted and stayed in place.
    EXPECT_TRUE(store.data->KeptAside().empty());
    EXPECT_EQ(store.data->GetLong("money"), 5);
}

TEST_F(DataHelperTest, AStoreThatOpensButCannotBeReadIsKeptAsideAndNeverWrittenOver) {
    // Both files open as proper databases and fail only when the rows are read: the first has no
    // Hash, the second offers nothing but PrefName.
    const char* tables[] = {
        // a column missing
        "CREATE TABLE HashedLong (PrefName varchar(140) PRIMARY KEY NOT NULL, Value bigint);",
        // a view where the table belongs
        "CREATE VIEW HashedLong AS SELECT 1 AS PrefName;",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        // Each case needs its own folder, or the second would find the fresh save.db left by the
        // first.
        Testing::TempDir folder;
        {
            SqliteDatabase db((folder / "save.db").string());
            // A table the store does not use; its 33 shows later whether the old content survived.
            db.Execute("CREATE TABLE Story (Floors bigint);");
            db.Execute("INSERT INTO Story VALUES (33);");
            db.Execute(table);
        }
        Engine::LogCapture log;
        std::filesystem::path kept;
        {
            DataStore store(folder.Path());
            ASSERT_TRUE(store.data->HasStore());
            // Copied out of the store, since the path is needed after the store has ended.
            kept = store.data->KeptAside();
            ASSERT_FALSE(kept.empty());
            // Only the start of the name is fixed, so the check leaves the rest open.
            EXPECT_EQ(kept.filename().string().rfind("save.db.damaged-", 0), 0u) << kept;
            EXPECT_EQ(store.data->GetLong("story_stacks"), 0);
            store.data->SetLong("story_stacks", 10);   // the fresh store takes writes
        }
        EXPECT_TRUE(log.Contains("[DataHelper] OnCreate : the stored values cannot be read", Engine::LogLevel::Error));
        // The old file is kept as it was, with what the game could not read.
        SqliteDatabase old(kept.string());
        // Starts at 0, so a query that finds no row fails the check too.
        int64_t floors = 0;
        old.Query("SELECT Floors FROM Story;", {}, [&](const SqlRow& r) { floors = r.Int64("Floors"); });
        EXPECT_EQ(floors, 33);
        EXPECT_EQ(ReadRows(folder / "save.db", "HashedLong").at("story_stacks").value, "10");
    }
}
