// The game's flow through its real menus: start-up on the main menu above
// the climb, the camera's descent to a run, pause and resume, the result menu
// with its locked restart, the rate prompt before it, the back key and the
// window's focus; every press is a pointer down and up routed by the input
// module, over a save database in a temporary folder.
#include "App/Ui/MenusFixture.h"

#include "Game/Products/ShopUtils.h"
#include "App/Shop/ShopMenuController.h"
#include "App/Ui/Menus/GameMenuController.h"
#include "App/Ui/Menus/MainMenuController.h"
#include "App/Ui/Menus/MenusController.h"
#include "App/Ui/Menus/PauseMenuController.h"
#include "App/Ui/Menus/RateMenuController.h"
#include "App/Ui/Menus/ResultMenuController.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Ui/FocusNavigator.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/UiInspector.h"
#include "App/AppController.h"
#include "Game/CameraController.h"
#include "Game/GameController.h"
#include "Game/GameStats.h"
#include "Game/PersonController.h"
#include "Library/Common/MusicPlayer.h"
#include "Library/Common/SoundPlayer.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"
#include "Library/View/ToggleImageButton.h"
#include "Platform/GameServices.h"
#include "Platform/HouseAds.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Render/RenderList.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/LayoutRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

using namespace Vostrel::Skyrung;
using App::Ui::Menus::IMenuController;
using App::Ui::Menus::RateMenuController;
using Vostrel::Mossgard::Library::Common::StaticContainer;
using Testing::MenusFixture;
using Testing::TempDir;

namespace {

// Converts a concrete controller to its interface, so that EXPECT_EQ compares two pointers of the
// same type as CurrentMenu() returns.
IMenuController* AsMenu(IMenuController* m) { return m; }

// Asks the container anew on each call, so a test that builds several fixtures in a loop reaches
// the store of the current one. It needs a live fixture; inside `beforeStart` that is already so.
Vostrel::Mossgard::Library::Data::DataHelper& Data() { return *StaticContainer::DataHelper(); }

// Reads the log from disk while the game still runs. An absent or empty file gives "", in which no
// search finds anything.
std::string Log(const MenusFixture& f) {
    std::stringstream text;
    text << std::ifstream(f.DataDir() / "skyrung.log").rdbuf();
    return text.str();
}

} // namespace

TEST(MenusFlowTest, StartsOnTheMainMenuAboveTheClimbWithTheRecords) {
    MenusFixture f([] {
        Data().SetLong(Game::GameStats::StoryStacksPref, 100);
        Data().SetLong(Game::GameStats::HighscorePref, 1234567);
        Data().SetLong(Game::GameStats::MoneyPref, 42);
    });
    auto& m = f.Menus();
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.mainMenu));
    // 6 above the story height of 100 floors (70).
    EXPECT_NEAR(f.Runtime().GetScene().FindComponent<Game::CameraController>()->CurrY(), 76, 1e-4);
    // The canvas has to stand at the camera's height, or the menu would be out of view above the
    // climb.
    EXPECT_NEAR(m.canvas->Object().Position().y, 76, 1e-4);
    EXPECT_EQ(f.Text("main.highscore"), "Best: 1234567");
    EXPECT_EQ(f.Text("main.progress"), "Tower height: 100");
    EXPECT_EQ(f.Text("main.money"), "42");
    EXPECT_FALSE(m.gameMenu->Visible());
    EXPECT_FALSE(m.pauseMenu->Visible());
}

