// The one way the game opens its own files: links are never followed, only
// regular files are read or written (a pipe never blocks), new files and
// folders are private whatever the umask, a folder of another user is
// refused, and the home folder comes from the password database without HOME.
#include "Engine/Core/SafeFiles.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Engine::SafeFiles;

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// Sets the umask for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : _old(::umask(mask)) {}
    ~Umask() { ::umask(_old); }

private:
    mode_t _old;
};

} // namespace

TEST(SafeFilesTest, NothingIsReadOrWrittenThroughALinkOrAPipe) {
    Testing::TempDir dir;
    std::ofstream(dir / "victim") << "precious";
    std::filesystem::create_symlink(dir / "victim", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    for (const char* name : {"link", "pipe", "folder"}) {
        SCOPED_TRACE(name);
        std::string text, error;
        EXPECT_EQ(ReadRegularFile(dir / name, 1 << 20, text, error), ReadResult::Failed);
        EXPECT_FALSE(error.empty());
        error.clear();
        EXPECT_LT(OpenRegularForWrite(dir / name, O_APPEND, PrivateFileMode, error), 0);
        EXPECT_FALSE(error.empty());
    }
    // Replacing a link puts a file in its place; what it pointed to is untouched.
    std::string error;
    EXPECT_TRUE(ReplaceFile(dir / "link", "new", PrivateFileMode, error)) << error;
    EXPECT_EQ(Testing::ReadAll(dir / "victim"), "precious");
    EXPECT_EQ(Testing::ReadAll(dir / "link"), "new");
    EXPECT_FALSE(ReplaceFile(dir / "pipe", "new", PrivateFileMode, error));
    // A link the player names is followed when asked.
    std::string text;
    std::filesystem::create_symlink(dir / "victim", dir / "named");
    EXPECT_EQ(ReadRegularFile(dir / "named", 1 << 20, text, error, true), ReadResult::Ok);
    EXPECT_EQ(text, "precious");
    EXPECT_EQ(ReadRegularFile(dir / "missing", 1 << 20, text, error), ReadResult::Missing);
}

TEST(SafeFilesTest, AFileLargerThanTheLimitIsRefusedUnread) {
    Testing::TempDir dir;
    std::ofstream(dir / "big") << std::string(1001, 'x');
    std::string text, error;
    EXPECT_EQ(ReadRegularFile(dir / "big", 1000, text, error), ReadResult::Failed);
    EXPECT_NE(error.find("larger than 1000 bytes"), std::string::npos) << error;
    EXPECT_EQ(ReadRegularFile(dir / "big", 1001, text, error), ReadResult::Ok);
}

TEST(SafeFilesTest, FoldersAndFilesArePrivateWhateverTheUmaskAndThePlayersAreNeverWritableByOthers) {
    Testing::TempDir dir;
    Umask open(0);
    std::string error;
    ASSERT_TRUE(MakePrivateFolder(dir / "a" / "b", error)) << error;
    EXPECT_EQ(ModeOf(dir / "a"), 0700u);
    EXPECT_EQ(ModeOf(dir / "a" / "b"), 0700u);
    ASSERT_TRUE(ReplaceFile(dir / "a" / "b" / "own", "x", PrivateFileMode, error)) << error;
    EXPECT_EQ(ModeOf(dir / "a" / "b" / "own"), 0600u);
    int fd = OpenRegularForWrite(dir / "a" / "b" / "log", O_APPEND, PrivateFileMode, error);
    ASSERT_GE(fd, 0) << error;
    ::close(fd);
    EXPECT_EQ(ModeOf(dir / "a" / "b" / "log"), 0600u);
    ASSERT_TRUE(ReplaceFile(dir / "shared", "x", SharedFileMode, error)) << error;
    EXPECT_EQ(ModeOf(dir / "shared"), 0644u);
    // An own folder opened to others (by an older version under umask 000) is made private again.
    ::chmod((dir / "a" / "b").c_str(), 0777);
    ASSERT_TRUE(MakePrivateFolder(dir / "a" / "b", error)) << error;
    EXPECT_EQ(ModeOf(dir / "a" / "b"), 0700u);
}

TEST(SafeFilesTest, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
    Testing::TempDir dir;
    std::filesystem::create_directory(dir / "planted");
    ASSERT_EQ(::chown((dir / "planted").c_str(), 65534, 65534), 0);
    std::string error;
    EXPECT_FALSE(MakePrivateFolder(dir / "planted", error));
    EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
    EXPECT_FALSE(MakePrivateFolder(dir / "planted" / "inside", error));
}

TEST(SafeFilesTest, WithoutHomeTheHomeFolderComesFromThePasswordDatabase) {
    const char* saved = std::getenv("HOME");
    std::string keep = saved ? saved : "";
    ::unsetenv("HOME");
    struct passwd* entry = ::getpwuid(::getuid());
    std::filesystem::path expected = entry && entry->pw_dir ? entry->pw_dir : "";
    EXPECT_EQ(HomeFolder(), expected);
    ::setenv("HOME", "/somewhere/else", 1);
    EXPECT_EQ(HomeFolder(), "/somewhere/else");
    if (saved) ::setenv("HOME", keep.c_str(), 1);
    else ::unsetenv("HOME");
}
