// The save tools of the skyrung executable, end to end: --export-save writes
// every stored value with its hash; --import-save on another data folder
// brings back every value and hash; a snapshot that cannot be read changes
// nothing; an edited snapshot is still caught at the first read.
#include "DataStore.h"

#include "Engine/Core/Log.h"
#include "Support/ChildProcess.h"
#include "WriterProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

using namespace Vostrel::Mossgard::Library::Data;
using Testing::DataStore;
using Testing::ReadRows;
using Testing::RunChild;

namespace {

using Testing::Skyrung;

using Testing::ReadAll;

// Runs the real executable as a child process to export and import snapshots, then judges it by
// its exit status, its error text and the rows in the database files. The fixture fills the folder
// `from` with numbers and strings that are hard to quote or to represent, plus one row whose hash
// no longer fits; `to` is the folder imported into, and `files` holds the snapshots. A store or
// database opened by a test is closed before a tool runs on the same folder.
class SaveToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        DataStore store(from.Path());
        store.data->SetLong("money", 250);
        store.data->SetLong("min", std::numeric_limits<int64_t>::min());
        store.data->SetLong("max", std::numeric_limits<int64_t>::max());
        store.data->SetLong("it's \"quoted\"", -1);
        store.data->SetLong("ключ 日本", 7);
        store.data->SetString("name", "Bob 'the' \"Builder\" — ünïcödé 🙂");
        store.data->SetString("none", std::nullopt);
        store.data->SetLong("edited", 5);
        // Writes are queued for a writer thread, so the store is stopped before the file is edited
        // directly. Otherwise the UPDATE might find no 'edited' row yet, which SQL does not treat
        // as an error.
        store.Stop();
        SqliteDatabase db((from / "save.db").string());
        // The row keeps the hash made for 5 while its value becomes 6, so reading it through the
        // store must fail.
        db.Execute("UPDATE HashedLong SET Value = 6 WHERE PrefName = 'edited';");   // a bad hash travels too
    }

    // The framework builds a new fixture object for each test, so each one starts with three
    // folders of its own.
    Testing::TempDir from, to, files;
};

} // namespace