TEST(MenusFlowTest, PlayHidesTheMenuAndTheRunStartsWhenTheCameraHasDescended) {
    MenusFixture f([] { Data().SetLong(Game::GameStats::StoryStacksPref, 100); });
    auto& m = f.Menus();
    auto* camera = f.Runtime().GetScene().FindComponent<Game::CameraController>();
    // Two presses in one frame start one run.
    ASSERT_TRUE(f.Press("main.play", 2));
    EXPECT_EQ(Data().GetLong(App::AppController::StartCountPref), 1);
    EXPECT_EQ(m.menus->CurrentMenu(), nullptr);
    EXPECT_TRUE(m.app->Descending());
    // During the descent a press, the back key and a tap on the playfield do nothing.
    EXPECT_FALSE(f.CanPress("main.play"));
    f.Back();
    auto* person = f.Runtime().GetScene().FindComponent<Game::PersonController>();
    f.Tap(300, 400);
    f.Frames(5);
    EXPECT_LE(person->GetComponent<Engine::Rigidbody>()->Velocity().y, 0.01f);
    EXPECT_FALSE(person->Help()->ActiveSelf());
    EXPECT_FALSE(f.Runtime().QuitRequested());
    EXPECT_EQ(m.menus->CurrentMenu(), nullptr);
    // 6 units at 8 per second: 0.75 s from the press (whose frame and seven more have run).
    int frames = 8;
    while (m.menus->CurrentMenu() == nullptr && frames < 200) {
        f.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 45, 2);
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.gameMenu));
    EXPECT_NEAR(camera->CurrY(), 70, 1e-3);
    EXPECT_TRUE(person->Help()->ActiveSelf());
    EXPECT_EQ(f.Text("panel.progress"), "100");
}

TEST(MenusFlowTest, ATapStartsTheJumpInThePhysicsStepOfItsOwnFrame) {
    // Frames of 1/60 s meet physics steps of 0.02 s in a cycle of six frames:
    // a tap in any of them has the character rising in its own frame's step
    // (one frame in six has no step: it rises in the next frame's).
    int stepped = 0;
    // Each phase gets a new fixture, so the frames before the tap differ only by `phase` and the
    // tap moves through the whole cycle: six frames last 0.1 s, which holds five steps of 0.02 s.
    for (int phase = 0; phase < 6; ++phase) {
        MenusFixture f;
        f.PlayToRun();
        auto* person = f.Runtime().GetScene().FindComponent<Game::PersonController>();
        auto* body = person->GetComponent<Engine::Rigidbody>();
        auto* physics = f.Runtime().GetModule<Engine::PhysicsWorld>();
        f.Frames(30 + phase);   // standing still on the floor
        float before = person->Object().Position().y;
        // The step counter tells afterwards whether the tap's frame contained a physics step,
        // which decides the branch below.
        uint64_t steps = physics->StepsRun();
        f.Tap(300, 400);
        // The speed must be there in the tap's own frame in either case; only the change of
        // position has to wait for a step.
        EXPECT_GT(body->Velocity().y, 1) << phase;
        if (physics->StepsRun() > steps) {
            ++stepped;
            EXPECT_GT(person->Object().Position().y, before + 0.05f) << phase;
        } else {
            f.Frames(1);
            EXPECT_GT(person->Object().Position().y, before + 0.05f) << phase;
        }
    }
    // Guards the test itself: if the frames had no steps, only the else branch would run and the
    // same-frame claim would never be checked.
    EXPECT_GE(stepped, 5);
}

TEST(MenusFlowTest, PauseStopsTimeAndShowsTheFiguresResumeGoesOnTheBackKeyLeaves) {
    MenusFixture f;
    auto& m = f.Menus();
    f.PlayToRun();
    // Figures set by hand on the panel, so that the pause menu can only show 120 and 7 if it takes
    // them over from there.
    m.gameMenu->SetScore(120);
    m.gameMenu->SetProgress(7);
    ASSERT_TRUE(f.Press("panel.pause"));
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.pauseMenu));
    EXPECT_EQ(Engine::Time::TimeScale(), 0);
    EXPECT_EQ(f.Text("pause.score"), "120");
    EXPECT_EQ(f.Text("pause.progress"), "7");
    ASSERT_TRUE(f.Press("pause.resume"));
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.gameMenu));
    EXPECT_EQ(Engine::Time::TimeScale(), 1);
    // The back key on the panel pauses; on the pause menu it leaves the run, without a result.
    f.Back();
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.pauseMenu));
    // The rate counter rises with each result, so an unchanged value after leaving shows that no
    // result was counted; the log check below covers the menu itself.
    int64_t rateBefore = Data().GetLong(RateMenuController::RatePref);
    f.Back();
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.mainMenu));
    EXPECT_EQ(Engine::Time::TimeScale(), 1);
    EXPECT_EQ(Data().GetLong(RateMenuController::RatePref), rateBefore);
    EXPECT_EQ(Log(f).find("ShowResultMenu"), std::string::npos);
}

