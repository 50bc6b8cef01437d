// Opening the save database: where it lives, and a file that is not a
// database or is damaged, which is kept aside while the game starts afresh.
#include "DataStore.h"

#include "Engine/Core/Log.h"
#include "Library/Data/SqliteDataContainer.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

using namespace Vostrel::Mossgard::Library::Data;
using Testing::DataStore;

namespace {

using Testing::ReadAll;

// The temporary stream is destroyed at the end of the statement, so the bytes are written and the
// file is closed before the caller's next line. Binary mode keeps noise bytes unchanged, and trunc
// drops whatever a previous round left.
void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A kept database may have its write-ahead log beside it under the same name plus "-wal". Those
// are left out, so the size of the result is the number of databases kept aside.
std::vector<std::filesystem::path> KeptFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> kept;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("save.db.damaged-", 0) == 0 &&
            e.path().filename().string().find("-wal") == std::string::npos)
            kept.push_back(e.path());
    return kept;
}

// A good database of a few hundred rows, closed.
std::string GoodDatabase(const std::filesystem::path& dir) {
    {
        // The block ends the store before the file is read below. The largest value is 299 *
        // 1000003 = 299000897, which still fits in an int.
        DataStore store(dir);
        for (int i = 0; i < 300; ++i) store.data->SetLong("key" + std::to_string(i), i * 1000003);
    }
    return ReadAll(dir / "save.db");
}

} // namespace

TEST(SqliteManagerTest, TheDatabaseIsSaveDbInTheDataFolderOrInMemoryWithoutOne) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::Error);
    Testing::TempDir dir;
    {
        DataStore store(dir.Path());
        EXPECT_EQ(store.manager->DatabasePath(), dir / "save.db");
        store.data->SetLong("a", 1);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));

    Engine::Runtime runtime;   // no data folder: nothing is stored
    SqliteManager* manager = nullptr;
    DataHelper* data = nullptr;
    runtime.GetScene().Load([&](Engine::Scene& s) {
        auto& o = s.CreateObject("o");
        manager = &o.AddComponent<SqliteManager>();
        data = &o.AddComponent<DataHelper>();
    });
    EXPECT_TRUE(manager->DatabasePath().empty());
    ASSERT_TRUE(data->HasStore());
    data->SetLong("a", 5);
    EXPECT_EQ(data->GetLong("a"), 5);
}

TEST(SqliteManagerTest, AnUnreadableFileIsKeptAsideAndAFreshDatabaseStarts) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Testing::TempDir scratch;
    std::string good = GoodDatabase(scratch.Path());
    // The damage below needs this size: overwriting starts at byte 4096, so more than 4096 bytes
    // of it are really changed, and half the file plus 100 still reaches past byte 4096.
    ASSERT_GT(good.size(), 8192u);

    // A fixed seed gives the same noise and the same damage on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::string noise(16384, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    std::string damagedPages = good;   // a real database whose table pages were overwritten
    // The first 4096 bytes stay, with SQLite's header among them, so the file still looks like a
    // database and the damage has to be found further in.
    for (size_t i = 4096; i < damagedPages.size(); ++i) damagedPages[i] = static_cast<char>(random());
    std::string badHeader = good;
    // SQLite's header string is 16 bytes long and so is this text, so the size and all later
    // offsets stay as they were.
    badHeader.replace(0, 16, "not a database!!");
    // The extra 100 bytes put the cut inside a page instead of on a page boundary: a file of 16384
    // bytes would be cut to 8292.
    std::string truncated = good.substr(0, good.size() / 2 + 100);

    const std::pair<const char*, std::string> cases[] = {
        {"text", "this is a note, not a database\n"},
        {"noise", noise},
        {"damaged pages", damagedPages},
        {"bad header", badHeader},
        {"truncated", truncated},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Testing::TempDir dir;
        WriteAll(dir / "save.db", bytes);
        // The capture starts before the store, because the error is logged while the store opens.
        Engine::LogCapture log;
        {
            DataStore store(dir.Path());
            ASSERT_TRUE(store.data->HasStore());
            store.Runtime().Frame(1.0f / 60);   // the game runs
            store.data->SetLong("fresh", 42);
        }
        auto kept = KeptFiles(dir.Path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadAll(kept[0]), bytes);   // kept exactly as it was
        bool named = false;
        // The quote after the path matters: without it the search would also match the kept file's
        // own name, which begins with the same path.
        for (auto& line : log.Lines())
            if (line.level == Engine::LogLevel::Error &&
                line.text.find((dir / "save.db").string() + "'") != std::string::npos &&
                line.text.find(kept[0].string()) != std::string::npos)
                named = true;
        EXPECT_TRUE(named) << "the error names both files";
        // A second opening shows that 42 reached the new file, and that this file is accepted and
        // not kept aside in its turn.
        DataStore again(dir.Path());
        EXPECT_EQ(again.data->GetLong("fresh"), 42);
        EXPECT_EQ(KeptFiles(dir.Path()).size(), 1u);
    }
}

// SQLite takes a file of zero bytes as a new database, so this must not go the way of the damaged
// files: no kept file and no error.
TEST(SqliteManagerTest, AnEmptyFileIsAnEmptyDatabase) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Testing::TempDir dir;
    WriteAll(dir / "save.db", "");
    Engine::LogCapture log;
    DataStore store(dir.Path());
    EXPECT_TRUE(KeptFiles(dir.Path()).empty());
    EXPECT_FALSE(log.Contains("damaged", Engine::LogLevel::Error));
}

TEST(SqliteManagerTest, KeepingAsideNeverReplacesAnEarlierKeptFile) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Testing::TempDir dir;
    // The rounds follow each other at once, so the kept names must differ even without time
    // passing between them. The number in each content shows if one file took another's place.
    for (int i = 0; i < 3; ++i) {
        WriteAll(dir / "save.db", "junk " + std::to_string(i));
        WriteAll(dir / "save.db-wal", "log " + std::to_string(i));
        // The log has to move together with its database: left behind, it would stand beside the
        // next save.db, to which it does not belong.
        auto kept = SqliteManager::KeepAside(dir / "save.db");
        EXPECT_EQ(ReadAll(kept), "junk " + std::to_string(i));
        EXPECT_EQ(ReadAll(kept.string() + "-wal"), "log " + std::to_string(i));
        EXPECT_FALSE(std::filesystem::exists(dir / "save.db"));
    }
    EXPECT_EQ(KeptFiles(dir.Path()).size(), 3u);
}

TEST(SqliteManagerTest, AFolderThatCannotHoldTheDatabaseIsAClearErrorAndTheWritesWait) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Testing::TempDir dir;
    std::filesystem::create_directories(dir / "save.db");   // a folder where the file should be
    Engine::LogCapture log;
    DataStore store(dir.Path());
    // The store is there, told as failing, and keeps what is written for later.
    ASSERT_TRUE(store.data->HasStore());
    EXPECT_TRUE(store.data->WritesFailing());
    store.data->SetLong("money", 5);
    EXPECT_EQ(store.data->GetLong("money"), 5);
    // This asks for the waiting write to be stored. The attempt cannot succeed here, so the count
    // of 1 below shows that a failed attempt keeps the write.
    store.LoseFocus();
    EXPECT_EQ(store.data->Container()->KeptCount(), 1u);
    EXPECT_TRUE(log.Contains("cannot open the database file", Engine::LogLevel::Error));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "save.db"));   // left as it was
}
