// The text table: loading a locale's files, missing texts, and the faults of
// a locale's files (a repeated key, a malformed escape, an asset that is no text).
#include "Library/View/ViewTestScene.h"

#include "Library/L10n/TextHelper.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vostrel::Mossgard::Library::L10n;
using ViewTesting::ViewTestScene;

namespace {

// A key from the second file shows that loading does not stop after the first. A missing key comes
// back as its own text, so a forgotten translation shows on screen as its key; for the empty key
// that answer is the empty string.
TEST(TextHelperTest, LoadsEveryFileOfTheLocaleAndAnswersMissingKeysWithThemselves) {
    ViewTestScene s;
    s.WriteEnglishAndRussian();
    TextHelper texts;
    texts.SetLocale("en");
    EXPECT_EQ(texts.GetText("hello"), "Hello");
    EXPECT_EQ(texts.GetText("time"), "{0:00}:{1:00}");   // from the second file
    EXPECT_EQ(texts.GetText("no_such_key"), "no_such_key");
    EXPECT_EQ(texts.GetText(""), "");
    // Asked of the class, not of `texts`: the locale key and the count are shared state, not
    // members of one object.
    EXPECT_EQ(TextHelper::CurrentLocaleKey(), "en");
    EXPECT_EQ(TextHelper::TextCount(), 4u);
}

// A locale may be a single file named after it, directly under Languages, instead of a folder of
// files. The log capture has to start before the first SetLocale, or the one expected load line
// would be missed.
TEST(TextHelperTest, ALocaleCanBeOneFileAndIsLoadedOnlyOnce) {
    ViewTestScene s;
    s.WriteAsset("Languages/de.properties", "hello = Hallo\n");
    TextHelper texts;
    Engine::LogCapture log;
    texts.SetLocale("de");
    texts.SetLocale("de");
    EXPECT_EQ(texts.GetText("hello"), "Hallo");
    EXPECT_EQ(log.Count("[TextHelper] load: de"), 1u);
}

// Creating `second` empties the shared table although `first` is still alive, so "hello" answers
// with itself. The next SetLocale must then really load; skipping it because "en" was set before,
// as happens for repeated calls on one object, would leave the table empty.
TEST(TextHelperTest, ANewTableIsFilledAgainEvenForTheSameLocale) {
    ViewTestScene s;
    s.WriteEnglishAndRussian();
    TextHelper first;
    first.SetLocale("en");
    TextHelper second;
    EXPECT_EQ(second.GetText("hello"), "hello");
    second.SetLocale("en");
    EXPECT_EQ(second.GetText("hello"), "Hello");
}

// Each `second` has to begin with "before = 1", because the test checks that the entry ahead of
// the fault was kept.
struct FaultCase {
    const char* name;
    std::string second;             // the locale's second file, after "a.properties" with "kept = yes"
    std::string message;            // what the error says
};

class TextHelperFaults : public ::testing::TestWithParam<FaultCase> {};

// Relies on a.properties being read before b.properties. In the other order "kept = again" would
// be stored first, and the check for "yes" would fail.
TEST_P(TextHelperFaults, StopTheLoadLoggingTheFileAndKeepTheTextsReadBefore) {
    const FaultCase& c = GetParam();
    ViewTestScene s;
    s.WriteAsset("Languages/xx/a.properties", "kept = yes\n");
    s.WriteAsset("Languages/xx/b.properties", c.second);
    TextHelper texts;
    Engine::LogCapture log;
    try {
        texts.SetLocale("xx");
        FAIL() << c.name << ": no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
    // The log names the file at fault, which the exception's own message does not.
    EXPECT_TRUE(log.Contains("[TextHelper] load: Languages/xx/b.properties : " + c.message, Engine::LogLevel::Error))
        << c.name;
    EXPECT_EQ(texts.GetText("kept"), "yes");
    EXPECT_EQ(texts.GetText("before"), "1") << c.name;
    // After a failed load no locale counts as current, even though some texts of "xx" can be read.
    EXPECT_FALSE(TextHelper::CurrentLocaleKey().has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, TextHelperFaults, ::testing::Values(
    FaultCase{"repeated key", "before = 1\nkept = again\nafter = 2\n", "a text with the key 'kept' has already been read"},
    FaultCase{"illegal escape", "before = 1\nbad = \\u12G4\n", "Invalid Unicode sequence: illegal character"},
    FaultCase{"unfinished escape", "before = 1\nbad = \\u12", "Invalid Unicode sequence: expected format \\uxxxx"}));

// Files in the folder are not skipped for being something else: one stray picture makes the whole
// locale fail, after the texts of a.properties have been stored.
TEST(TextHelperTest, AnAssetThatIsNoTextStopsTheLoad) {
    ViewTestScene s;
    s.WriteAsset("Languages/xx/a.properties", "kept = yes\n");
    s.WriteAsset("Languages/xx/flag.png", "\x89PNG");
    TextHelper texts;
    Engine::LogCapture log;
    EXPECT_THROW(texts.SetLocale("xx"), std::runtime_error);
    EXPECT_TRUE(log.Contains("Languages/xx/flag.png : not a text asset", Engine::LogLevel::Error));
    EXPECT_EQ(texts.GetText("kept"), "yes");
}

// A locale with no files only logs a warning and does not throw, unlike a faulty file. Texts then
// answer with their keys.
TEST(TextHelperTest, ALocaleWithoutFilesLeavesAnEmptyTableAndAWarning) {
    ViewTestScene s;
    TextHelper texts;
    Engine::LogCapture log;
    texts.SetLocale("zz");
    EXPECT_TRUE(log.Contains("[TextHelper] load: no text files at Languages/zz", Engine::LogLevel::Warning));
    EXPECT_EQ(texts.GetText("hello"), "hello");
}

// With the root cleared even a lookup is impossible, so this throws, whereas a locale that is
// merely absent gives a warning.
TEST(TextHelperTest, NoAssetFolderIsAClearError) {
    ViewTestScene s;
    Engine::Assets::SetRoot({});
    TextHelper texts;
    Engine::LogCapture log;
    EXPECT_THROW(texts.SetLocale("en"), std::runtime_error);
    EXPECT_TRUE(log.Contains("no asset folder is set", Engine::LogLevel::Error));
}

} // namespace