TEST(MenusFlowTest, LosingTheFocusOrBeingMinimisedPausesARunThatWaitsForThePlayer) {
    for (bool minimise : {false, true}) {
        MenusFixture f;
        auto& m = f.Menus();
        f.PlayToRun();
        if (minimise) f.Runtime().SetPaused(true);
        else f.Runtime().SetFocus(false);
        f.Frames(1);
        EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.pauseMenu)) << minimise;
        EXPECT_EQ(Engine::Time::TimeScale(), 0);
        if (minimise) f.Runtime().SetPaused(false);
        else f.Runtime().SetFocus(true);
        // Half a second with the window back: the run must stay paused until the player resumes
        // it, not go on by itself.
        f.Frames(30);
        EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.pauseMenu));
        EXPECT_EQ(Engine::Time::TimeScale(), 0);
    }
}

TEST(MenusFlowTest, TheRestartStaysLockedForThreeSecondsExitAndTheBackKeyNever) {
    MenusFixture f;
    auto& m = f.Menus();
    f.PlayToRun();
    f.BreakRun();
    ASSERT_EQ(m.menus->CurrentMenu(), AsMenu(m.resultMenu));
    EXPECT_TRUE(m.resultMenu->RestartLocked());
    EXPECT_FALSE(f.CanPress("result.restart"));
    EXPECT_TRUE(f.CanPress("result.exit"));
    // 2.9 s are 174 frames, just short of the lock's three seconds; the 12 frames that follow
    // bring it to 3.1 s, just past them.
    f.Seconds(2.9f);
    EXPECT_FALSE(f.CanPress("result.restart"));
    f.Seconds(0.2f);
    ASSERT_TRUE(f.Press("result.restart"));
    // At once, without the descent.
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.gameMenu));
    EXPECT_FALSE(m.app->Descending());

    // A second broken run shows that the lock starts afresh with each result, and that the back
    // key works while it holds.
    f.BreakRun();
    ASSERT_EQ(m.menus->CurrentMenu(), AsMenu(m.resultMenu));
    EXPECT_TRUE(m.resultMenu->RestartLocked());
    f.Back();
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.mainMenu));
}

TEST(MenusFlowTest, TheResultShowsANewBestOnlyForARunThatBeatTheRecord) {
    // A record far beyond what a single jump can score, so the first result cannot be a new best.
    MenusFixture f([] { Data().SetLong(Game::GameStats::HighscorePref, 1000000); });
    auto& m = f.Menus();
    f.PlayToRun();
    f.BreakRun();
    ASSERT_EQ(m.menus->CurrentMenu(), AsMenu(m.resultMenu));
    EXPECT_FALSE(m.resultMenu->ShowsNewBest());
    m.menus->ShowResultMenu(1000001, 3);   // as a run that beat it, once the logic stored it
    EXPECT_TRUE(m.resultMenu->ShowsNewBest());
    // 1000000 only equals the seeded record, so the mark must go out again although the call
    // before lit it.
    m.menus->ShowResultMenu(1000000, 3);
    EXPECT_FALSE(m.resultMenu->ShowsNewBest());
}

TEST(MenusFlowTest, TheRatePromptComesBeforeTheResultsOfRunsThreeSevenAndEleven) {
    MenusFixture f;
    auto& m = f.Menus();
    m.menus->ShowMainMenu();
    std::vector<int> prompted;
    std::vector<int64_t> announced;   // each result is announced once, prompt or not
    m.menus->OnResultShown.Add([&](int64_t score, int64_t) { announced.push_back(score); }).Release();
    for (int run = 1; run <= 11; ++run) {
        m.menus->ShowResultMenu(100 + run, run);
        if (m.menus->CurrentMenu() == AsMenu(m.rateMenu)) {
            prompted.push_back(run);
            f.Frames(1);
            if (run == 7) f.Back();   // the back key closes it as the close button does
            else ASSERT_TRUE(f.Press("rate.close"));
        }
        ASSERT_EQ(m.menus->CurrentMenu(), AsMenu(m.resultMenu)) << run;
        f.Frames(1);
        EXPECT_EQ(f.Text("result.score"), std::to_string(100 + run));
        EXPECT_EQ(f.Text("result.progress"), std::to_string(run));
    }
    EXPECT_EQ(prompted, (std::vector<int>{3, 7, 11}));
    EXPECT_EQ(announced, (std::vector<int64_t>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}));
}

