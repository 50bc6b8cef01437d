// The pressed look follows the button on its object, also one put there in
// place of a button that was removed.
#include "App/Ui/PressedLook.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Camera.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"

#include <gtest/gtest.h>

using namespace Vostrel::Skyrung;

// A press and a release go in through the canvas, each followed by one frame before the look and
// the label are checked. The same PressedLook serves both rounds: round 0 with the button it was
// added beside, round 1 with the replacement.
TEST(PressedLookTest, TheContentSinksWhileTheButtonIsHeldAndALaterButtonIsFollowedToo) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Engine::Runtime rt;
    rt.GetScene().Load([](Engine::Scene&) {});
    rt.GetScene().CreateObject("Camera").AddComponent<Engine::Camera>();
    auto& canvas = Engine::Canvas::Create(rt.GetScene(), "Canvas");
    auto& o = canvas.Object().CreateChild("play");
    o.AddComponent<Engine::LayoutRect>(Engine::Vec2{1, 1});
    o.AddComponent<Engine::Image>();
    auto* button = &o.AddComponent<Engine::Button>();
    auto& look = o.AddComponent<App::Ui::PressedLook>(nullptr, nullptr, 0.1f);
    auto& label = o.CreateChild("label");
    // The resting height is read once, so an offset left over from round 0 would also fail round
    // 1.
    const float up = label.LocalPosition().y;
    rt.Frame(1.0f / 60);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        canvas.PointerDown(0, {0, 0});
        rt.Frame(1.0f / 60);
        EXPECT_TRUE(look.ShowsPressed());
        EXPECT_NEAR(label.LocalPosition().y, up - 0.1f, 1e-6f);
        canvas.PointerUp(0, {0, 0});
        rt.Frame(1.0f / 60);
        EXPECT_FALSE(look.ShowsPressed());
        EXPECT_NEAR(label.LocalPosition().y, up, 1e-6f);
        // The button goes and another takes its place.
        rt.GetScene().Destroy(*button);
        // This frame runs between the removal and the new button, so the look also goes through a
        // frame without one.
        rt.Frame(1.0f / 60);
        button = &o.AddComponent<Engine::Button>();
        rt.Frame(1.0f / 60);
    }
    // A failed EXPECT does not leave the test, so this line still restores the level for later
    // tests.
    Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
}
