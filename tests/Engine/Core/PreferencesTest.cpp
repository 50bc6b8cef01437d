// The preference store: values by key with defaults, saving on request and at
// the end of the runtime, atomic writes, and a damaged file kept aside.
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Runtime.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

using Engine::Preferences;

namespace {

using Testing::ReadAll;

// The folder must outlive the runtime started with these options, since the preferences are
// written there when the runtime ends.
Engine::RuntimeOptions In(const Testing::TempDir& dir) {
    Engine::RuntimeOptions o;
    o.dataDir = dir.Path();
    return o;
}

// Gives bare names without the folder, not looking into subfolders. They are sorted because a
// directory iterator promises no order, and the result is compared with a fixed list.
std::vector<std::filesystem::path> Files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// Each test gets a new fixture and so an empty folder. The folder is a member, so it is removed
// only after the runtimes local to the test body have ended.
class PreferencesTest : public ::testing::Test {
protected:
    // Several tests provoke errors on purpose. Silencing stderr does not hide them from a
    // LogCapture.
    void SetUp() override { Engine::Log::SetStderrLevel(Engine::LogLevel::None); }
    Testing::TempDir dir;
};

} // namespace

TEST_F(PreferencesTest, AbsentKeysAnswerTheDefaults) {
    Engine::Runtime runtime(In(dir));
    EXPECT_EQ(Preferences::GetInt("MusicPlayer_enabled", 1), 1);
    EXPECT_EQ(Preferences::GetInt("missing"), 0);
    EXPECT_EQ(Preferences::GetString("LocaleHelper_key"), "");
    EXPECT_EQ(Preferences::GetString("missing", "en"), "en");
    EXPECT_FALSE(Preferences::HasKey("missing"));
    Preferences::SetString("text", "x");
    EXPECT_EQ(Preferences::GetInt("text", 7), 7);   // the other kind answers the default
    // The runtime is still alive here, so its final save has not happened yet. SetString alone
    // must not touch the disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "preferences.json"));   // nothing written unasked
}

TEST_F(PreferencesTest, SavedValuesComeBackExactly) {
    // These texts need escaping or careful encoding: both kinds of quotes, a backslash, characters
    // of two to four bytes in UTF-8, also in a key, and an empty value.
    const std::pair<std::string, std::string> texts[] = {
        {"LocaleHelper_key", "ru"}, {"quote \"'", "a \"b\" 'c' \\ /"}, {"ключ", "значение 日本語 🙂"}, {"empty", ""}};
    {
        // This runtime ends with the inner scope, so the values checked later can only come from
        // the file.
        Engine::Runtime runtime(In(dir));
        Preferences::SetInt("MusicPlayer_enabled", 0);
        Preferences::SetInt("min", std::numeric_limits<int>::min());
        Preferences::SetInt("max", std::numeric_limits<int>::max());
        for (auto& [k, v] : texts) Preferences::SetString(k, v);
        EXPECT_TRUE(Preferences::Save());
        EXPECT_EQ(Preferences::FilePath(), dir / "preferences.json");
    }
    Engine::Runtime runtime(In(dir));
    EXPECT_EQ(Preferences::GetInt("MusicPlayer_enabled", 1), 0);
    EXPECT_EQ(Preferences::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetInt("max"), std::numeric_limits<int>::max());
    // The default "?" tells a stored empty text from a key that was lost.
    for (auto& [k, v] : texts) EXPECT_EQ(Preferences::GetString(k, "?"), v) << k;
    EXPECT_EQ(Files(dir.Path()), (std::vector<std::filesystem::path>{"preferences.json"}));   // no temporary left
}

