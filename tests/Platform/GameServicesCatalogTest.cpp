// The platform's settings of the game's leaderboards and achievements.
#include "Platform/GameServicesCatalog.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

using Vostrel::Skyrung::Platform::GameServicesCatalog;

// Reads the real settings file from the source tree. The counts and the order of the leaderboards
// are exact, so adding or moving an entry there means changing this test too.
TEST(GameServicesCatalogTest, TheShippedFileNamesBothLeaderboardsAndFiftyAchievementsWithTheirSteps) {
    auto catalog = GameServicesCatalog::Load(Testing::SourceDir() / "assets/GameServices/GameServices.json");
    ASSERT_EQ(catalog.Leaderboards().size(), 2u);
    EXPECT_EQ(catalog.Leaderboards()[0].id, "run");
    EXPECT_EQ(catalog.Leaderboards()[1].id, "story");
    ASSERT_EQ(catalog.Achievements().size(), 50u);
    for (const auto& a : catalog.Achievements()) {
        // The game reports each achievement once with the value 1 and never a
        // sum, so an achievement of more than one step could never complete.
        EXPECT_EQ(a.steps, 1) << a.id;
        // The parser accepts an empty title, so only this check keeps one out of the shipped file.
        EXPECT_FALSE(a.title.empty()) << a.id;
    }
    EXPECT_NE(catalog.FindAchievement("AchievementHeight10000"), nullptr);
    EXPECT_EQ(catalog.FindAchievement("Nope"), nullptr);
    // The parser refuses empty ids, so an empty id can match nothing and gives null like an
    // unknown one.
    EXPECT_EQ(catalog.FindLeaderboard(""), nullptr);
}

TEST(GameServicesCatalogTest, StepsDefaultToOne) {
    // The second argument is the name that error messages give to the source of the text.
    auto c = GameServicesCatalog::Parse(R"({"leaderboards": [], "achievements": [{"id": "A", "title": ""}]})", "t");
    EXPECT_EQ(c.FindAchievement("A")->steps, 1);
}

TEST(GameServicesCatalogTest, EveryFaultOfTheFileIsNamedWithTheFile) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Each text holds a single fault, so the fragment can only come from the rule under test. A
    // missing field and one of the wrong type give the same message, and list positions count from
    // zero. For the steps, 2147483648 is one above the highest value allowed, and the text "2" is
    // not converted to a number. Some fragments are just a part of the message, enough to tell the
    // rule.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {R"({"achievements": []})", "\"leaderboards\" must be a list"},
        {R"({"leaderboards": {}, "achievements": []})", "\"leaderboards\" must be a list"},
        {R"({"leaderboards": []})", "\"achievements\" must be a list"},
        {R"({"leaderboards": [3], "achievements": []})", "leaderboards[0] must be an object"},
        {R"({"leaderboards": [{"title": "x"}], "achievements": []})", "leaderboards[0].id must be a text"},
        {R"({"leaderboards": [{"id": "", "title": "x"}], "achievements": []})", "leaderboards[0].id must not be empty"},
        {R"({"leaderboards": [{"id": "run"}], "achievements": []})", "leaderboards[0].title must be a text"},
        {R"({"leaderboards": [{"id": "run", "title": ""}, {"id": "run", "title": ""}], "achievements": []})",
         "the leaderboard id 'run' appears twice"},
        {R"({"leaderboards": [], "achievements": [{"id": 5, "title": ""}]})", "achievements[0].id must be a text"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": "", "steps": 0}]})",
         "achievements[0].steps must be a whole number from 1 to 2147483647"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": "", "steps": 1.5}]})", "steps must be a whole"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": "", "steps": "2"}]})", "steps must be a whole"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": "", "steps": 2147483648}]})",
         "steps must be a whole"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": ""}, {"id": "A", "title": ""}]})",
         "the achievement id 'A' appears twice"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": "", "goal": 10}]})",
         "achievements[0].goal must be an object"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": "", "goal": {"target": 10}}]})",
         "achievements[0].goal.figure must be a text"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": "", "goal": {"figure": "", "target": 10}}]})",
         "achievements[0].goal.figure must not be empty"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": "", "goal": {"figure": "coins"}}]})",
         "achievements[0].goal.target must be a whole number from 1 up"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": "", "goal": {"figure": "coins", "target": 0}}]})",
         "goal.target must be a whole number"},
        {R"({"leaderboards": [], "achievements": [{"id": "A", "title": "", "goal": {"figure": "coins", "target": 2.5}}]})",
         "goal.target must be a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The message itself is checked, so the exception is caught by hand. An error of another
        // type is not caught here and fails the test.
        try {
            GameServicesCatalog::Parse(c.text, "settings.json");
            // Reached only when the parser accepted the text. The failure is recorded without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("'settings.json'"), std::string::npos) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
        }
    }
}

