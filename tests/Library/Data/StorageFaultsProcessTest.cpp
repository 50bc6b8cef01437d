// The game as a real process against a hostile or failing data folder: links
// planted in it are never followed, a folder of another user is refused, the
// umask never opens the game's files to others, pipes never block the start,
// an unopenable or full store starts told-and-retried with what it can read,
// a newer schema's refusals are storage failing, a damaged file kept aside is
// told, a read-only medium plays and exports, and a window without a sound
// device plays silently.
#include "DataStore.h"

#include "Engine/Core/Log.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Vostrel::Mossgard::Library::Data;
using Testing::Occurrences;
using Testing::ReadAll;
using Testing::ReadRows;
using Testing::RunChild;
using Testing::Skyrung;

namespace {

// These are matched as plain substrings of the game's log, so a change of wording in the game must
// be repeated here. A count of 1 means that the player was told and not told again.
constexpr const char* ToldWriteFailed = "[StorageNotice] the player is told : storage_write_failed";
constexpr const char* ToldLoadFailed = "[StorageNotice] the player is told : storage_load_failed";
// The toast that tells the player, in a list of the visible widgets.
constexpr const char* ToastWidget = "{\"name\": \"toast\"";

// lstat looks at the entry itself and not at what a link points to. A file that cannot be examined
// gives 07777, which equals none of the modes the tests expect, so a missing file fails the
// comparison instead of passing unseen.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

// A small tmpfs mounted on `folder` for as long as it lives; Mounted() is false
// where mounting is not allowed (not root, a container without the right).
class Tmpfs {
public:
    // The folder must exist before it can be a mount point. The size is handed over as a mount
    // option, so "2m" becomes "size=2m". A refused mount is no error here: the tests ask Mounted()
    // and skip.
    Tmpfs(const std::filesystem::path& folder, const std::string& size) : _folder(folder) {
        std::filesystem::create_directories(folder);
        _mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    // The lazy unmount detaches the folder even while something still uses it. The tests hold this
    // object as a local, so it goes before the fixture's temporary folders do.
    ~Tmpfs() {
        if (_mounted) ::umount2(_folder.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return _mounted; }
    // The remount keeps the files and changes the flags of the existing mount. Linux refuses it
    // while a file there is open for writing, so the processes that used the folder must have
    // ended.
    bool RemountReadOnly() {
        return ::mount("tmpfs", _folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::filesystem::path _folder;
    bool _mounted = false;
};

// Fills the file system of `folder` until a write fails.
void Fill(const std::filesystem::path& file) {
    // The first pass writes blocks of 65536 bytes and stops at the first failed write, which can
    // leave a gap smaller than a block.
    std::ofstream out(file, std::ios::binary);
    std::string block(1 << 16, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
    out.close();
    // The last bytes too: block by block until not even one more fits.
    std::ofstream more(file, std::ios::binary | std::ios::app);
    // Without the flush a byte would rest in the stream's buffer and the full disk would go
    // unnoticed. A failed flush makes the next put fail, which ends the loop; the bound is the
    // size of one block.
    for (int i = 0; i < 1 << 16 && more.put('x'); ++i) more.flush();
}

// Builds a save file for --import-save. The hash is not computed here: a scratch store writes the
// row, and its hash is read back from the database, so the snapshot follows the game's own hashing
// if that changes.
std::string MoneySnapshot(int64_t money) {
    // The game's hash of a number: md5 of key and value.
    Testing::TempDir scratch;
    {
        Testing::DataStore store(scratch.Path());
        store.data->SetLong("money", money);
    }
    // The rows are read after the block above has ended the store, so the write is in the file by
    // then.
    auto rows = ReadRows(scratch / "save.db", "HashedLong");
    std::string hash = rows.at("money").hash;
    return "{\"TimeTicks\":0,\"HashedLongs\":[{\"PrefName\":\"money\",\"Value\":" + std::to_string(money) +
           ",\"Hash\":\"" + hash + "\"}],\"HashedStrings\":[]}";
}

// Two folders keep the roles apart: dir holds the data folder under test, while files holds
// scripts, imports and outputs, which stay reachable when the data folder is full or read-only.
// SetUp silences the log of the test process itself.
class StorageFaultsProcessTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetStderrLevel(Engine::LogLevel::None); }
    Testing::TempDir dir, files;
};

} // namespace

TEST_F(StorageFaultsProcessTest, LinksPlantedInTheDataFolderAreNeverFollowed) {
    // Each planted link has its own expected outcome. An empty stderrSays means that the message
    // is not checked, not that there must be none.
    struct Case {
        const char* name;
        int status;             // the game's exit status with the link in place
        const char* stderrSays; // what it says about it
    };
    // A link in place of the lock ends the game with status 1, while the other three let it run to
    // the end. The lock and the log are also named on stderr.
    const Case cases[] = {
        {"skyrung.lock", 1, "symbolic link"},
        {"skyrung.log", 0, "symbolic link"},
        {"preferences.json", 0, ""},
        {"save.db", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TempDir data, outside;
        // The temporary stream closes at once, so the victim is complete before the link to it is
        // made.
        std::ofstream(outside / "victim") << "precious";
        std::filesystem::create_symlink(outside / "victim", data / c.name);
        auto r = RunChild(Skyrung, {"--headless", "--autoplay", "--seed", "2", "--frames", "900", "--data-dir",
                                    data.Path().string()});
        EXPECT_EQ(r.status, c.status) << r.err;
        if (*c.stderrSays) {
            EXPECT_NE(r.err.find(c.stderrSays), std::string::npos) << r.err;
        }
        EXPECT_EQ(ReadAll(outside / "victim"), "precious");
        // The unchanged content is not enough: a count of 1 also shows that nothing was created
        // beside the victim, such as a journal of a database opened through the link.
        EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(outside.Path()), {}).size(), 1u);
    }
    {   // a link to another program's database: its file gets none of the game's tables
        Testing::TempDir data, outside;
        {
            // The target is a real database this time, so opening it through the link would
            // succeed and could add tables without any error. The block closes it before the game
            // starts.
            SqliteDatabase other((outside / "other.db").string());
            other.Execute("CREATE TABLE notes(t);");
        }
        std::filesystem::create_symlink(outside / "other.db", data / "save.db");
        auto r = RunChild(Skyrung, {"--headless", "--autoplay", "--seed", "2", "--frames", "900", "--data-dir",
                                    data.Path().string()});
        EXPECT_EQ(r.status, 0) << r.err;
        SqliteDatabase other((outside / "other.db").string());
        int tables = 0;
        other.Query("SELECT name FROM sqlite_master WHERE type = 'table';", {}, [&](const SqlRow&) { ++tables; });
        // The one table is notes, made above. A higher count would mean that the game followed the
        // link and set up its own tables there.
        EXPECT_EQ(tables, 1);
        EXPECT_EQ(Occurrences(ReadAll(data / "skyrung.log"), ToldWriteFailed), 1u);
    }
}

TEST_F(StorageFaultsProcessTest, ADataFolderOfAnotherUserIsRefusedWithOneLine) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
    auto foreign = dir / "planted";
    std::filesystem::create_directories(foreign);
    // Changing the owner needs root, hence the skip above. The folder is then opened to everybody,
    // so a refusal must come from the owner and not from missing permissions.
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    ::chmod(foreign.c_str(), 0777);
    // Both ways in are tried, running the game and exporting a save, since each has to refuse the
    // folder by itself.
    for (auto args : {std::vector<std::string>{"--headless", "--frames", "10"},
                      std::vector<std::string>{"--export-save", (files / "x.json").string()}}) {
        args.push_back("--data-dir");
        args.push_back(foreign.string());
        auto r = RunChild(Skyrung, args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("belongs to another user"), std::string::npos) << r.err;
        // Counting line ends gives the number of lines: the refusal is one line, with no further
        // errors after it.
        EXPECT_EQ(Occurrences(r.err, "\n"), 1u) << r.err;
    }
    // The refusal has to come before anything is created, so not even a lock or a log may be left
    // in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(foreign));
}

TEST_F(StorageFaultsProcessTest, UnderAnOpenUmaskTheGamesFilesStayPrivateAndThePlayersAreNeverWritableByOthers) {
    // Neither "new" nor "data" exists yet, so the game has to create both levels, and the mode of
    // each is checked below.
    auto data = dir / "new" / "data";
    auto cache = dir / "cache";
    std::ofstream(files / "s.txt") << "2 screenshot " << (files / "shot.png").string() << "\n3 key escape\n5 quit\n";
    // With sh -c, the first argument after the script becomes $0, here the game, and the rest
    // become $@. A umask of 000 removes no bits, so the modes found later are those the game asked
    // for. exec replaces the shell, so the status is the game's own.
    std::string env = "export XDG_CACHE_HOME='" + cache.string() + "'; umask 000; exec \"$0\" \"$@\"";
    auto r = RunChild("/bin/sh", {"-c", env, Skyrung, "--headless", "--script", (files / "s.txt").string(),
                                  "--data-dir", data.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunChild("/bin/sh", {"-c", env, Skyrung, "--data-dir", data.string(), "--export-save",
                             (files / "x.json").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ModeOf(dir / "new"), 0700u);
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_EQ(ModeOf(cache / "skyrung"), 0700u);
    // A file that was not created is passed over. The check for save.db after the loop makes sure
    // that at least one was really compared.
    for (const char* name : {"save.db", "skyrung.log", "skyrung.lock", "preferences.json"}) {
        SCOPED_TRACE(name);
        if (std::filesystem::exists(data / name)) {
            EXPECT_EQ(ModeOf(data / name), 0600u);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(data / "save.db"));
    // The count keeps the loop from passing on an empty cache folder, where no mode would be
    // compared at all.
    size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(cache / "skyrung")) {
        ++entries;
        EXPECT_EQ(ModeOf(e.path()), 0600u) << e.path();
    }
    EXPECT_GT(entries, 0u);
    // The files the player asked for may be read by others but not written: with this umask a
    // plain creation with 0666 would have stayed 0666.
    EXPECT_EQ(ModeOf(files / "shot.png"), 0644u);
    EXPECT_EQ(ModeOf(files / "x.json"), 0644u);
}

TEST_F(StorageFaultsProcessTest, PipesInPlaceOfTheGamesFilesNeverBlockTheStart) {
    for (const char* name : {"preferences.json", "skyrung.log", "save.db"}) {
        SCOPED_TRACE(name);
        Testing::TempDir data;
        // No process holds the other end of the pipe, so a plain blocking open for reading or
        // writing would wait without end. Reaching the exit status shows that the game did not
        // wait.
        ASSERT_EQ(::mkfifo((data / name).c_str(), 0600), 0);
        auto r = RunChild(Skyrung, {"--headless", "--frames", "60", "--data-dir", data.Path().string()}, 30);
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

TEST_F(StorageFaultsProcessTest, AnUnopenableSaveStartsToldAndKeepsTheWritesUntilItOpens) {
    // A folder, a dangling link and a pipe where the save belongs.
    using Make = void (*)(const std::filesystem::path&);
    // The lambdas capture nothing, so they convert to the plain function pointer Make. The link
    // points to save.db.gone, which does not exist, so it can be seen in the folder but leads
    // nowhere.
    const std::pair<const char*, Make> cases[] = {
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
        {"a dangling link", [](const std::filesystem::path& f) { std::filesystem::create_symlink(f.string() + ".gone", f); }},
        {"a pipe", [](const std::filesystem::path& f) { ::mkfifo(f.c_str(), 0600); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        Testing::TempDir data, out;
        make(data / "save.db");
        std::ofstream(out / "s.txt") << "1 ui " << (out / "ui.json").string() << "\n";
        // The frame count is far beyond what the test waits for, so the game keeps running until
        // the SIGTERM below.
        Testing::RunningChild game(Skyrung, {"--headless", "--autoplay", "--seed", "4", "--frames", "100000000",
                                             "--script", (out / "s.txt").string(), "--data-dir", data.Path().string()});
        // The loop ends when the file appears or when the time is up. It reports nothing itself:
        // after a timeout the search for the toast fails.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(out / "ui.json") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The file can be seen before its content is complete, so a short pause comes before
        // reading it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_NE(ReadAll(out / "ui.json").find(ToastWidget), std::string::npos);
        // The way is cleared: the kept writes reach a new file.
        std::filesystem::remove(data / "save.db");
        // The deadline is set anew, so the time spent waiting for the start does not shorten the
        // time left for the retry.
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ReadAll(data / "skyrung.log").find("writing works again") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The signal is sent after the log has told of the recovery, or after the deadline, so
        // that the new file is normally in use before the shutdown.
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0);
        std::string log = ReadAll(data / "skyrung.log");
        // The writes fail for as long as the obstacle stands, yet the player is told once and not
        // at each retry.
        EXPECT_EQ(Occurrences(log, ToldWriteFailed), 1u) << log;
        EXPECT_EQ(Occurrences(log, "are lost"), 0u) << log;
        EXPECT_EQ(Occurrences(log, "dropped"), 0u) << log;
        // The writes of the very start, kept while the file could not be opened, reached it.
        auto rows = ReadRows(data / "save.db", "HashedLong");
        EXPECT_TRUE(rows.count("blue_applied_")) << rows.size();
        EXPECT_TRUE(rows.count("start_count_")) << rows.size();
    }
}

TEST_F(StorageFaultsProcessTest, AFullDiskAtStartShowsTheStoredValuesTellsThePlayerAndStoresTheSessionOnceThereIsRoom) {
    Tmpfs disk(dir / "m", "2m");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    auto data = dir / "m" / "d";
    std::ofstream(files / "in.json") << MoneySnapshot(50);
    // The import has to come before the disk is filled: it puts 50 into the save, the stored value
    // that must still be shown when there is no room left.
    auto r = RunChild(Skyrung, {"--data-dir", data.string(), "--import-save", (files / "in.json").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The filler lies outside the data folder but on the same small mount, so it takes the room
    // without being a file of the game.
    Fill(dir / "m" / "fill");
    // The script writes told.json at 1 and ui.json at 3. Waiting for ui.json therefore means that
    // told.json was written before it.
    std::ofstream(files / "s.txt") << "1 ui " << (files / "told.json").string() << "\n3 ui "
                                   << (files / "ui.json").string() << "\n";
    Testing::RunningChild game(Skyrung, {"--headless", "--autoplay", "--seed", "7", "--frames", "100000000", "--script",
                                         (files / "s.txt").string(), "--data-dir", data.string()});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(files / "ui.json") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string ui = ReadAll(files / "ui.json");
    // The label can show 50 only if the stored value was read although nothing could be written.
    EXPECT_NE(ui.find("\"panel.money\", \"kind\": \"label\", \"text\": \"50\""), std::string::npos) << ui;
    EXPECT_NE(ReadAll(files / "told.json").find(ToastWidget), std::string::npos);
    std::filesystem::remove(dir / "m" / "fill");
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadAll(data / "skyrung.log").find("writing works again") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0);
    auto rows = ReadRows(data / "save.db", "HashedLong");
    EXPECT_TRUE(rows.count("start_count_")) << rows.size();   // the session's values reached the file
    // This must stop the test if it fails, since at() on a missing key would throw.
    ASSERT_TRUE(rows.count("money"));
    // The built-in player may earn money during the session, so the value may have grown from 50
    // but must not be lower.
    EXPECT_GE(std::stoll(rows.at("money").value.value_or("0")), 50);
}

TEST_F(StorageFaultsProcessTest, ANewerSchemaThatRefusesTheWritesIsToldAndNothingIsDropped) {
    // A first short run lets the game create its own tables, which are then changed below.
    auto r = RunChild(Skyrung, {"--headless", "--frames", "10", "--data-dir", dir.Path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    {
        SqliteDatabase db((dir / "save.db").string());
        // Revision is NOT NULL and has no default, so an insert that does not name it is refused
        // by SQLite. The old columns keep their names, so reading by name still works.
        db.Execute("CREATE TABLE H2(PrefName varchar(140) PRIMARY KEY NOT NULL, Value bigint, Hash varchar(140), "
                   "Revision INTEGER NOT NULL);");
        // The existing rows get 1 as their Revision, so they meet the new rule and none is lost in
        // the swap of the tables.
        db.Execute("INSERT INTO H2 SELECT PrefName, Value, Hash, 1 FROM HashedLong;");
        db.Execute("DROP TABLE HashedLong;");
        db.Execute("ALTER TABLE H2 RENAME TO HashedLong;");
    }
    // Losing the focus drains the queue on the spot, as a player switching away would.
    std::ofstream(files / "focus.txt") << "20 focus lost\n20.1 focus gained\n40 focus lost\n40.1 focus gained\n";
    // The queue is drained at both losses of focus, so the refusal can be met more than once in
    // this run.
    r = RunChild(Skyrung, {"--headless", "--seed", "7", "--autoplay", "--autoplay-floors", "25", "--frames", "6000",
                           "--script", (files / "focus.txt").string(), "--data-dir", dir.Path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string log = ReadAll(dir / "skyrung.log");
    // A refusal by the table must count as failing storage, where the writes are kept, and not as
    // a bad write to be thrown away.
    EXPECT_EQ(Occurrences(log, "dropped"), 0u) << log;
    EXPECT_EQ(Occurrences(log, ToldWriteFailed), 1u) << log;
}

TEST_F(StorageFaultsProcessTest, ADamagedSaveKeptAsideAtOpenIsTold) {
    // The file begins without SQLite's header string, so it cannot be opened as a database. It has
    // 8192 filler bytes and a short text, so it is not taken for an empty one either.
    std::ofstream(dir / "save.db", std::ios::binary) << std::string(8192, '\x5a') << "not a database";
    auto r = RunChild(Skyrung, {"--headless", "--frames", "30", "--data-dir", dir.Path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The notice is the one for loading: the old values could not be read, while the fresh
    // database takes writes.
    EXPECT_EQ(Occurrences(ReadAll(dir / "skyrung.log"), ToldLoadFailed), 1u);
}

TEST_F(StorageFaultsProcessTest, AReadOnlyMediumPlaysWithTheSavedValuesAndExports) {
    Tmpfs disk(dir / "m", "8m");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    auto data = dir / "m" / "d";
    std::ofstream(files / "in.json") << MoneySnapshot(70);
    auto r = RunChild(Skyrung, {"--data-dir", data.string(), "--import-save", (files / "in.json").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // An ordinary run on the imported save comes first, while the disk can still be written, so
    // the read-only start finds a data folder the game has already used.
    r = RunChild(Skyrung, {"--headless", "--frames", "30", "--data-dir", data.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // RunChild has given back the status of both earlier runs, so neither still holds a file open
    // for writing that would block the remount.
    if (!disk.RemountReadOnly()) GTEST_SKIP() << "cannot remount the tmpfs read-only";
    // The script and both lists lie in files, outside the mount, since nothing can be written in
    // the data folder any more. The notice is looked for in the list of widgets because the log
    // there cannot grow either.
    std::ofstream(files / "s.txt") << "1 ui " << (files / "told.json").string() << "\n3 ui "
                                   << (files / "ui.json").string() << "\n4 quit\n";
    r = RunChild(Skyrung, {"--headless", "--autoplay", "--script", (files / "s.txt").string(), "--data-dir",
                           data.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string ui = ReadAll(files / "ui.json");
    EXPECT_NE(ui.find("\"panel.money\", \"kind\": \"label\", \"text\": \"70\""), std::string::npos) << ui;
    EXPECT_NE(ReadAll(files / "told.json").find(ToastWidget), std::string::npos);
    // Exactly one toast: the read-only folder must not pile up several notices at the same time.
    EXPECT_EQ(Occurrences(ReadAll(files / "told.json"), ToastWidget), 1u);
    // The export reads the save from the read-only folder and writes its result outside it, so it
    // has to work without creating anything beside the database.
    r = RunChild(Skyrung, {"--data-dir", data.string(), "--export-save", (files / "x.json").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadAll(files / "x.json").find("\"PrefName\":\"money\",\"Value\":70"), std::string::npos);
}

TEST_F(StorageFaultsProcessTest, WithoutASoundDeviceTheWindowPlaysSilentlyAndTellsThePlayerOnce) {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    // ALSA with a card that no machine has: the device cannot be opened.
    auto r = RunChild("/usr/bin/xvfb-run",
                      {"-n", Testing::XvfbServerNumber(), "env", "SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:97,0", Skyrung,
                       "--frames", "120", "--data-dir", dir.Path().string()},
                      120);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string log = ReadAll(dir / "skyrung.log");
    // The missing device is logged once and told once in 120 frames, so the game does not keep
    // trying and complaining while it plays on.
    EXPECT_EQ(Occurrences(log, "[Audio] no sound device"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "[StorageNotice] the player is told : sound_unavailable"), 1u) << log;
}