TEST(MenusFlowTest, ASocialButtonWithoutAnAddressIsNotShownAndTheRowClosesUp) {
    struct Case {
        const char* links;
        bool first, second;
    };
    const Case cases[] = {
        {R"({"social_1": "", "social_2": "", "store": ""})", false, false},
        {R"({"social_1": "", "social_2": "https://two.example/b", "store": ""})", false, true},
        {R"({"social_1": "https://one.example/a", "social_2": "", "store": ""})", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.links);
        TempDir dir;
        MenusFixture f({}, {600, 800}, MenusFixture::AssetsWithLinks(dir, c.links));
        EXPECT_EQ(f.CanPress("main.social_1"), c.first);
        EXPECT_EQ(f.CanPress("main.social_2"), c.second);
        // The one shown takes the first place of the row, by the left edge.
        for (const char* name : {"main.social_1", "main.social_2"}) {
            auto point = Engine::UiInspector::PressPoint(f.Runtime().GetScene(), name);
            if (point) {
                EXPECT_NEAR(point->x, 46, 2) << name;
            }
        }
        EXPECT_EQ(Log(f).find("is missing"), std::string::npos) << Log(f);
    }
    // As shipped, the game has no social pages.
    MenusFixture shipped;
    EXPECT_FALSE(shipped.CanPress("main.social_1"));
    EXPECT_FALSE(shipped.CanPress("main.social_2"));
}

TEST(MenusFlowTest, WithoutAStoreAddressYesOpensTheGamesPageInTheSoftwareCentre) {
    struct Case {
        std::string assets;   // empty: the game's own (no store address)
        const char* opened;
    };
    TempDir dir;
    const Case cases[] = {
        {"", "OpenUrl : appstream:net.vostrel.Skyrung"},
        {MenusFixture::AssetsWithLinks(dir, R"({"social_1": "", "social_2": "", "store": "https://store.example/s"})")
             .string(),
         "OpenUrl : https://store.example/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        MenusFixture f([] { Data().SetLong(RateMenuController::RatePref, 2); }, {600, 800}, c.assets);
        auto& m = f.Menus();
        m.menus->ShowResultMenu(5, 5);
        ASSERT_EQ(m.menus->CurrentMenu(), AsMenu(m.rateMenu));
        f.Frames(1);
        ASSERT_TRUE(f.Press("rate.yes"));
        EXPECT_NE(Log(f).find(c.opened), std::string::npos) << Log(f);
    }
}

TEST(MenusFlowTest, YesOrNoSilenceThePromptForGoodAndYesOpensTheStorePage) {
    for (const char* answer : {"rate.yes", "rate.no"}) {
        MenusFixture f([] { Data().SetLong(RateMenuController::RatePref, 2); });
        auto& m = f.Menus();
        m.menus->ShowResultMenu(5, 5);
        ASSERT_EQ(m.menus->CurrentMenu(), AsMenu(m.rateMenu));
        f.Frames(1);
        ASSERT_TRUE(f.Press(answer));
        EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.resultMenu));
        EXPECT_EQ(Data().GetLong(RateMenuController::RatePref), -1);
        for (int i = 0; i < 12; ++i) {
            m.menus->ShowResultMenu(5, 5);
            EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.resultMenu));
        }
        EXPECT_EQ(Data().GetLong(RateMenuController::RatePref), -1);
        bool opened = Log(f).find("OpenUrl : appstream:net.vostrel.Skyrung") != std::string::npos;
        EXPECT_EQ(opened, std::string(answer) == "rate.yes");
    }
}

