// Where files live: the data, cache, config and state folders from the desktop's variables or
// the home folder, the --data-dir override, the names in the data folder, the
// kept-aside names on the engine's clock; the rotated log; a script that is a folder.
#include "Engine/Core/Log.h"
#include "Engine/Core/Paths.h"
#include "Engine/Core/Script.h"
#include "Engine/Core/Time.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

using Engine::Paths;

namespace {

// Sets environment variables for one test and puts them back afterwards.
class Environment {
public:
    // The old value is recorded only the first time a name is set. A second Set on the same name
    // must not overwrite it, or the destructor would put back a test value. A null value removes
    // the variable.
    void Set(const char* name, const char* value) {
        if (!_saved.count(name)) {
            const char* old = std::getenv(name);
            // An empty optional means the variable was absent, which differs from one set to an
            // empty text. The value is copied into a string because the pointer from getenv may
            // not survive the setenv below.
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // Running in the destructor restores the variables even when a failed ASSERT leaves the test
    // early.
    ~Environment() {
        for (auto& [name, value] : _saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> _saved;
};

} // namespace

TEST(PathsTest, TheFoldersFollowTheDesktopsVariablesThenTheHomeFolder) {
    struct Case {
        const char *dataHome, *cacheHome, *configHome, *stateHome, *home;
        std::string data, cache, config, state;
    };
    // A null entry removes the variable. The last three rows (absent, empty and relative) must all
    // give the same folders under the home folder.
    const Case cases[] = {
        {"/x/data", "/x/cache", "/x/config", "/x/state", "/home/p", "/x/data/game", "/x/cache/game", "/x/config/game",
         "/x/state/game"},
        {nullptr, nullptr, nullptr, nullptr, "/home/p", "/home/p/.local/share/game", "/home/p/.cache/game",
         "/home/p/.config/game", "/home/p/.local/state/game"},
        {"", "", "", "", "/home/p", "/home/p/.local/share/game", "/home/p/.cache/game", "/home/p/.config/game",
         "/home/p/.local/state/game"},
        // A relative desktop folder is not a desktop folder.
        {"rel/data", "rel/cache", "rel/config", "rel/state", "/home/p", "/home/p/.local/share/game",
         "/home/p/.cache/game", "/home/p/.config/game", "/home/p/.local/state/game"},
    };
    for (const auto& c : cases) {
        // A fresh Environment for each row puts the real variables back before the next row
        // starts.
        Environment env;
        env.Set("XDG_DATA_HOME", c.dataHome);
        env.Set("XDG_CACHE_HOME", c.cacheHome);
        env.Set("XDG_CONFIG_HOME", c.configHome);
        env.Set("XDG_STATE_HOME", c.stateHome);
        env.Set("HOME", c.home);
        Paths paths("game");
        EXPECT_EQ(paths.DataDir(), c.data);
        EXPECT_EQ(paths.CacheDir(), c.cache);
        EXPECT_EQ(paths.ConfigDir(), c.config);
        EXPECT_EQ(paths.StateDir(), c.state);
        EXPECT_EQ(paths.LogFile(), std::filesystem::path(c.state) / "game.log");
        EXPECT_EQ(paths.LockFile(), std::filesystem::path(c.data) / "game.lock");
        EXPECT_EQ(paths.ScreenshotFolder(), c.data);
    }
    // Without HOME the right folder depends on the machine, so the test only rules out a wrong
    // one.
    Environment env;
    env.Set("HOME", nullptr);
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_NE(Paths("game").DataDir(), std::filesystem::current_path() / "game");   // never the working folder
}

TEST(PathsTest, TheDataDirOptionKeepsEverythingButTheCacheInItsFolder) {
    Environment env;
    // The config and state variables are set so that the override has something to win against.
    // Only the cache still follows its variable.
    env.Set("XDG_CACHE_HOME", "/x/cache");
    env.Set("XDG_CONFIG_HOME", "/x/config");
    env.Set("XDG_STATE_HOME", "/x/state");
    Paths paths("skyrung", "/tmp/mine");
    EXPECT_EQ(paths.DataDir(), "/tmp/mine");
    EXPECT_EQ(paths.ConfigDir(), "/tmp/mine");
    EXPECT_EQ(paths.StateDir(), "/tmp/mine");
    EXPECT_EQ(paths.LogFile(), "/tmp/mine/skyrung.log");
    EXPECT_EQ(paths.CacheDir(), "/x/cache/skyrung");
}

TEST(PathsTest, KeptAsideNamesUseTheEnginesClockAndAreNeverTaken) {
    Testing::TempDir dir;
    // A tick is 100 nanoseconds, so the seconds are multiplied by 10000000, in 64 bits because the
    // product would overflow an int. 1766570405 seconds are 20446 whole days and 36005 seconds,
    // which gives the 10:00:05 in the stamp.
    Engine::Time::SetUtcClock([] { return Engine::UnixEpochTicks + int64_t{1766570405} * 10000000; });
    EXPECT_EQ(Paths::UtcStamp(), "20251224-100005");
    auto file = dir / "save.db";
    auto first = Paths::KeptAsideName(file, "damaged");
    EXPECT_EQ(first, dir / "save.db.damaged-20251224-100005");
    std::ofstream(first) << "x";
    auto second = Paths::KeptAsideName(file, "damaged");
    EXPECT_EQ(second, dir / "save.db.damaged-20251224-100005-2");
    // Only the "-wal" name exists here, not the "-2" file itself, and the number still moves on to
    // 3.
    std::ofstream(second.string() + "-wal") << "x";   // its log takes the name too
    EXPECT_EQ(Paths::KeptAsideName(file, "damaged"), dir / "save.db.damaged-20251224-100005-3");
    // The clock is shared by the whole program, so the fixed time must not outlast this test.
    Engine::Time::SetUtcClock({});
}

TEST(LogFileTest, TheLogIsRotatedKeepingOneOlderFile) {
    Testing::TempDir dir;
    auto file = dir / "game.log";
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    ASSERT_TRUE(Engine::Log::SetFile(file, 1000));
    // A line with a two-digit number takes 54 bytes: 6 for "info: ", 7 for the text, 40 dots and
    // the line end. The hundred lines make 5390 bytes, enough to pass the limit of 1000 several
    // times.
    for (int i = 0; i < 100; ++i) Engine::Log::Info("line " + std::to_string(i) + std::string(40, '.'));
    // The log lets go of the file before its size and content are examined.
    Engine::Log::SetFile({});
    ASSERT_TRUE(std::filesystem::exists(Engine::Log::RotatedFile(file)));
    EXPECT_EQ(Engine::Log::RotatedFile(file), dir / "game.log.1");
    // The extra 60 bytes leave room for one whole line beyond the limit.
    EXPECT_LE(std::filesystem::file_size(file), 1000u + 60u);
    EXPECT_LE(std::filesystem::file_size(Engine::Log::RotatedFile(file)), 1000u + 60u);
    std::ifstream in(file);
    std::string last, line;
    while (std::getline(in, line)) last = line;
    // Searching backwards from position 0 is a test for how the line starts. The newest line must
    // be in the current file, not in the rotated one.
    EXPECT_EQ(last.rfind("info: line 99", 0), 0u);
    // A full file found at the start is rotated before anything is added.
    std::ofstream(file, std::ios::trunc) << std::string(2000, 'x');
    ASSERT_TRUE(Engine::Log::SetFile(file, 1000));
    Engine::Log::Info("fresh");
    Engine::Log::SetFile({});
    // Exactly 2000 bytes shows that the full file replaced the earlier rotated one and that
    // "fresh" was not added to it first.
    EXPECT_EQ(std::filesystem::file_size(Engine::Log::RotatedFile(file)), 2000u);
    EXPECT_EQ(std::filesystem::file_size(file), std::string("info: fresh\n").size());
    Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
}

TEST(ScriptFileTest, AFolderGivenAsTheScriptIsAClearError) {
    Testing::TempDir dir;
    try {
        // Load has to throw a ScriptError. A normal return reaches the failure below, and an
        // exception of another type escapes the catch and fails the test as well.
        Engine::Script::Load(dir.Path());
        ADD_FAILURE() << "a folder was read as a script";
    } catch (const Engine::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("is a folder"), std::string::npos) << e.what();
    }
}
