// The two-state button: the images follow the state, every set is reported
// and logged, and a click flips it.
#include "ViewTestScene.h"

#include "Engine/Ui/Button.h"
#include "Engine/Ui/Image.h"
#include "Library/View/ToggleImageButton.h"

#include <gtest/gtest.h>

using namespace Vostrel::Mossgard::Library;
using ViewTesting::ViewTestScene;

namespace {

TEST(ToggleImageButtonTest, EverySetShowsTheMatchingImageAndIsReported) {
    ViewTestScene s;
    auto& o = s.canvas->Object().CreateChild("sound");
    o.AddComponent<Engine::LayoutRect>(Engine::Vec2{1, 1});
    o.AddComponent<Engine::Image>();
    auto& button = o.AddComponent<Engine::Button>();
    auto& on = o.CreateChild("on");
    on.AddComponent<Engine::LayoutRect>(Engine::Vec2{1, 1});
    auto& onImage = on.AddComponent<Engine::Image>();
    auto& off = o.CreateChild("off");
    off.AddComponent<Engine::LayoutRect>(Engine::Vec2{1, 1});
    auto& offImage = off.AddComponent<Engine::Image>();
    auto& toggle = o.AddComponent<View::ToggleImageButton>(&button, &onImage, &offImage);
    std::vector<bool> reported;
    toggle.OnCheckChanged.Add([&](bool v) { reported.push_back(v); }).Release();
    s.Frame();
    // Until the first set the images show what the scene shows.
    EXPECT_TRUE(on.ActiveSelf());
    EXPECT_TRUE(off.ActiveSelf());

    Engine::LogCapture log;
    toggle.SetIsChecked(true);
    EXPECT_TRUE(on.ActiveSelf());
    EXPECT_FALSE(off.ActiveSelf());
    toggle.SetIsChecked(true);   // the same value is still reported
    EXPECT_EQ(reported, (std::vector<bool>{true, true}));
    EXPECT_TRUE(log.Contains("[ToggleImageButton] Checked=False"));
    EXPECT_EQ(log.Count("[ToggleImageButton] Checked=True"), 1u);

    s.canvas->PointerDown(0, {0, 0});
    s.canvas->PointerUp(0, {0, 0});
    EXPECT_FALSE(toggle.IsChecked());
    EXPECT_FALSE(on.ActiveSelf());
    EXPECT_TRUE(off.ActiveSelf());
    EXPECT_EQ(reported, (std::vector<bool>{true, true, false}));
}

} // namespace