TEST(GameServicesCatalogTest, AFileThatCannotBeReadIsNamed) {
    Testing::TempDir dir;
    auto missing = dir / "absent.json";
    try {
        GameServicesCatalog::Load(missing);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The fragment starts with the whole path and the closing quote, so a message with the
        // bare file name would not pass.
        EXPECT_NE(std::string(e.what()).find(missing.string() + "': the file cannot be read"), std::string::npos);
    }
    // A leaderboard and an achievement may share an id.
    std::ofstream(dir / "ok.json") << R"({"leaderboards": [{"id": "x", "title": ""}], "achievements": [{"id": "x", "title": ""}]})";
    // Ids must be unique within one list only. The temporary stream above is closed at the end of
    // its statement, so the file is complete before it is read.
    EXPECT_NO_THROW(GameServicesCatalog::Load(dir / "ok.json"));
}

// Ties the catalog to the language files through key names built from the ids:
// AchievementHeight10000 needs achievement_AchievementHeight10000 and the same key with _how at
// its end, in both languages. A new achievement therefore needs its texts before this passes.
TEST(GameServicesCatalogTest, EveryShippedAchievementHasItsNameAndWhatUnlocksItInBothLanguagesAndEachCountHasItsGoal) {
    auto catalog = GameServicesCatalog::Load(Testing::SourceDir() / "assets/GameServices/GameServices.json");
    for (const char* language : {"en", "ru"}) {
        std::ifstream in(Testing::SourceDir() / "assets/Languages" / language / "services.properties");
        std::set<std::string> keys;
        // A plain line split stands in for the properties parser, so a key counts only when
        // written with one space on each side of the equals sign. A file that cannot be opened
        // leaves the set empty, and the checks below then fail.
        for (std::string line; std::getline(in, line);)
            if (auto eq = line.find(" = "); eq != std::string::npos && line[0] != '#') keys.insert(line.substr(0, eq));
        for (const auto& a : catalog.Achievements()) {
            EXPECT_TRUE(keys.count("achievement_" + a.id)) << language << " " << a.id;
            EXPECT_TRUE(keys.count("achievement_" + a.id + "_how")) << language << " " << a.id;
            // The parser refuses an empty figure inside a goal, so an empty one here means that
            // the achievement has no goal.
            if (!a.goalFigure.empty()) {
                EXPECT_TRUE(keys.count("services_progress_" + a.goalFigure)) << language;
            }
        }
        for (const auto& b : catalog.Leaderboards()) EXPECT_TRUE(keys.count("leaderboard_" + b.id)) << language;
    }
    // The counted ones name the figure they count and the number in their id.
    struct Family {
        const char* prefix;
        const char* suffix;
        const char* figure;
    };
    // An id belongs to a family when only digits stand between the prefix and the suffix.
    // AchievementHeight10000 leaves 10000, so its goal must be the figure height with the target
    // 10000.
    for (const Family f : {Family{"Achievement", "Floors", "highscore"}, Family{"AchievementHeight", "", "height"},
                           Family{"Achievement", "Coins", "coins"}}) {
        int found = 0;
        for (const auto& a : catalog.Achievements()) {
            std::string id = a.id, prefix = f.prefix, suffix = f.suffix;
            // The length test comes before the suffix is compared, so the subtraction cannot go
            // below zero. It also asks for at least one character in between, so the number is
            // never empty when it is converted.
            if (id.rfind(prefix, 0) != 0 || id.size() <= prefix.size() + suffix.size() ||
                id.compare(id.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            std::string number = id.substr(prefix.size(), id.size() - prefix.size() - suffix.size());
            // The prefix Achievement is shared by many ids, so anything other than digits in the
            // middle means that the id is not of this family.
            if (number.find_first_not_of("0123456789") != std::string::npos) continue;
            ++found;
            EXPECT_EQ(a.goalFigure, f.figure) << id;
            EXPECT_EQ(a.goalTarget, std::stoll(number)) << id;
        }
        // Without a least count, renamed ids would match no family and the loop would pass with
        // nothing checked.
        EXPECT_GE(found, 7) << f.figure;
    }
}
