// A bounded folder of cache entries: the entries used longest ago make room
// first, nothing passes the limit, and what is not an entry of its own (a
// link, a folder, a pipe, another file) is never counted, followed or removed.
#include "Engine/Core/CacheFolder.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using Engine::CacheFolder;
namespace fs = std::filesystem;

// Makes a file of a given size that looks last used at a given time. The stream is a temporary,
// closed at the end of its statement, so the time has to be set after it: a later write or close
// could put the time back to now.
void WriteBytes(const fs::path& file, size_t bytes, fs::file_time_type used) {
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    fs::last_write_time(file, used);
}

TEST(CacheFolderTest, TheEntriesUsedLongestAgoMakeRoomUnderTheLimit) {
    Testing::TempDir dir;
    const CacheFolder cache(dir.Path(), ".entry", 350, 0);
    const auto now = fs::file_time_type::clock::now();
    WriteBytes(dir / "a.entry", 100, now - std::chrono::hours(3));
    WriteBytes(dir / "b.entry", 100, now - std::chrono::hours(2));
    WriteBytes(dir / "c.entry", 100, now - std::chrono::hours(1));
    // Older than the entries and larger than the whole limit: if its ending were not looked at, it
    // would spoil the sizes below and be the first to go.
    WriteBytes(dir / "other.txt", 1000, now - std::chrono::hours(9));
    EXPECT_EQ(cache.SizeOnDisk(), 300u);

    CacheFolder::MarkUsed(dir / "a.entry");   // a is now the newest
    EXPECT_TRUE(cache.MakeRoom(50));           // 350: fits, nothing goes
    EXPECT_EQ(cache.SizeOnDisk(), 300u);
    // 300 bytes and 100 more pass the limit of 350. Without b it is 200 and 100, which fits, so
    // the removal stops there and c stays.
    EXPECT_TRUE(cache.MakeRoom(100));          // b, the oldest used, goes
    EXPECT_FALSE(fs::exists(dir / "b.entry"));
    EXPECT_TRUE(fs::exists(dir / "a.entry"));
    EXPECT_TRUE(fs::exists(dir / "c.entry"));
    EXPECT_TRUE(fs::exists(dir / "other.txt"));

    // More than the whole limit never fits, and nothing is given up for it.
    EXPECT_FALSE(cache.MakeRoom(351));
    EXPECT_EQ(cache.SizeOnDisk(), 200u);
    // Exactly the limit is still allowed, but only in an empty folder: with one entry left it
    // would be 100 and 350, so both go.
    EXPECT_TRUE(cache.MakeRoom(350));
    EXPECT_EQ(cache.SizeOnDisk(), 0u);
    EXPECT_TRUE(fs::exists(dir / "other.txt"));
}

TEST(CacheFolderTest, LinksFoldersAndPipesAreNeverCountedFollowedOrRemoved) {
    Testing::TempDir dir, outside;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(5);
    WriteBytes(outside / "target.entry", 500, old);
    WriteBytes(dir / "own.entry", 100, old);
    fs::create_symlink(outside / "target.entry", dir / "link.entry");
    fs::create_symlink(outside / "target.entry", dir / "x.entry.tmp1-2");
    fs::create_directory(dir / "folder.entry");
    ASSERT_EQ(::mkfifo((dir / "pipe.entry").c_str(), 0600), 0);
    WriteBytes(dir / "stale.entry.tmp7-8", 10, old);
    WriteBytes(dir / "fresh.entry.tmp7-9", 10, fs::file_time_type::clock::now());

    const CacheFolder cache(dir.Path(), ".entry", 1000, 0);
    // Only own.entry counts. The 500 bytes behind the link and the two temporary files of 10 bytes
    // each are left out.
    EXPECT_EQ(cache.SizeOnDisk(), 100u);
    // The 1000 bytes asked for need the whole limit, so own.entry goes. The hour is the age past
    // which a leftover temporary file is removed too: the stale one is five hours old, the fresh
    // one was made just now.
    EXPECT_TRUE(cache.MakeRoom(1000, std::chrono::hours(1)));
    EXPECT_FALSE(fs::exists(dir / "own.entry"));
    EXPECT_FALSE(fs::exists(dir / "stale.entry.tmp7-8"));
    EXPECT_TRUE(fs::exists(dir / "fresh.entry.tmp7-9"));
    for (const char* kept : {"link.entry", "x.entry.tmp1-2", "folder.entry", "pipe.entry"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / kept))) << kept;
    EXPECT_EQ(fs::file_size(outside / "target.entry"), 500u);
    EXPECT_EQ(fs::last_write_time(outside / "target.entry"), old);
}

TEST(CacheFolderTest, AnEntryIsWrittenPrivatelyInOneStepAndNeverThroughALink) {
    Testing::TempDir dir, outside;
    std::ofstream(outside / "target") << "theirs";
    fs::create_symlink(outside / "target", dir / "e.entry");
    // The link already has the entry's name. The write puts a new file in the link's place, with
    // the pieces joined in order, instead of opening the link and overwriting what it points to.
    EXPECT_EQ(CacheFolder::WriteEntry(dir / "e.entry", {"head-", "body"}), CacheFolder::WriteResult::Written);
    EXPECT_FALSE(fs::is_symlink(dir / "e.entry"));
    EXPECT_EQ(Testing::ReadAll(dir / "e.entry"), "head-body");
    EXPECT_EQ(Testing::ReadAll(outside / "target"), "theirs");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "e.entry").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // One name in the folder: the write leaves no temporary file beside the entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    EXPECT_EQ(CacheFolder::WriteEntry(dir / "missing" / "e.entry", {"x"}), CacheFolder::WriteResult::NotCreated);
}

TEST(CacheFolderTest, TheDiskKeepsItsFreeSpace) {
    Testing::TempDir dir;
    std::error_code error;
    EXPECT_TRUE(CacheFolder(dir.Path(), ".entry", 100, 0).DiskHasRoom(1, error));
    EXPECT_FALSE(error);
    // Keeping about 2^63 bytes free is more than a disk has, so the answer is no. That is an
    // answer and not a failure, so the error stays clear; the missing folder below also gives
    // false, but sets it.
    EXPECT_FALSE(CacheFolder(dir.Path(), ".entry", 100, ~0ull / 2).DiskHasRoom(1, error));
    EXPECT_FALSE(error);
    EXPECT_FALSE(CacheFolder(dir / "missing", ".entry", 100, 0).DiskHasRoom(1, error));
    EXPECT_TRUE(error);
}

} // namespace