TEST(MenusFlowTest, CountersAtTheirLimitsOrDamagedNeverStopAMenu) {
    MenusFixture f([] { Data().SetLong(RateMenuController::RatePref, std::numeric_limits<int64_t>::max()); });
    auto& m = f.Menus();
    for (int i = 0; i < 6; ++i) {
        m.menus->ShowResultMenu(1, 1);
        EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.resultMenu));
    }
    EXPECT_EQ(Data().GetLong(RateMenuController::RatePref), std::numeric_limits<int64_t>::max());

    // A start counter edited outside the game: the store resets it, the start
    // goes on from the reset value (it is counted), and play starts the run.
    m.app->ShowMainMenu();
    f.Frames(1);
    auto* app = m.app;
    Data().SetLong(App::AppController::StartCountPref, 5);
    for (auto& record : Data().GetHashedLongs())
        if (record->PrefName == App::AppController::StartCountPref) record->Value = 99;
    ASSERT_TRUE(f.Press("main.play"));
    EXPECT_TRUE(app->Descending());
    EXPECT_EQ(Data().GetLong(App::AppController::StartCountPref), 1);
}

TEST(MenusFlowTest, TheBackKeyOnTheMainMenuQuitsAndAHeldKeyActsOnceOnRelease) {
    MenusFixture f;
    auto& m = f.Menus();
    f.PlayToRun();
    // Held over several frames: nothing until it is released, then one pause.
    f.Frames(10);
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.gameMenu));
    f.Back();
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.pauseMenu));
    // Three more frames without input: one release makes one step, from the panel to the pause
    // menu, and not a second one on to the main menu.
    f.Frames(3);
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.pauseMenu));
    f.Back();
    ASSERT_EQ(m.menus->CurrentMenu(), AsMenu(m.mainMenu));
    EXPECT_FALSE(f.Runtime().QuitRequested());
    f.Back();
    EXPECT_TRUE(f.Runtime().QuitRequested());
}

TEST(MenusFlowTest, TheSoundSwitchShowsOnWhileEitherPlayerIsOnAndSwitchesBoth) {
    struct Case {
        bool music, sound;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string("music ") + (c.music ? "on" : "off") + ", sound " + (c.sound ? "on" : "off"));
        MenusFixture f([c] {
            StaticContainer::MusicPlayer()->SetEnabled(c.music);
            StaticContainer::SoundPlayer()->SetEnabled(c.sound);
        });
        auto* music = StaticContainer::MusicPlayer();
        auto* sound = StaticContainer::SoundPlayer();
        auto* toggle = f.Menus().mainMenu->GetWidgets().soundButton;
        f.Frames(1);   // the switch listens from its first frame on
        bool shown = c.music || c.sound;
        EXPECT_EQ(toggle->IsChecked(), shown);
        // A press flips what the switch shows, for both players.
        ASSERT_TRUE(f.Press("main.sound"));
        EXPECT_EQ(music->IsEnabled(), !shown);
        EXPECT_EQ(sound->IsEnabled(), !shown);
        f.Frames(1);
        // Two presses in one frame switch once.
        ASSERT_TRUE(f.Press("main.sound", 2));
        EXPECT_EQ(music->IsEnabled(), shown);
        EXPECT_EQ(sound->IsEnabled(), shown);
        // A change made elsewhere (the sound key, the settings) shows the next frame.
        music->SetEnabled(false);
        sound->SetEnabled(false);
        f.Frames(1);
        EXPECT_FALSE(toggle->IsChecked());
        sound->SetEnabled(true);
        f.Frames(1);
        EXPECT_TRUE(toggle->IsChecked());
    }
}