TEST_F(PreferencesTest, UnsavedChangesAreWrittenWhenTheRuntimeEnds) {
    {
        Engine::Runtime runtime(In(dir));
        Preferences::SetString("LocaleHelper_key", "de");
        Preferences::SetInt("gone", 1);
        // The file now holds "gone". The deletion comes after this save, so only the save at the
        // end of the runtime can take the key out of the file.
        Preferences::Save();
        Preferences::DeleteKey("gone");
    }
    Engine::Runtime runtime(In(dir));
    EXPECT_EQ(Preferences::GetString("LocaleHelper_key"), "de");
    EXPECT_FALSE(Preferences::HasKey("gone"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("LocaleHelper_key"));
}

TEST_F(PreferencesTest, EachRuntimeReadsItsOwnDataFolder) {
    Testing::TempDir other;
    {
        Engine::Runtime runtime(In(dir));
        Preferences::SetInt("a", 1);
        Preferences::Save();
    }
    // The store is reached through static functions, so values left from the first runtime would
    // show up here if they were not dropped.
    Engine::Runtime runtime(In(other));
    EXPECT_FALSE(Preferences::HasKey("a"));
}

TEST_F(PreferencesTest, WithoutADataFolderTheStoreLivesInMemory) {
    Engine::Runtime runtime;
    Preferences::SetInt("a", 3);
    EXPECT_EQ(Preferences::GetInt("a"), 3);
    // Having no file to write to counts as success, not as a failed save.
    EXPECT_TRUE(Preferences::Save());
    EXPECT_TRUE(Preferences::FilePath().empty());
}

TEST_F(PreferencesTest, ADamagedFileIsReportedKeptAsideAndTheDefaultsAreUsed) {
    // The binary case gives its length of 10 because a text starting with a zero byte would
    // otherwise be taken as empty. The last case is MaxFileBytes letters plus 9 bytes of JSON
    // around them, so it is just over the limit.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", "{\"MusicPlayer_enabled\": 0, \"Sound"},
        {"not an object", "[1, 2, 3]"},
        {"binary", std::string("\x00\xff\x10garbage", 10)},
        {"nested too deep", "{\"a\": " + std::string(65, '[') + std::string(65, ']') + "}"},
        {"larger than its limit", "{\"a\": \"" + std::string(Preferences::MaxFileBytes, 'x') + "\"}"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Testing::TempDir d;
        std::ofstream(d / "preferences.json", std::ios::binary) << bytes;
        // The capture starts before the runtime so that errors logged while loading are caught.
        Engine::LogCapture log;
        {
            Engine::Runtime runtime(In(d));
            // The truncated file has a readable 0 for this key before the break, yet the default 1
            // is expected: nothing is taken from a damaged file.
            EXPECT_EQ(Preferences::GetInt("MusicPlayer_enabled", 1), 1);
            EXPECT_TRUE(log.Contains("[Preferences] Load : the preferences file '" + (d / "preferences.json").string() +
                                         "' is damaged",
                                     Engine::LogLevel::Error));
            // Saving must work again at once, which needs the damaged file to be out of the way
            // already.
            Preferences::SetInt("MusicPlayer_enabled", 0);
            EXPECT_TRUE(Preferences::Save());
        }
        std::filesystem::path kept;
        // The name ends in a time stamp, so the kept file is found by its prefix.
        for (auto& f : Files(d.Path()))
            if (f.string().rfind("preferences.json.damaged-", 0) == 0) kept = d / f;
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(ReadAll(kept), bytes);   // kept exactly as it was
        EXPECT_TRUE(log.Contains(kept.string(), Engine::LogLevel::Error));
        Engine::Runtime runtime(In(d));
        EXPECT_EQ(Preferences::GetInt("MusicPlayer_enabled", 1), 0);
    }
}

TEST_F(PreferencesTest, OneMistypedSettingGoesBackToItsDefaultAndTheOthersAreKept) {
    // Every value is valid JSON but not an int. 4294967296 is 2 to the power 32 and would become 0
    // if cut to 32 bits, while 1e400 is beyond the range of a double, about 1.8e308.
    const std::pair<const char*, const char*> cases[] = {
        {"boolean", "true"},
        {"fraction", "0.5"},
        {"too large", "4294967296"},
        {"object", "{\"x\": 1}"},
        {"list", "[1]"},
        {"null", "null"},
        {"beyond any number", "1e400"},
        {"beyond any negative number", "-1E+400"},
        {"an integer of 400 digits", "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        Testing::TempDir d;
        // The bad value sits between two good ones, so entries on both sides of it must survive.
        std::ofstream(d / "preferences.json", std::ios::binary)
            << "{\"LocaleHelper_key\": \"ru\", \"MusicPlayer_enabled\": " << value << ", \"SoundPlayer_enabled\": 0}";
        Engine::LogCapture log;
        {
            Engine::Runtime runtime(In(d));
            EXPECT_EQ(Preferences::GetInt("MusicPlayer_enabled", 1), 1);
            EXPECT_EQ(Preferences::GetInt("SoundPlayer_enabled", 1), 0);
            EXPECT_EQ(Preferences::GetString("LocaleHelper_key"), "ru");
            EXPECT_TRUE(log.Contains("the value of 'MusicPlayer_enabled'", Engine::LogLevel::Error));
            EXPECT_FALSE(log.Contains("is damaged"));
            // There is no Save here; the end of the runtime writes the change.
            Preferences::SetInt("SoundPlayer_enabled", 1);
        }
        for (auto& f : Files(d.Path())) EXPECT_EQ(f.string().find("damaged"), std::string::npos) << f;
        Engine::Runtime runtime(In(d));
        EXPECT_EQ(Preferences::GetInt("SoundPlayer_enabled", 0), 1);
        EXPECT_EQ(Preferences::GetString("LocaleHelper_key"), "ru");
        // The default answered earlier was never stored, and the bad value is not written back.
        EXPECT_FALSE(Preferences::HasKey("MusicPlayer_enabled"));
    }
}

TEST_F(PreferencesTest, AFileThatCannotBeReplacedIsReportedAndLeftAlone) {
    Engine::Runtime runtime(In(dir));
    Preferences::SetInt("a", 1);
    // The folder is made after the runtime has started and is not empty, so a file cannot be
    // renamed over it.
    std::filesystem::create_directories(dir / "preferences.json" / "inside");   // a folder in the file's place
    Engine::LogCapture log;
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(log.Contains("[Preferences] Save : ", Engine::LogLevel::Error));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "preferences.json" / "inside"));
    EXPECT_EQ(Preferences::GetInt("a"), 1);   // still in memory
}
