// The desktop's language from the environment, the language chosen for a run,
// and the fallback for a language without texts.
#include "Library/L10n/DeviceLanguage.h"
#include "Library/View/ViewTestScene.h"

#include "Engine/Core/Preferences.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Vostrel::Mossgard::Library::L10n;
using ViewTesting::ViewTestScene;

namespace {

// `FromEnvironment` takes its lookup as a function, so each case supplies a map in place of the
// process's real environment. An empty result means that no language was found.
TEST(DeviceLanguageTest, LcAllThenLcMessagesThenLangAsDesktopProgramsReadThem) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string language;
    };
    // The first variable that is set and not empty decides, even when it names no language:
    // `LC_ALL=C` gives "" and does not fall through to the Russian `LANG`, while an empty `LC_ALL`
    // does. The code is the part before "_", "." or "@", in lower case, so `de_DE@euro` gives "de"
    // and `FR_fr` gives "fr". Three letters pass, but a single letter or a digit gives "".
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
        // An unset variable must come back as null and a set but empty one as "", since the cases
        // tell the two apart.
        std::string got = DeviceLanguage::FromEnvironment([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        std::string shown;
        for (auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(got, c.language) << shown;
    }
}

TEST(DeviceLanguageTest, TheRunsLanguageWinsOverTheStoredChoiceAndIsNotStored) {
    // The desktop and the stored choice are both English, so Russian can only come from the run's
    // language.
    ViewTestScene s("en");
    s.WriteEnglishAndRussian();
    Engine::Preferences::SetString(LocaleHelper::PrefName, "en");
    LocaleHelper::SetRunLanguage("ru");
    auto& helper = s.MakeLocaleHelper();
    // The run's language is static and would reach helpers made later, so it is cleared once this
    // one exists. The helper keeps the language it took when it was made.
    LocaleHelper::SetRunLanguage("");
    EXPECT_EQ(helper.GetCurrentLocaleKey(), "ru");
    EXPECT_EQ(helper.GetText("name"), "Боб");
    EXPECT_EQ(Engine::Preferences::GetString(LocaleHelper::PrefName), "en");
}

TEST(DeviceLanguageTest, WhatCannotBeUsedFallsBackToTheDesktopsLanguageWithOneLogLine) {
    struct Case {
        const char* name;
        const char* desktop;
        const char* run;      // "" : none
        const char* stored;   // nullptr: nothing stored
        const char* key;
        const char* line;     // nullptr: no line
    };
    // A run language without texts falls back to the desktop's and not to the stored choice: with
    // run "de", stored "en" and desktop "ru" the result is "ru". A desktop language without texts
    // ends at "en".
    const Case cases[] = {
        {"the desktop's without texts", "de", "", nullptr, "en",
         "[LocaleHelper] ApplyLocale : no texts in the language 'de', en is used"},
        {"a run language without texts", "ru", "de", "en", "ru",
         "[LocaleHelper] ApplyLocale : no texts in the language 'de' asked for, the desktop's language ('ru') gives ru"},
        {"a damaged stored choice", "ru", "", "r\u00fc;drop", "ru",
         "[LocaleHelper] ApplyLocale : the language stored under LocaleHelper_key ('r\u00fc;drop') is not known, the "
         "desktop's language ('ru') gives ru"},
        {"an unknown stored code", "en", "", "de", "en",
         "[LocaleHelper] ApplyLocale : the language stored under LocaleHelper_key ('de') is not known, the desktop's "
         "language ('en') gives en"},
        {"the stored choice beats the desktop", "en", "", "ru", "ru", nullptr},
        {"a listed desktop language", "ru", "", nullptr, "ru", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewTestScene s(c.desktop);
        s.WriteEnglishAndRussian();
        if (c.stored) Engine::Preferences::SetString(LocaleHelper::PrefName, c.stored);
        LocaleHelper::SetRunLanguage(c.run);
        // The capture must start before the helper is made, because the language is applied, and
        // the line logged, during that step.
        Engine::LogCapture log;
        auto& helper = s.MakeLocaleHelper();
        LocaleHelper::SetRunLanguage("");
        EXPECT_EQ(helper.GetCurrentLocaleKey(), c.key);
        // Counting the common prefix limits the log to one line in total, and the count below then
        // checks its exact wording. Cases without a line must log none.
        EXPECT_EQ(log.Count("[LocaleHelper] ApplyLocale :"), c.line ? 1u : 0u);
        if (c.line) {
            EXPECT_EQ(log.Count(c.line), 1u);
        }
        // Nothing is written back: the stored value stays as it was.
        EXPECT_EQ(Engine::Preferences::GetString(LocaleHelper::PrefName, "<none>"), c.stored ? c.stored : "<none>");
    }
}

TEST(DeviceLanguageTest, SetLocaleStoresTheChoiceAndSaysSoToWhoeverShowsTexts) {
    ViewTestScene s("en");
    s.WriteEnglishAndRussian();
    auto& helper = s.MakeLocaleHelper();
    std::vector<std::string> seen;
    // `LocaleChanged` is static and outlives the test, so the connection is held in a variable.
    // Being declared after `seen`, it is destroyed before the vector that its handler fills.
    auto connection = LocaleHelper::LocaleChanged.Add([&](const std::string& key) { seen.push_back(key); });
    helper.SetLocale("ru");
    EXPECT_EQ(helper.GetText("name"), "Боб");
    // A code with no texts is stored as asked but the desktop's is used.
    helper.SetLocale("xx");
    EXPECT_EQ(helper.GetCurrentLocaleKey(), "en");
    // Listeners get the language in use, "en", while the preference keeps the code that was asked
    // for, "xx".
    EXPECT_EQ(seen, (std::vector<std::string>{"ru", "en"}));
    EXPECT_EQ(Engine::Preferences::GetString(LocaleHelper::PrefName), "xx");
}

} // namespace