TEST(MenusFlowTest, SocialButtonsOpenTheirPagesAndTheShopButtonAsksTheSwitcher) {
    TempDir dir;
    MenusFixture f({}, {600, 800},
                   MenusFixture::AssetsWithLinks(
                       dir, R"({"social_1": "https://one.example/a", "social_2": "https://two.example/b", "store": ""})"));
    ASSERT_TRUE(f.Press("main.social_1"));
    f.Frames(1);
    ASSERT_TRUE(f.Press("main.social_2"));
    f.Frames(1);
    auto log = Log(f);
    EXPECT_NE(log.find("OpenUrl : https://one.example/a"), std::string::npos);
    EXPECT_NE(log.find("OpenUrl : https://two.example/b"), std::string::npos);
    EXPECT_EQ(f.Menus().menus->CurrentMenu(), AsMenu(f.Menus().mainMenu));
    ASSERT_TRUE(f.Press("main.shop"));   // the shop comes up through the switcher
    f.Frames(1);
    ASSERT_NE(f.Menus().menus->ShopMenu(), nullptr);
    EXPECT_EQ(f.Menus().menus->CurrentMenu(), f.Menus().menus->ShopMenu());
    ASSERT_TRUE(f.Press("shop.back"));   // and its back button leads to the main menu
    f.Frames(1);
    EXPECT_EQ(f.Menus().menus->CurrentMenu(), AsMenu(f.Menus().mainMenu));
}

TEST(MenusFlowTest, KeysStartOnEachMenusNaturalButtonAndOnTheRestartOnceItUnlocks) {
    MenusFixture f;
    auto& m = f.Menus();
    // Gives null when no navigator is active, so a menu without key focus fails a comparison
    // instead of crashing the test.
    auto focused = [] { return Engine::FocusNavigator::Active() ? Engine::FocusNavigator::Active()->Focused() : nullptr; };
    f.Frames(1);
    EXPECT_EQ(focused(), m.mainMenu->GetWidgets().playButton);
    f.PlayToRun();
    EXPECT_EQ(Engine::FocusNavigator::Active(), nullptr);   // the panel leaves the keys to the game
    ASSERT_TRUE(f.Press("panel.pause"));
    f.Frames(1);
    EXPECT_EQ(focused(), m.pauseMenu->GetWidgets().resumeButton);
    ASSERT_TRUE(f.Press("pause.resume"));
    f.BreakRun();
    f.Frames(1);
    EXPECT_EQ(focused(), m.resultMenu->GetWidgets().exitButton);   // the restart is locked
    // Past the three seconds of the lock. No key is sent in between, so the focus has to move to
    // the restart by itself.
    f.Seconds(3.1f);
    EXPECT_EQ(focused(), m.resultMenu->GetWidgets().restartButton);
}

TEST(MenusFlowTest, ThePauseKeyPausesARunAndResumesItFromThePauseMenu) {
    MenusFixture f;
    auto& m = f.Menus();
    f.PlayToRun();
    // The pause key acts on its press, unlike the back key, which acts on its release.
    Engine::Input::PushKeyPressed(Engine::Key::Pause);
    f.Frames(1);
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.pauseMenu));
    f.Frames(2);
    Engine::Input::PushKeyPressed(Engine::Key::Pause);
    f.Frames(1);
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.gameMenu));
    EXPECT_EQ(Engine::Time::TimeScale(), 1);
}

TEST(MenusFlowTest, TheLeaderboardsOpenThePlatformsScreenWhichTheBackKeyClosesWithoutQuitting) {
    for (const char* button : {"main.leaderboards", "main.achievements"}) {
        MenusFixture f;
        ASSERT_TRUE(f.Press(button));
        auto* services = f.Runtime().GetScene().FindComponent<Platform::GameServices>();
        // The screen need not open in the frame of the press; up to two seconds are allowed for
        // it.
        ASSERT_TRUE(f.RunUntil([&] { return services->OpenScreen() != nullptr; }, 2)) << button;
        f.Back();
        f.Frames(2);
        EXPECT_EQ(services->OpenScreen(), nullptr) << button;
        EXPECT_FALSE(f.Runtime().QuitRequested());
        EXPECT_EQ(f.Menus().menus->CurrentMenu(), AsMenu(f.Menus().mainMenu));
        // The first release was used up by the platform's screen; only this second one reaches the
        // main menu and quits.
        f.Back();
        EXPECT_TRUE(f.Runtime().QuitRequested());
    }
}

