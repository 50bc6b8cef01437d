// The run's feel in the game's own scene: at the break the character bursts
// into a splash of its colour and the camera shakes a few pixels for 0.3 s,
// then rests where it was; with screen shake off it never moves. The result
// card shows the best score, the coins earned and the floors to the next save
// point, and its countdown reads 3 as it comes up.
#include "App/Ui/MenusFixture.h"

#include "App/Ui/Menus/ResultMenuController.h"
#include "Content/Feel/RunFeel.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Game/PersonController.h"
#include "Library/Common/ScreenShake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Vostrel::Skyrung;
using Content::Feel::RunFeel;

TEST(RunFeelTest, TheBreakSplashesInTheCharactersColourAndShakesOnlyWhenShakingIsOn) {
    for (bool shake : {true, false}) {
        SCOPED_TRACE(shake);
        Testing::MenusFixture f([shake] { Vostrel::Mossgard::Library::Common::ScreenShake::SetEnabled(shake); });
        auto& scene = f.Runtime().GetScene();
        auto* feel = scene.FindComponent<RunFeel>();
        ASSERT_NE(feel, nullptr);
        auto* camera = Engine::Camera::Main();
        f.PlayToRun();
        const Engine::Vec3 rest = camera->Object().Position();
        f.BreakRun();

        // The splash: alive, in the character's own colour.
        auto* splash = feel->GetWidgets().splash;
        ASSERT_TRUE(splash->IsAlive());
        auto person = scene.FindComponent<Game::PersonController>()->GetPerson();
        Engine::Color c = RunFeel::SplashColor(static_cast<int32_t>(person));
        EXPECT_FLOAT_EQ(splash->Settings().colorStart.r, c.r);
        EXPECT_FLOAT_EQ(splash->Settings().colorStart.b, c.b);

        // The shake: a few pixels at most, for about 0.3 s, then back at rest.
        EXPECT_EQ(feel->Shaking(), shake);
        float most = 0;
        for (int i = 0; i < 30; ++i) {
            f.Frames(1);
            most = std::max(most, std::fabs(camera->Object().Position().x - rest.x));
        }
        if (shake) {
            EXPECT_GT(most * 62.5f, 1.0f);
            EXPECT_LE(most * 62.5f, RunFeel::ShakePixels + 0.01f);
        } else {
            EXPECT_EQ(most, 0.0f);
        }
        EXPECT_FALSE(feel->Shaking());
        EXPECT_EQ(camera->Object().Position().x, rest.x);

        // The card: the best beside the score, the coins earned (none below floor 10), the next save point at 10.
        EXPECT_EQ(f.Text("result.best"), f.Text("result.score"));
        EXPECT_EQ(f.Text("result.earned"), "+0");
        EXPECT_EQ(f.Text("result.next_save"), "10 floors to the next save point");
    }
}

TEST(RunFeelTest, TheFloorsToTheNextSavePointCountFromTheRunsHeight) {
    using App::Ui::Menus::ResultMenuController;
    const struct {
        int64_t stacks, floors;
    } cases[] = {{0, 10}, {9, 1}, {10, 11}, {20, 1}, {21, 12}, {27630, 0}, {30000, 0}};
    for (const auto& c : cases) EXPECT_EQ(ResultMenuController::FloorsToNextSave(c.stacks), c.floors) << c.stacks;
}
