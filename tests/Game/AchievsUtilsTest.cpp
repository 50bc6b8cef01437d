// The achievement rules, through the facade and the platform's own services:
// what is reported, and in which order, read from the facade's report lines.
#include "Game/Persons/Person.h"
#include "Game/Products/ShopUtils.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Game/AchievConstants.h"
#include "Game/AchievsUtils.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"
#include "Platform/AchievementStore.h"
#include "Platform/GameServices.h"
#include "Platform/GameServicesCatalog.h"
#include "Support/TempDir.h"
#include "Platform/StoredServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Vostrel::Mossgard::Library;
using Vostrel::Skyrung::Game::Persons::Person;
using Vostrel::Skyrung::Game::Products::ShopUtils;
using Vostrel::Skyrung::Game::AchievConstants;
using Vostrel::Skyrung::Game::AchievsUtils;
using Vostrel::Skyrung::Game::Skin;
using Vostrel::Skyrung::Platform::GameServices;
using Ids = std::vector<std::string>;

namespace {

// The fixture's services and the identifier test both read this catalogue, so the ids are checked
// against the same data the reports run on.
std::filesystem::path CatalogFile() { return Testing::SourceDir() / "assets/GameServices/GameServices.json"; }

// Each test gets its own runtime, data folder and log capture. The test bodies call the rules and
// then compare the ids recovered from the log, so a change to the wording of the report line
// breaks Reported() and not the rules.
class AchievsUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This silences the console only; Reported() depends on the capture still receiving the
        // lines.
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        Engine::RuntimeOptions options;
        // A fresh folder per test matters because confirmed achievements are not sent again:
        // progress left by one test would make another's expected reports vanish.
        options.dataDir = dir.Path();
        rt = std::make_unique<Engine::Runtime>(options);
        rt->GetScene().Load([&](Engine::Scene& s) {
            auto& o = s.CreateObject("StaticContainer");
            Vostrel::Skyrung::Platform::StoredServices<>::Add(o, CatalogFile());
            o.AddComponent<Common::StaticContainer>();
        });
        // The scene gets one frame before the test body. Whatever start-up logs is then cleared,
        // so the first Reported() covers the test's own calls alone.
        rt->Frame(1.0f / 60);
        log.Clear();
    }
    void TearDown() override {
        // The scene's objects go first, while the runtime they live in still exists.
        rt->GetScene().Clear();
        rt.reset();
        Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
    }
    // The ids reported since the last call, in order.
    Ids Reported() {
        // Works by text: a line starting with the head and going on with AchievementCity' yields
        // AchievementCity. The ids are copied out, so clearing the log afterwards does not touch
        // them.
        Ids ids;
        const std::string head = "[ServicesHelper] SendUpAchiev : id='";
        // Searching backwards from position 0 can match only at the very start, so a line that
        // merely contains the head further in is ignored.
        for (auto& line : log.Lines())
            if (line.text.rfind(head, 0) == 0)
                ids.push_back(line.text.substr(head.size(), line.text.find('\'', head.size()) - head.size()));
        // Clearing here is what separates one call's result from the next; the table tests rely on
        // it between their cases.
        log.Clear();
        return ids;
    }
    // Stores ownership through the shop without going through the achievement rules. The exact
    // lists expected after it also require that this adds no report of its own.
    void Own(std::initializer_list<Person> persons) {
        for (auto p : persons) ShopUtils::SetProductOwn(p, true);
    }

    // Members are destroyed in reverse order, so the folder outlasts the runtime that was given
    // it.
    Testing::TempDir dir;
    std::unique_ptr<Engine::Runtime> rt;
    Engine::LogCapture log;
};

} // namespace

TEST(AchievConstantsTest, FiftyIdentifiersEachSpelledAsItsNameAndAllKnownToThePlatform) {
    // The set compares the text and not the pointers, and a repeated id would collapse: 50 entries
    // with one duplicate would count 49.
    std::set<std::string_view> unique(AchievConstants::All.begin(), AchievConstants::All.end());
    EXPECT_EQ(unique.size(), 50u);
    EXPECT_STREQ(AchievConstants::AchievementSewerage, "AchievementSewerage");
    EXPECT_STREQ(AchievConstants::AchievementHelloJellydrop, "AchievementHelloJellydrop");
    EXPECT_STREQ(AchievConstants::AchievementFullCollection, "AchievementFullCollection");
    auto catalog = Vostrel::Skyrung::Platform::GameServicesCatalog::Load(CatalogFile());
    EXPECT_EQ(catalog.Achievements().size(), 50u);
    // Together with the two counts of 50, finding each id means that neither side has an entry the
    // other lacks.
    for (auto id : AchievConstants::All) EXPECT_NE(catalog.FindAchievement(id), nullptr) << id;
}