TEST(MenusFlowTest, APressedBannerShowsItsWorldOnTheMainMenuAndNothingDuringARun) {
    MenusFixture f;
    auto& m = f.Menus();
    EXPECT_TRUE(Content::Menus::MenusScene::ShowAdvertised(m, "world:Sky"));
    EXPECT_FALSE(Content::Menus::MenusScene::ShowAdvertised(m, "world:Nowhere"));
    // A character's banner opens the shop on that character's page, on the
    // shop's first opening and on a later one.
    auto* shop = dynamic_cast<App::Shop::ShopMenuController*>(m.menus->ShopMenu());
    ASSERT_NE(shop, nullptr);
    auto inPlace = [&] {
        f.Frames(1);
        int page = shop->NamedPage();
        return page < 0 ? std::string("none") : Game::Persons::PersonName(shop->Products()[static_cast<size_t>(page)].Person);
    };
    EXPECT_TRUE(Content::Menus::MenusScene::ShowAdvertised(m, "person:Pink"));
    EXPECT_EQ(m.menus->CurrentMenu(), m.menus->ShopMenu());
    EXPECT_EQ(inPlace(), "Pink");
    EXPECT_FALSE(Content::Menus::MenusScene::ShowAdvertised(m, "world:Sky"));   // only over the main menu
    m.app->ShowMainMenu();
    f.Frames(1);
    EXPECT_TRUE(Content::Menus::MenusScene::ShowAdvertised(m, "person:Devil"));
    EXPECT_EQ(inPlace(), "Devil");
    m.app->ShowMainMenu();
    f.Frames(1);
    f.PlayToRun();
    EXPECT_FALSE(Content::Menus::MenusScene::ShowAdvertised(m, "world:Sky"));
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.gameMenu));
}

// The banner's drop bought in the shop: in the frame of the purchase the
// banner shows the next house ad; a climb stored past every world takes the
// worlds' banners away at once too, and with nothing left the banner goes.
TEST(MenusFlowTest, ABannerWhoseDropIsBoughtOrWorldReachedGivesWayInThatFrame) {
    MenusFixture f([] { StaticContainer::DataHelper()->SetLong(Game::GameStats::MoneyPref, 1000); });
    auto& m = f.Menus();
    auto* network = f.Runtime().GetScene().FindComponent<Platform::HouseAds>();
    ASSERT_NE(network, nullptr);
    ASSERT_TRUE(f.RunUntil([&] { return network->Banner() && network->Banner()->Loaded(); }, 2));
    auto* banner = network->Banner();
    auto title = [&] { return banner->Widget()->FindChild("Title")->GetComponent<Engine::TextLabel>()->Text(); };
    ASSERT_EQ(banner->CurrentAd()->target, "person:Pink");
    const std::string pinkTitle = title();
    // The banner opens the shop on Pink's page; the purchase is one frame.
    ASSERT_TRUE(f.RunUntil([&] { return f.CanPress("banner"); }, 3));
    ASSERT_TRUE(f.Press("banner"));
    EXPECT_EQ(m.menus->CurrentMenu(), m.menus->ShopMenu());
    ASSERT_TRUE(f.RunUntil([&] { return f.CanPress("shop.buy"); }, 3));
    f.Seconds(1);
    ASSERT_FALSE(Game::Products::ShopUtils::IsProductOwn(Game::Persons::Person::Pink));
    ASSERT_TRUE(f.Press("shop.buy"));
    ASSERT_TRUE(Game::Products::ShopUtils::IsProductOwn(Game::Persons::Person::Pink));
    ASSERT_TRUE(banner->Loaded());
    EXPECT_EQ(banner->CurrentAd()->id, "world_mine");   // the next in the inventory that may be shown
    EXPECT_NE(title(), pinkTitle);
    EXPECT_TRUE(banner->Widget()->ActiveInHierarchy());
    // The climb stored above the last world's start: no world is advertised any more.
    Game::GameStats::SetStoryStacks(100000);
    ASSERT_TRUE(banner->Loaded());
    EXPECT_EQ(banner->CurrentAd()->target.rfind("person:", 0), 0u) << banner->CurrentAd()->target;
    // Every drop owned: nothing is left, the banner is emptied and hidden, the failure logged.
    Engine::LogCapture log;
    for (int32_t v = 1; v <= static_cast<int32_t>(Game::Persons::Person::Blue); ++v)
        Game::Products::ShopUtils::SetProductOwn(static_cast<Game::Persons::Person>(v), true);
    EXPECT_FALSE(banner->Loaded());
    EXPECT_FALSE(banner->Widget()->ActiveInHierarchy());
    EXPECT_TRUE(log.Contains("HandleFailedToReceiveAd event received with message: no house ad to show"));
    f.Frames(2);
    EXPECT_FALSE(f.CanPress("banner"));
}

