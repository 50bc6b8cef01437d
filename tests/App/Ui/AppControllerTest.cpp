// The application controller's start-up: the canvas for tall screens, the
// one-time migration of the pink drop, and the addresses it may open.
#include "App/Ui/MenusFixture.h"

#include "Game/Persons/PersonUtils.h"
#include "Game/Products/ShopUtils.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Ui/Canvas.h"
#include "App/AppController.h"
#include "App/AppLinks.h"
#include "Game/GameStats.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vostrel::Skyrung;
using Game::Persons::Person;
using Vostrel::Mossgard::Library::Common::StaticContainer;

// The limit is strict. 2340 / 1080 is about 2.17 and 1600 / 720 about 2.22, so both get 0.85; 2160
// / 1080 is exactly 2 and keeps the full size. Depth is never scaled.
TEST(AppControllerTest, ScreensTallerThanTwoToOneGetTheSmallerCanvas) {
    const struct {
        Engine::Vec2 screen;
        float scale;
    } cases[] = {{{1080, 2340}, 0.85f}, {{1080, 2160}, 1.0f}, {{600, 800}, 1.0f}, {{720, 1600}, 0.85f}};
    for (const auto& c : cases) {
        Testing::MenusFixture f({}, c.screen);
        auto scale = f.Menus().canvas->Object().LocalScale();
        EXPECT_FLOAT_EQ(scale.x, c.scale) << c.screen.x << " x " << c.screen.y;
        EXPECT_FLOAT_EQ(scale.y, c.scale);
        EXPECT_FLOAT_EQ(scale.z, 1);
    }
}

TEST(AppControllerTest, ThePinkDropStaysOwnedForWhoPlayedBeforeOnceOnly) {
    // A function and not a stored pointer, because each case builds a new fixture with its own
    // data helper.
    auto data = [] { return StaticContainer::DataHelper(); };
    const struct {
        int64_t applied, highscore;
        Person current;
        bool pinkOwned;
    } cases[] = {
        {0, 0, Person::Blue, false},   // a new player
        {0, 5, Person::Blue, true},    // played before
        {0, 0, Person::Pink, true},    // had chosen the pink drop
        {1, 5, Person::Blue, false},   // migrated already: nothing is touched
    };
    for (const auto& c : cases) {
        // The callback fills the store before the controller starts, since the migration runs at
        // start-up and would miss values written later.
        Testing::MenusFixture f([&] {
            data()->SetLong(App::AppController::SetBlueDropAsDefault, c.applied);
            data()->SetLong(Game::GameStats::HighscorePref, c.highscore);
            Game::Persons::PersonUtils::SetCurrentPerson(c.current);
        });
        EXPECT_EQ(Game::Products::ShopUtils::IsProductOwn(Person::Pink), c.pinkOwned) << c.applied << " " << c.highscore;
        // Set in every case, also for the new player who got nothing. Otherwise a first highscore
        // would pass for earlier play at the next start and give the character away.
        EXPECT_EQ(data()->GetLong(App::AppController::SetBlueDropAsDefault), 1);
    }
}

TEST(AppLinksTest, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
    const struct {
        const char* url;
        bool web;
    } cases[] = {
        {"https://vk.com/skyrung_game", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG/x?y=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n", false},
        {"", false},
        {"ftp://example.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(App::AppLinks::IsWebAddress(c.url), c.web) << c.url;

    // The refusal below logs a warning on purpose, so stderr is silenced; the capture still
    // receives it. The level is process-wide and is put back at the end.
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Engine::LogCapture log;
    EXPECT_FALSE(App::AppLinks::Open("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("[AppLinks] Open : refused", Engine::LogLevel::Warning));
    Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
}

// All three addresses are required and there are no defaults. The error must name both the source
// passed as the second argument and the reason, so that a broken settings file can be found from
// the message alone.
TEST(AppLinksTest, SettingsNeedEveryAddressAsText) {
    auto links = App::AppLinks::Parse(R"({"social_1": "https://a", "social_2": "https://b", "store": "https://c"})", "l");
    EXPECT_EQ(links.social1, "https://a");
    EXPECT_EQ(links.social2, "https://b");
    EXPECT_EQ(links.store, "https://c");
    const struct {
        const char* text;
        const char* fragment;
    } bad[] = {
        {"{", "is not valid JSON"},
        {"[1]", "must hold one JSON object"},
        {R"({"social_1": "https://a", "social_2": "https://b"})", "\"store\""},
        {R"({"social_1": 5, "social_2": "https://b", "store": "https://c"})", "\"social_1\""},
    };
    for (const auto& c : bad) {
        try {
            App::AppLinks::Parse(c.text, "links.json");
            // Reached just when Parse accepts a bad text. An exception of another type isn't
            // caught here and fails the test too.
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("links.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    // A missing file is an error as well, not an empty set of links.
    EXPECT_THROW(App::AppLinks::Load("Settings/missing.json"), std::runtime_error);
}
