// The platform's settings of the game's leaderboards and achievements.
#include "Platform/GameServicesCatalog.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

using Vostrel::Skyrung::Platform::GameServicesCatalog;

// Loads the shipped settings and parses small texts written in place, to pin down what a catalog
// accepts and how it refuses the rest. Load takes a path, while Parse takes a text and the name to
// give it in messages. Both report a fault by throwing std::runtime_error with that path or name
// in quotes. The first test ties the counts, order and steps of the shipped file to this code, so
// an edit of the asset may need a matching edit here.
TEST(GameServicesCatalogTest, TheShippedFileNamesBothLeaderboardsAndFiftyAchievementsWithTheirSteps) {
    auto catalog = GameServicesCatalog::Load(Testing::SourceDir() / "assets/GameServices/GameServices.json");
    // A fatal check, because the next two lines index the list and would read past the end of a
    // shorter one.
    ASSERT_EQ(catalog.Leaderboards().size(), 2u);
    EXPECT_EQ(catalog.Leaderboards()[0].id, "run");
    EXPECT_EQ(catalog.Leaderboards()[1].id, "story");
    ASSERT_EQ(catalog.Achievements().size(), 50u);
    for (const auto& a : catalog.Achievements()) {
        // The game reports each achievement once with the value 1 and never a
        // sum, so an achievement of more than one step could never complete.
        EXPECT_EQ(a.steps, 1) << a.id;
        EXPECT_FALSE(a.title.empty()) << a.id;
    }
    // A lookup answers with a pointer into the catalog, or null for an id it does not hold, so
    // callers have to test the result.
    EXPECT_NE(catalog.FindAchievement("AchievementHeight10000"), nullptr);
    EXPECT_EQ(catalog.FindAchievement("Nope"), nullptr);
    EXPECT_EQ(catalog.FindLeaderboard(""), nullptr);
}

TEST(GameServicesCatalogTest, StepsDefaultToOne) {
    auto c = GameServicesCatalog::Parse(R"({"leaderboards": [], "achievements": [{"id": "A", "title": ""}]})", "t");
    EXPECT_EQ(c.FindAchievement("A")->steps, 1);
}

TEST(GameServicesCatalogTest, EveryFaultOfTheFileIsNamedWithTheFile) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Each text has one fault. A missing list and a list of the wrong type give the same message.
    // Steps of 1.5 or "2" are refused, not rounded or converted, and 2147483648 is one more than a
    // 32-bit int can hold.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            GameServicesCatalog::Parse(c.text, "settings.json");
            // Reached when Parse returns normally. The failure is recorded without ending the
            // loop, so the remaining cases still run.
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
        // The closing quote right after the path proves that the message names the whole path.
        EXPECT_NE(std::string(e.what()).find(missing.string() + "': the file cannot be read"), std::string::npos);
    }
    // A leaderboard and an achievement may share an id.
    std::ofstream(dir / "ok.json") << R"({"leaderboards": [{"id": "x", "title": ""}], "achievements": [{"id": "x", "title": ""}]})";
    // The temporary stream above is destroyed at the end of its statement, which flushes and
    // closes the file before it is read here.
    EXPECT_NO_THROW(GameServicesCatalog::Load(dir / "ok.json"));
}