// The focus ring on each main-menu button, reached with Tab, keeps clear of
// every caption of the menu (the texts and their pills), in the reference
// window, a 1200 x 1600 one and a tall phone's.
TEST(MenusFlowTest, TheFocusRingOnTheMainMenuNeverCrossesACaption) {
    for (Engine::Vec2 screen : {Engine::Vec2{600, 800}, Engine::Vec2{1200, 1600}, Engine::Vec2{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        // Both social pages set, so that every button the menu can have is there.
        TempDir dir;
        MenusFixture f({}, screen,
                       MenusFixture::AssetsWithLinks(
                           dir, R"({"social_1": "https://a.example/p", "social_2": "https://b.example/p", "store": ""})"));
        auto& m = f.Menus();
        f.Frames(1);
        Engine::Input::PushKeyPressed(Engine::Key::Next);
        f.Frames(1);
        auto* nav = Engine::FocusNavigator::Active();
        ASSERT_NE(nav, nullptr);
        ASSERT_TRUE(Engine::FocusRing::KeysInUse());
        ASSERT_EQ(&nav->Object(), m.mainMenu->GetWidgets().view);
        std::vector<std::pair<std::string, Engine::Rect>> captions;
        for (auto* child : nav->Object().Children()) {
            const std::string& name = child->Name();
            bool caption = name.size() > 4 && (name.ends_with("Text") || name.ends_with("TextBack"));
            if (auto* rect = child->GetComponent<Engine::LayoutRect>(); caption && rect)
                captions.emplace_back(name, rect->WorldRect());
        }
        EXPECT_EQ(captions.size(), 8u);   // play's and the three of the row, each a text on a pill
        const auto buttons = nav->Candidates();
        EXPECT_EQ(buttons.size(), 8u);   // play, shop, the services, the social pages, settings, sound
        for (auto* button : buttons) {
            ASSERT_TRUE(nav->Focus(button));
            Engine::RenderList list;
            nav->Ring()->CollectQuads(list, {});
            ASSERT_EQ(list.Items().size(), 1u) << button->Object().Name();
            const auto& item = list.Items()[0];
            Engine::Rect ring{item.center.x - item.size.x / 2, item.center.y - item.size.y / 2, item.size.x, item.size.y};
            for (const auto& [name, rect] : captions)
                EXPECT_FALSE(ring.Overlaps(rect)) << "the ring on " << button->Object().Name() << " crosses " << name
                                                  << " (ring bottom " << ring.Bottom() << ", caption top " << rect.Top() << ")";
        }
    }
}

TEST(MenusFlowTest, ARunThatBeginsWhileTheWindowIsAwayStartsOnThePauseMenu) {
    MenusFixture f;
    auto& m = f.Menus();
    ASSERT_TRUE(f.Press("main.play"));
    // The focus goes while the camera still descends, when no menu is current that could be
    // paused; the loss has to be remembered until the run begins.
    f.Runtime().SetFocus(false);
    f.Frames(1);
    ASSERT_TRUE(f.RunUntil([&] { return !m.app->Descending(); }, 3));
    // The run must come up paused with time stopped, or it would start while the player is looking
    // elsewhere.
    EXPECT_EQ(m.menus->CurrentMenu(), AsMenu(m.pauseMenu));
    EXPECT_EQ(Engine::Time::TimeScale(), 0);
}
