// The desktop's language from the environment, the language chosen for a run,
// and the fallback for a language without texts.
#include "Library/L10n/DeviceLanguage.h"
#include "Library/View/ViewTestScene.h"

#include "Engine/Core/Preferences.h"

#include <gtest/gtest.h>

#include <map>

using namespace Vostrel::Mossgard::Library::L10n;
using ViewTesting::ViewTestScene;

namespace {

// FromEnvironment reads the variables through a lookup function, so the cases run without touching
// the real environment. The result is the lower-case part before the country: "ru_RU.UTF-8" gives
// "ru" and "FR_fr" gives "fr". A one-letter name or one with a digit gives an empty string.
TEST(DeviceLanguageTest, LcAllThenLcMessagesThenLangAsDesktopProgramsReadThem) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string language;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"LANG", "ru_RU.UTF-8"}}, "ru"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, "en"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_GB"}, {"LC_ALL", "de_DE@euro"}}, "de"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", ""}}, "ru"},          // set but empty: not asked for
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}}, ""},           // the plain locale speaks no language
        {{{"LANG", "POSIX"}}, ""},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "pt_BR"}}, "pt"},
        {{{"LANG", "FR_fr"}}, "fr"},
        {{{"LANG", "fil_PH.UTF-8"}}, "fil"},
        {{{"LANG", "x"}}, ""},
        {{{"LANG", "r1_RU"}}, ""},
    };
    for (const auto& c : cases) {
        std::string got = DeviceLanguage::FromEnvironment([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            // An unset variable is null and one set to nothing is "", so both forms are covered.
            // The returned pointer stays valid because the case outlives the call.
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        std::string shown;
        for (auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(got, c.language) << shown;
    }
}

TEST(DeviceLanguageTest, TheRunsLanguageWinsOverTheStoredChoiceAndIsNotStored) {
    ViewTestScene s("en");
    s.WriteEnglishAndRussian();
    Engine::Preferences::SetString(LocaleHelper::PrefName, "en");
    LocaleHelper::SetRunLanguage("ru");
    auto& helper = s.MakeLocaleHelper();
    // The run's language is static state that a helper picks up when created. It is cleared at
    // once so that later tests don't inherit it, and this helper stays on "ru".
    LocaleHelper::SetRunLanguage("");
    EXPECT_EQ(helper.GetCurrentLocaleKey(), "ru");
    EXPECT_EQ(helper.GetText("name"), "Боб");
    EXPECT_EQ(Engine::Preferences::GetString(LocaleHelper::PrefName), "en");
}

TEST(DeviceLanguageTest, ALanguageWithoutTextsFallsBackToEnglishWithOneLogLine) {
    // The first pass has "de" as the device's language, the second has an English device with "de"
    // chosen for the run. In the second "en" would come out even if the choice were ignored, so
    // the log line is what proves it was tried.
    for (bool forRun : {false, true}) {
        SCOPED_TRACE(forRun ? "chosen for the run" : "the device's");
        ViewTestScene s(forRun ? "en" : "de");
        s.WriteEnglishAndRussian();
        if (forRun) LocaleHelper::SetRunLanguage("de");
        Engine::LogCapture log;
        auto& helper = s.MakeLocaleHelper();
        LocaleHelper::SetRunLanguage("");
        EXPECT_EQ(helper.GetCurrentLocaleKey(), "en");
        EXPECT_EQ(log.Count("[LocaleHelper] ApplyLocale : no texts in the language 'de', en is used"), 1u);
        // The shorter text would also match a line about another language, so this rules out a
        // second fallback message.
        EXPECT_EQ(log.Count("no texts in the language"), 1u);
    }
    // A listed language says nothing.
    ViewTestScene s("ru");
    s.WriteEnglishAndRussian();
    Engine::LogCapture log;
    s.MakeLocaleHelper();
    EXPECT_EQ(log.Count("no texts in the language"), 0u);
}

} // namespace
