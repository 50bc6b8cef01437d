// The locale helper: the stored locale, the device language, the default,
// the language switch label and the designer's arrays.
#include "Library/View/ViewTestScene.h"

#include "Engine/Core/Preferences.h"

#include <gtest/gtest.h>

using namespace Vostrel::Mossgard::Library::L10n;
using ViewTesting::ViewTestScene;

namespace {

TEST(LocaleHelperTest, TheDeviceLanguageChoosesTheLocaleWhenNoneIsStored) {
    ViewTestScene s("ru");
    s.WriteEnglishAndRussian();
    // The capture starts before the helper is made because the locale is loaded, and logged,
    // during creation.
    Engine::LogCapture log;
    auto& helper = s.MakeLocaleHelper();
    EXPECT_EQ(helper.GetCurrentLocaleKey(), "ru");
    EXPECT_EQ(helper.GetText("hello"), "Привет");
    EXPECT_TRUE(log.Contains("[TextHelper] load: ru"));
    EXPECT_EQ(LocaleHelper::Current(), &helper);
}

TEST(LocaleHelperTest, ADeviceLanguageThatIsNotListedGivesTheFirstLocale) {
    ViewTestScene s("de");
    s.WriteEnglishAndRussian();
    // "ru" is put first so that the fallback can be told from a fixed English one: "de" is in
    // neither list, and the first key wins.
    auto& helper = s.MakeLocaleHelper({"ru", "en"}, {"ru", "en"});
    EXPECT_EQ(helper.GetDefaultLocaleKey(), "ru");
    EXPECT_EQ(helper.GetCurrentLocaleKey(), "ru");
}

TEST(LocaleHelperTest, TheStoredLocaleWinsOverTheDeviceLanguage) {
    ViewTestScene s("en");
    s.WriteEnglishAndRussian();
    Engine::Preferences::SetString(LocaleHelper::PrefName, "ru");
    auto& helper = s.MakeLocaleHelper();
    EXPECT_EQ(helper.GetCurrentLocaleKey(), "ru");
    EXPECT_EQ(helper.GetText("name"), "Боб");
}

TEST(LocaleHelperTest, AStoredLocaleThatIsNotSupportedIsIgnoredAndKept) {
    ViewTestScene s("ru");
    s.WriteEnglishAndRussian();
    // "EN" doesn't match the listed "en", so the device's "ru" is used. The stored value is left
    // as it was, since only SetLocale is expected to record a choice.
    Engine::Preferences::SetString(LocaleHelper::PrefName, "EN");   // the comparison is exact
    auto& helper = s.MakeLocaleHelper();
    EXPECT_EQ(helper.GetCurrentLocaleKey(), "ru");
    EXPECT_EQ(Engine::Preferences::GetString(LocaleHelper::PrefName), "EN");
}

TEST(LocaleHelperTest, SetLocaleStoresTheChoiceAndLoadsItsTexts) {
    ViewTestScene s("en");
    s.WriteEnglishAndRussian();
    auto& helper = s.MakeLocaleHelper();
    EXPECT_EQ(helper.GetText("hello"), "Hello");
    helper.SetLocale("ru");
    EXPECT_EQ(Engine::Preferences::GetString(LocaleHelper::PrefName), "ru");
    EXPECT_EQ(helper.GetText("hello"), "Привет");
    // A list is answered in its own order, and a key without a text stands for itself, so the
    // result has as many entries as the request.
    EXPECT_EQ(helper.GetText(std::vector<std::string>{"hello", "missing", "name"}),
              (std::vector<std::string>{"Привет", "missing", "Боб"}));
}

TEST(LocaleHelperTest, TheNextLocaleWrapsAndLabelsTheSwitchInUpperCase) {
    ViewTestScene s("ru");
    s.WriteEnglishAndRussian();
    auto& helper = s.MakeLocaleHelper();
    // From "ru", the last of the two locales, the next one wraps round to "en". Asking doesn't
    // switch: the second call still gives the same locale, in upper case for the label.
    EXPECT_EQ(helper.GetNextLocale(), "en");
    EXPECT_EQ(helper.GetNextLocaleKey(), "EN");
    helper.ApplyLocale("en");
    EXPECT_EQ(helper.GetNextLocaleKey(), "RU");
}

TEST(LocaleHelperTest, MismatchedArraysStopTheCreationAndEveryLookupAnswersItsKey) {
    ViewTestScene s("en");
    s.WriteEnglishAndRussian();
    Engine::LogCapture log;
    // Two keys against one language is an error that stops the setup before any text is loaded.
    // The component still exists and can be asked, but it doesn't become the current helper.
    auto& helper = s.MakeLocaleHelper({"en", "ru"}, {"en"});
    EXPECT_TRUE(log.Contains("Keys count not equals to languages count", Engine::LogLevel::Error));
    EXPECT_EQ(helper.GetText("hello"), "hello");
    EXPECT_EQ(LocaleHelper::Current(), nullptr);
}

TEST(LocaleHelperTest, AHelperOnASecondContainerLeavesTheLiveOneAlone) {
    ViewTestScene s("en");
    s.WriteEnglishAndRussian();
    auto& live = s.MakeLocaleHelper();
    Engine::LogCapture log;
    // While one helper is live, a second on another object neither loads texts nor replaces it, so
    // its own lookups return the key.
    auto& duplicate = s.MakeLocaleHelper({"ru"}, {"ru"}, "DuplicateContainer");
    EXPECT_FALSE(log.Contains("[TextHelper] load"));
    EXPECT_EQ(LocaleHelper::Current(), &live);
    EXPECT_EQ(live.GetText("hello"), "Hello");
    EXPECT_EQ(duplicate.GetText("hello"), "hello");
    s.Scene().Destroy(live.Object());
    s.Frame();
    // The duplicate is still in the scene but doesn't move up when the live helper is destroyed;
    // the current one is simply null.
    EXPECT_EQ(LocaleHelper::Current(), nullptr);
}

TEST(LocaleHelperTest, NoLocaleKeysIsReportedAndLoadsNothing) {
    ViewTestScene s("en");
    Engine::LogCapture log;
    // Two empty lists have equal lengths, so they get past the mismatch check and are reported by
    // ApplyLocale instead.
    auto& helper = s.MakeLocaleHelper({}, {});
    EXPECT_TRUE(log.Contains("[LocaleHelper] ApplyLocale : no locale keys are set", Engine::LogLevel::Error));
    EXPECT_EQ(helper.GetText("hello"), "hello");
}

} // namespace