TEST_F(SaveToolTest, ExportThenImportElsewhereReproducesEveryValueAndHash) {
    auto out = RunChild(Skyrung, {"--data-dir", from.Path().string(), "--export-save", (files / "save.json").string()});
    ASSERT_EQ(out.status, 0) << out.err;
    std::string json = ReadAll(files / "save.json");
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // how the text begins.
    EXPECT_EQ(json.rfind("{\"TimeTicks\":", 0), 0u);
    EXPECT_EQ(json.find('\n'), std::string::npos);

    {   // something already stored there is replaced
        // The block closes this store before the tool opens the folder. The key "old" is not in
        // the snapshot and must be gone after the import.
        DataStore store(to.Path());
        store.data->SetLong("old", 1);
    }
    auto in = RunChild(Skyrung, {"--data-dir", to.Path().string(), "--import-save", (files / "save.json").string()});
    ASSERT_EQ(in.status, 0) << in.err;
    // Whole rows are compared, hashes included, before a store reads `to`, since a read that fails
    // its check changes what later reads give.
    EXPECT_EQ(ReadRows(to / "save.db", "HashedLong"), ReadRows(from / "save.db", "HashedLong"));
    EXPECT_EQ(ReadRows(to / "save.db", "HashedString"), ReadRows(from / "save.db", "HashedString"));
    // The six are money, min, max, the quoted key, the Cyrillic and Japanese key, and edited.
    // Without this count, two empty tables would also pass as equal.
    EXPECT_EQ(ReadRows(to / "save.db", "HashedLong").size(), 6u);

    DataStore store(to.Path());
    EXPECT_EQ(store.data->GetLong("min"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(store.data->GetString("name"), std::optional<std::string>("Bob 'the' \"Builder\" — ünïcödé 🙂"));
    EXPECT_EQ(store.data->GetString("none"), std::nullopt);
    // The import carries the unfitting hash over as it is: it neither refuses the record nor makes
    // a new hash for it, which would hide the change.
    EXPECT_THROW(store.data->GetLong("edited"), std::runtime_error);   // still caught at the first read
}

TEST_F(SaveToolTest, TheLeaderboardsAndAchievementsTravelWithTheSnapshotAndAreMadeInANewFolder) {
    {
        SqliteDatabase db((from / "save.db").string());
        // The tables are made by hand because the fixture's store does not create them; a plain
        // CREATE TABLE fails where the table already exists.
        db.Execute("CREATE TABLE \"GameServicesLeaderboard\" (\"LeaderboardId\" varchar(140) PRIMARY KEY NOT NULL, "
                   "\"Score\" bigint NOT NULL, \"Date\" bigint NOT NULL);");
        db.Execute("INSERT INTO \"GameServicesLeaderboard\" VALUES ('run', 42, 638000000000000000), ('story', 33, 7);");
        db.Execute("CREATE TABLE \"GameServicesAchievement\" (\"AchievementId\" varchar(140) PRIMARY KEY NOT NULL, "
                   "\"Steps\" bigint NOT NULL, \"Unlocked\" bigint);");
        // Unlocked is the one column that may be NULL, and 'a2' leaves it so, to show that NULL
        // travels as null and does not turn into 0.
        db.Execute("INSERT INTO \"GameServicesAchievement\" VALUES ('a1', 1, 5), ('a2', 2, NULL);");
    }
    auto out = RunChild(Skyrung, {"--data-dir", from.Path().string(), "--export-save", (files / "save.json").string()});
    ASSERT_EQ(out.status, 0) << out.err;
    std::string json = ReadAll(files / "save.json");
    // The members of before stay as they were, the tables come after them.
    EXPECT_LT(json.find("\"HashedStrings\":"), json.find("\"Tables\":"));
    // A row becomes an object with its members in column order, and whole numbers stay bare,
    // without quotes.
    EXPECT_NE(json.find("{\"LeaderboardId\":\"run\",\"Score\":42,\"Date\":638000000000000000}"), std::string::npos);
    EXPECT_NE(json.find("{\"AchievementId\":\"a2\",\"Steps\":2,\"Unlocked\":null}"), std::string::npos);

    auto in = RunChild(Skyrung, {"--data-dir", to.Path().string(), "--import-save", (files / "save.json").string()});
    ASSERT_EQ(in.status, 0) << in.err;
    // Turns a query into one comparable text. The columns are looked up by name, so the query must
    // call them a, b and c; the row ('a2', 2, NULL) gives "a2,2,null;".
    auto dump = [](const std::filesystem::path& file, const std::string& sql) {
        std::string text;
        SqliteDatabase db(file.string());
        db.Query(sql, {}, [&](const SqlRow& row) {
            text += row.Text("a").value_or("null") + "," + row.Text("b").value_or("null") + "," +
                    row.Text("c").value_or("null") + ";";
        });
        return text;
    };
    // Without the ORDER BY, the two files could give the same rows in a different order and the
    // texts would differ.
    const std::string boards = "SELECT LeaderboardId AS a, Score AS b, Date AS c FROM GameServicesLeaderboard ORDER BY a;";
    const std::string achievements = "SELECT AchievementId AS a, Steps AS b, Unlocked AS c FROM GameServicesAchievement ORDER BY a;";
    // The folder `to` had no such tables before, and selecting from a missing table is an error,
    // so this also shows that the import created them.
    EXPECT_EQ(dump(to / "save.db", boards), dump(from / "save.db", boards));
    EXPECT_EQ(dump(to / "save.db", achievements), dump(from / "save.db", achievements));
    // Guards against both dumps being empty, which the comparisons above would accept.
    EXPECT_NE(dump(to / "save.db", achievements).find("a2,2,null;"), std::string::npos);

    // A snapshot of an earlier version (no tables) still makes them in a new folder.
    Testing::TempDir fresh;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the child process reads it.
    std::ofstream(files / "old.json") << "{\"TimeTicks\":1,\"HashedLongs\":[],\"HashedStrings\":[]}";
    ASSERT_EQ(RunChild(Skyrung, {"--data-dir", fresh.Path().string(), "--import-save", (files / "old.json").string()}).status, 0);
    EXPECT_EQ(dump(fresh / "save.db", boards), "");   // the table is there, empty
}

TEST_F(SaveToolTest, AnEditedSnapshotIsCaughtAtTheFirstRead) {
    ASSERT_EQ(RunChild(Skyrung, {"--data-dir", from.Path().string(), "--export-save", (files / "s.json").string()}).status, 0);
    std::string json = ReadAll(files / "s.json");
    auto at = json.find("\"Value\":250");
    ASSERT_NE(at, std::string::npos);
    // The 11 characters of "Value":250, quotes and colon included, are replaced, while the hash
    // made for 250 stays. The ASSERT above matters because replace throws when the position is
    // npos.
    json.replace(at, 11, "\"Value\":999999");
    std::ofstream(files / "s.json", std::ios::trunc) << json;
    auto in = RunChild(Skyrung, {"--data-dir", to.Path().string(), "--import-save", (files / "s.json").string()});
    // The import itself succeeds: it stores value and hash as given and leaves the check to the
    // first read.
    ASSERT_EQ(in.status, 0) << in.err;
    DataStore store(to.Path());
    try {
        store.data->GetLong("money");
        ADD_FAILURE() << "the edited value passed";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Value for 'money' corrupted: v=999999; h=", 0), 0u) << e.what();
    }
    // After the failed read the bad value no longer counts: the second read gives 0 and does not
    // throw again.
    EXPECT_EQ(store.data->GetLong("money"), 0);
}

TEST_F(SaveToolTest, ASnapshotThatCannotBeReadChangesNothing) {
    auto rowsBefore = ReadRows(from / "save.db", "HashedLong");
    // The cases run against `from`, which holds data that could be lost. Where element 1 is the
    // bad one, element 0 is sound, so an import that stored records while still reading would show
    // up as a changed table.
    const std::pair<std::string, std::string> cases[] = {
        {"{not json", "not valid JSON"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[]}", "lacks the member 'HashedStrings'"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[{\"PrefName\":\"a\",\"Value\":1,\"Hash\":\"\"},{\"PrefName\":\"b\"}],"
         "\"HashedStrings\":[]}",
         "element 1 of 'HashedLongs' lacks the member 'Value'"},
        // Numbers beyond what a double holds.
        {"{\"TimeTicks\":1e400,\"HashedLongs\":[],\"HashedStrings\":[]}", "number overflow"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[{\"PrefName\":\"a\",\"Value\":-1e400,\"Hash\":\"\"}],\"HashedStrings\":[]}",
         "number overflow"},
        // A member given twice, at the top and inside an element.
        {"{\"TimeTicks\":1,\"HashedLongs\":[],\"HashedStrings\":[],\"HashedLongs\":[]}",
         "the member 'HashedLongs' is given twice"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[{\"PrefName\":\"a\",\"Value\":1,\"Value\":2,\"Hash\":\"\"}],"
         "\"HashedStrings\":[]}",
         "the member 'Value' is given twice"},
        // Further tables: unknown, of the wrong form, a key twice.
        {"{\"TimeTicks\":1,\"HashedLongs\":[],\"HashedStrings\":[],\"Tables\":{\"Other\":[]}}", "unknown table 'Other'"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[],\"HashedStrings\":[],\"Tables\":{\"GameServicesLeaderboard\":"
         "[{\"LeaderboardId\":\"run\",\"Score\":\"many\",\"Date\":1}]}}",
         "'Score' of row 0 of the table 'GameServicesLeaderboard' is not a whole number"},
        {"{\"TimeTicks\":1,\"HashedLongs\":[],\"HashedStrings\":[],\"Tables\":{\"GameServicesLeaderboard\":"
         "[{\"LeaderboardId\":\"run\",\"Score\":1,\"Date\":1},{\"LeaderboardId\":\"run\",\"Score\":2,\"Date\":1}]}}",
         "repeats the key 'run'"},
    };
    for (const auto& [text, fragment] : cases) {
        std::ofstream(files / "bad.json", std::ios::trunc) << text;
        auto r = RunChild(Skyrung, {"--data-dir", from.Path().string(), "--import-save", (files / "bad.json").string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing stored was changed"), std::string::npos) << r.err;
        EXPECT_EQ(ReadRows(from / "save.db", "HashedLong"), rowsBefore);
    }
    auto missing = RunChild(Skyrung, {"--data-dir", from.Path().string(), "--import-save", (files / "none.json").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
    // The folder "no" does not exist under `files`, so the target cannot be created there.
    auto unwritable =
        RunChild(Skyrung, {"--data-dir", from.Path().string(), "--export-save", (files / "no" / "such" / "x.json").string()});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot export"), std::string::npos) << unwritable.err;
}

TEST_F(SaveToolTest, AnImportInterruptedBySigtermStillStoresTheWholeSnapshot) {
    // The snapshot has to be large enough for the signal to arrive while the import is still at
    // work; sanitized builds are slower and get fewer records.
    constexpr int Count = Testing::Sanitized ? 15000 : 50000;
    std::string json = "{\"TimeTicks\":1,\"HashedLongs\":[";
    // The comma goes before every element but the first: i = 0 adds
    // {"PrefName":"k0","Value":0,"Hash":""} and i = 1 adds the same form with a comma in front.
    // The empty hashes do not matter, since only the number of rows is checked.
    for (int i = 0; i < Count; ++i)
        json += (i ? "," : "") + std::string("{\"PrefName\":\"k") + std::to_string(i) + "\",\"Value\":" +
                std::to_string(i) + ",\"Hash\":\"\"}";
    json += "],\"HashedStrings\":[]}";
    std::ofstream(files / "big.json") << json;
    // The child is started without waiting for its end, because the signal must be sent while it
    // runs.
    Testing::RunningChild tool(Skyrung, {"--data-dir", to.Path().string(), "--import-save", (files / "big.json").string()});
    bool started = false;
    for (int tries = 0; tries < 9000 && !started; ++tries) {   // up to 90 s: slow under the sanitizers
        // The signal is held back until this log line appears, so that it does not hit a process
        // that is still starting up.
        started = ReadAll(to / "skyrung.log").find("[DataHelper] Load : ") != std::string::npos;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(started);
    tool.Signal(SIGTERM);
    int status = tool.Wait(120);
    // Both ends are accepted, since the import may finish before or after the signal takes effect:
    // a normal exit gives 0, death by SIGTERM gives 128 + 15 = 143. The row count below must be
    // complete in either case.
    EXPECT_TRUE(status == 0 || status == 128 + SIGTERM) << status;   // delivered once the store is closed
    EXPECT_EQ(ReadRows(to / "save.db", "HashedLong").size(), static_cast<size_t>(Count));
}

TEST_F(SaveToolTest, ExportingThroughALinkReplacesTheFileItPointsTo) {
    std::ofstream(files / "target.json") << "old";
    std::filesystem::create_symlink(files / "target.json", files / "link.json");
    auto r = RunChild(Skyrung, {"--data-dir", from.Path().string(), "--export-save", (files / "link.json").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Renaming a new file onto the link's own path would turn the link into an ordinary file and
    // leave the target with its old text; this check and the next rule out both.
    EXPECT_TRUE(std::filesystem::is_symlink(files / "link.json"));
    EXPECT_EQ(ReadAll(files / "target.json").rfind("{\"TimeTicks\":", 0), 0u);
    EXPECT_TRUE(r.out.empty());   // what the tool says goes to the error stream; the output may be the file
}