TEST_F(AchievsUtilsTest, TheEndOfARunReportsTheWorldThenTheFloorsHeightAndCharacterThenTheCoins) {
    struct Case {
        const char* name;
        Skin skin;
        int64_t score, height, money;
        Person person;
        Ids expected;
    };
    // A figure must exceed its threshold: 11 floors earn Achievement10Floors, but 10 floors,
    // height 50 and 5 coins earn nothing. Within each group the highest comes first, so 151 floors
    // list 150 down to 10. The mine also reports AchievementHell after its own id.
    const Case cases[] = {
        {"forest devil", Skin::Forest, 11, 51, 6, Person::Devil,
         {"AchievementForest", "Achievement10Floors", "AchievementHeight50", "AchievementForwardLavadrop",
          "Achievement5Coins"}},
        {"at the thresholds", Skin::Hell, 10, 50, 5, Person::Blue, {"AchievementHell"}},
        {"negative figures", Skin::Sky, -1, -100, -5, Person::None, {"AchievementSky"}},
        {"mine", Skin::Mine, 0, 0, 0, Person::Blue, {"AchievementMine", "AchievementHell"}},
        {"sewerage", Skin::Canalization, 0, 0, 0, Person::Blue, {"AchievementSewerage"}},
        {"city", Skin::House, 0, 0, 0, Person::Blue, {"AchievementCity"}},
        {"151 floors", Skin::Sky, 151, 0, 0, Person::Blue,
         {"AchievementSky", "Achievement150Floors", "Achievement100Floors", "Achievement75Floors",
          "Achievement50Floors", "Achievement25Floors", "Achievement10Floors"}},
        {"every threshold", Skin::Hell, 201, 10001, 1001, Person::Pink,
         {"AchievementHell", "Achievement200Floors", "Achievement150Floors", "Achievement100Floors",
          "Achievement75Floors", "Achievement50Floors", "Achievement25Floors", "Achievement10Floors",
          "AchievementHeight10000", "AchievementHeight5000", "AchievementHeight2000", "AchievementHeight1000",
          "AchievementHeight750", "AchievementHeight500", "AchievementHeight250", "AchievementHeight100",
          "AchievementHeight50", "AchievementForwardJellydrop", "Achievement1000Coins", "Achievement500Coins",
          "Achievement250Coins", "Achievement100Coins", "Achievement75Coins", "Achievement50Coins",
          "Achievement25Coins", "Achievement10Coins", "Achievement5Coins"}},
        {"just below", Skin::Hell, 200, 10000, 1000, Person::Blue,
         {"AchievementHell", "Achievement150Floors", "Achievement100Floors", "Achievement75Floors",
          "Achievement50Floors", "Achievement25Floors", "Achievement10Floors", "AchievementHeight5000",
          "AchievementHeight2000", "AchievementHeight1000", "AchievementHeight750", "AchievementHeight500",
          "AchievementHeight250", "AchievementHeight100", "AchievementHeight50", "Achievement500Coins",
          "Achievement250Coins", "Achievement100Coins", "Achievement75Coins", "Achievement50Coins",
          "Achievement25Coins", "Achievement10Coins", "Achievement5Coins"}},
    };
    // The cases share one runtime, yet AchievementHell can be expected several times because no
    // frame runs between them. Confirmation arrives in a frame, and from then on a repeat would be
    // dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The story logic's order.
        AchievsUtils::OnSkinChange(c.skin);
        AchievsUtils::OnStackUp(c.score, c.height, c.person);
        AchievsUtils::OnGetCoin(c.money);
        EXPECT_EQ(Reported(), c.expected);
    }
}

TEST_F(AchievsUtilsTest, EachCharacterHasItsOwnedAndPlayedAchievementAndBlueAndNoneHaveNone) {
    struct Case {
        Person person;
        const char* owned;
        const char* played;
    };
    // A null pointer stands for a character with no such achievement, for which an empty list is
    // expected.
    const Case cases[] = {
        {Person::Pink, "AchievementHelloJellydrop", "AchievementForwardJellydrop"},
        {Person::Drunk, "AchievementHelloDirtdrop", "AchievementForwardDirtdrop"},
        {Person::Devil, "AchievementHelloLavadrop", "AchievementForwardLavadrop"},
        {Person::Beard, "AchievementHelloResindrop", "AchievementForwardResindrop"},
        {Person::Green, "AchievementHelloMucusdrop", "AchievementForwardMucusdrop"},
        {Person::Black, "AchievementHelloOildrop", "AchievementForwardOildrop"},
        {Person::IronMan, "AchievementHelloIrondrop", "AchievementForwardIrondrop"},
        {Person::Rubber, "AchievementHelloRubberdrop", "AchievementForwardRubberdrop"},
        {Person::Diver, "AchievementHelloDiverdrop", "AchievementForwardDiverdrop"},
        {Person::Blue, nullptr, nullptr},
        {Person::None, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Vostrel::Skyrung::Game::Persons::PersonName(c.person));
        // Zero floors and zero height pass no threshold, so only the character's own report can
        // appear.
        AchievsUtils::OnStackUp(0, 0, c.person);
        EXPECT_EQ(Reported(), c.played ? Ids{c.played} : Ids{});
        // No ownership has been stored in this test, so the report follows from the argument and
        // not from the shop's records.
        AchievsUtils::OnPersonOwn(c.person);
        EXPECT_EQ(Reported(), c.owned ? Ids{c.owned} : Ids{});   // the collection is not complete
    }
}

