// Several stored values written as one unit: in memory at once, on disk all
// together in one command of the writer, and dropped together when one of
// them cannot be written.
#include "DataStore.h"

#include "Engine/Core/Log.h"
#include "Library/Data/SqliteDataContainer.h"
#include "Library/Data/SqliteDatabase.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

using namespace Vostrel::Mossgard::Library::Data;
using Testing::ReadRows;

namespace {

HashedLong Long(const std::string& key, int64_t value) { return HashedLong(key, value, "h" + key); }

class WriteUnitTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetStderrLevel(Engine::LogLevel::None); }
    Testing::TempDir dir;
};

} // namespace

TEST_F(WriteUnitTest, AUnitIsStoredWholeAndAFailingStatementDropsAllOfItAlone) {
    auto db = std::make_shared<SqliteDatabase>((dir / "save.db").string());
    SqliteDataContainer container(db);
    db->Execute("CREATE TRIGGER refuse BEFORE INSERT ON HashedLong WHEN NEW.PrefName = 'bad' "
                "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
    Engine::LogCapture log;
    container.Save(Long("before", 1));
    container.SaveUnit({Long("money", 5), Long("own", 1)}, {HashedString("name", std::string("x"), "hx")});
    // "money" comes before the row that is refused, so a unit undone only in part would leave 0
    // there instead of 5.
    container.SaveUnit({Long("money", 0), Long("bad", 1)}, {});   // cannot be written: none of it is
    container.Save(Long("after", 3));
    container.SaveUnit({}, {});   // nothing to store
    container.OnPause();
    auto rows = ReadRows(dir / "save.db", "HashedLong");
    // The four are before, money, own and after; the refused unit and the empty one add none.
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.at("money").value, "5");
    EXPECT_EQ(rows.at("own").value, "1");
    EXPECT_EQ(rows.count("bad"), 0u);
    EXPECT_EQ(rows.count("before") + rows.count("after"), 2u);
    EXPECT_EQ(ReadRows(dir / "save.db", "HashedString").at("name").value, "x");
    // One line for the whole unit, not one for each of its rows.
    EXPECT_EQ(log.Count("failed and was dropped", Engine::LogLevel::Error), 1u);
}

TEST_F(WriteUnitTest, DataHelperWritesOfAUnitReachTheStoreWhenTheOutermostUnitCloses) {
    Testing::DataStore store(dir.Path());
    auto& data = *store.data;
    data.SetLong("money", 10);
    // Brings money=10 to the file before the unit opens, so that an early write of the unit would
    // show as a change there.
    store.LoseFocus();
    {
        DataHelper::WriteUnit unit(data);
        EXPECT_TRUE(data.InWriteUnit());
        EXPECT_EQ(data.AppendLong("money", -4), 6);
        {
            // Units nest, and closing this inner one hands nothing on; its value waits for the
            // outer one.
            DataHelper::WriteUnit inner(data);
            data.SetLong("own", 1);
        }
        data.SetLong("own", 2);   // the last write of a key is the one stored
        data.SetString("note", std::string("bought"));
        EXPECT_EQ(data.GetLong("money"), 6);   // in memory at once
        // Losing focus stores what is queued, so the old values read below show that the unit's
        // writes have not even reached the queue.
        store.LoseFocus();
        auto rows = ReadRows(dir / "save.db", "HashedLong");
        EXPECT_EQ(rows.at("money").value, "10");   // nothing of the unit on disk yet
        EXPECT_EQ(rows.count("own"), 0u);
    }
    EXPECT_FALSE(data.InWriteUnit());
    store.LoseFocus();
    auto rows = ReadRows(dir / "save.db", "HashedLong");
    EXPECT_EQ(rows.at("money").value, "6");
    EXPECT_EQ(rows.at("own").value, "2");
    EXPECT_EQ(ReadRows(dir / "save.db", "HashedString").at("note").value, "bought");
    // The values pass their checks after a restart.
    store.Stop();
    // The values are read through a new store, so nothing is left over from the memory of the
    // first.
    Testing::DataStore again(dir.Path());
    EXPECT_EQ(again.data->GetLong("money"), 6);
    EXPECT_EQ(again.data->GetLong("own"), 2);
}

TEST_F(WriteUnitTest, ResetDropsTheWritesOfAnOpenUnit) {
    Testing::DataStore store(dir.Path());
    auto& data = *store.data;
    {
        DataHelper::WriteUnit unit(data);
        data.SetLong("gone", 1);
        // Only the writes made so far are dropped. The unit stays open, and "kept" is stored when
        // it closes.
        data.Reset();
        data.SetLong("kept", 2);
    }
    store.LoseFocus();
    auto rows = ReadRows(dir / "save.db", "HashedLong");
    EXPECT_EQ(rows.count("gone"), 0u);
    EXPECT_EQ(rows.at("kept").value, "2");
}

TEST_F(WriteUnitTest, AUnitThatCannotBeWrittenNowIsKeptWholeAndStoredWholeOnceWritingWorks) {
    auto db = std::make_shared<SqliteDatabase>((dir / "save.db").string());
    SqliteDataContainer container(db);
    container.Save(Long("money", 10));
    container.OnPause();
    db->Execute("PRAGMA query_only = ON;");
    Engine::LogCapture log;
    container.SaveUnit({Long("money", 5), Long("own", 1)}, {});
    container.Save(Long("money", 4));   // a later write of one of its rows waits behind it
    container.OnPause();
    EXPECT_TRUE(container.WritesFailing());
    // The unit counts as one command and the later save as another. money=4 replaces only one of
    // the unit's two rows, so it cannot take the unit's place: own=1 would be lost.
    EXPECT_EQ(container.KeptCount(), 2u);
    EXPECT_EQ(log.Count("failed and was dropped"), 0u);
    auto rows = ReadRows(dir / "save.db", "HashedLong");
    EXPECT_EQ(rows.at("money").value, "10");
    EXPECT_EQ(rows.count("own"), 0u);
    db->Execute("PRAGMA query_only = OFF;");
    container.OnPause();
    EXPECT_FALSE(container.WritesFailing());
    rows = ReadRows(dir / "save.db", "HashedLong");
    // The unit runs first and sets 5, then the later save sets 4; the other way round would bring
    // back the older value.
    EXPECT_EQ(rows.at("money").value, "4");
    EXPECT_EQ(rows.at("own").value, "1");
}