TEST_F(AchievsUtilsTest, TheShopWithEveryCharacterOwnedReportsEachOneFollowedByTheCollection) {
    Own({Person::Pink, Person::Drunk, Person::Devil, Person::Beard, Person::Green, Person::Black, Person::IronMan,
         Person::Rubber, Person::Diver});
    // The shop's order: every person by number, None left out.
    for (int v = 1; v <= 10; ++v) AchievsUtils::OnPersonOwn(static_cast<Person>(v));
    // Ten calls give 19 reports: nine characters give their own id and then the collection, and
    // the one without an id gives the collection alone, which is why the list ends with it twice.
    const std::string full = "AchievementFullCollection";
    // The parentheses around the list keep the macro from taking its commas as argument
    // separators.
    EXPECT_EQ(Reported(), (Ids{"AchievementHelloJellydrop", full, "AchievementHelloDirtdrop", full,
                               "AchievementHelloLavadrop", full, "AchievementHelloResindrop", full,
                               "AchievementHelloMucusdrop", full, "AchievementHelloOildrop", full,
                               "AchievementHelloIrondrop", full, "AchievementHelloRubberdrop", full,
                               "AchievementHelloDiverdrop", full, full}));
}

TEST_F(AchievsUtilsTest, OneCharacterMissingLeavesTheCollectionOut) {
    // Rubber is the one left out; eight of the nine needed are owned.
    Own({Person::Pink, Person::Drunk, Person::Devil, Person::Beard, Person::Green, Person::Black, Person::IronMan,
         Person::Diver});
    AchievsUtils::OnPersonOwn(Person::Pink);
    EXPECT_EQ(Reported(), Ids{"AchievementHelloJellydrop"});
}

TEST_F(AchievsUtilsTest, ReportsAreDroppedWhileSignedOutAndOnceConfirmedComplete) {
    AchievsUtils::OnSkinChange(Skin::Mine);
    EXPECT_EQ(Reported(), (Ids{"AchievementMine", "AchievementHell"}));
    rt->Frame(1.0f / 60);   // the platform confirms both
    AchievsUtils::OnSkinChange(Skin::Mine);
    EXPECT_EQ(Reported(), Ids{});

    // The sign-out is given a frame to take effect before the next rule is called.
    Common::StaticContainer::ServicesHelper()->SignOutServices([](bool) {});
    rt->Frame(1.0f / 60);
    // While signed in, 100 coins would report the thresholds 75, 50, 25, 10 and 5, none of them
    // confirmed so far, so the silence here comes from the sign-out alone.
    AchievsUtils::OnGetCoin(100);
    EXPECT_EQ(Reported(), Ids{});
}

TEST_F(AchievsUtilsTest, APlayerWhoHasDoneEverythingHasEveryAchievementUnlockedByOneRoundOfReports) {
    // The rules report each achievement with the value 1, never a running sum, so
    // each must be complete on the platform after a single report.
    Own({Person::Pink, Person::Drunk, Person::Devil, Person::Beard, Person::Green, Person::Black, Person::IronMan,
         Person::Rubber, Person::Diver});
    // The six worlds give 6 ids. The calls below add 7 for floors, 9 for height, 9 for characters
    // played, 9 for coins, 9 for characters owned and 1 for the collection, which makes 50.
    for (int s = 0; s <= 5; ++s) AchievsUtils::OnSkinChange(static_cast<Skin>(s));
    // Both figures lie one above the highest threshold, since 200 and 10000 themselves would miss
    // the top ids.
    for (int v = 1; v <= 10; ++v) AchievsUtils::OnStackUp(201, 10001, static_cast<Person>(v));
    AchievsUtils::OnGetCoin(1001);
    for (int v = 1; v <= 10; ++v) AchievsUtils::OnPersonOwn(static_cast<Person>(v));
    auto reported = Reported();
    // Floors and heights are reported again for each character, as no frame has confirmed them
    // yet, so distinct ids are counted and not lines.
    EXPECT_EQ(std::set<std::string>(reported.begin(), reported.end()).size(), 50u);
    rt->Frame(1.0f / 60);   // the platform's answers

    auto* data = Common::StaticContainer::DataHelper();
    auto& platform = *rt->GetScene().FindObject("StaticContainer")->GetComponent<GameServices>();
    for (auto id : AchievConstants::All) {
        std::string key(id);
        // The stored value must be 1 even for ids reported many times before the frame, so repeats
        // must not add up.
        EXPECT_EQ(data->GetLong(key), 1) << key;
        EXPECT_TRUE(platform.Achievements().Get(key).unlocked.has_value()) << key;
    }
    // Confirmed once, none of them is sent again.
    AchievsUtils::OnGetCoin(1001);
    AchievsUtils::OnStackUp(201, 10001, Person::Pink);
    // The player is still signed in and the same figures reported plenty before the frame, so the
    // empty list can be put down to the confirmations.
    EXPECT_EQ(Reported(), Ids{});
}
