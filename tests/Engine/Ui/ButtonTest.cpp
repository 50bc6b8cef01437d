// Buttons: the click, the interactable flag and the look of each state.
#include "UiTestScene.h"

#include <gtest/gtest.h>

using namespace Engine;
using UiTesting::UiTestScene;

namespace {

// The pointer is sent down and up separately instead of by Tap, so that the tint can be read while
// the press is still held.
TEST(ButtonTest, ItsGraphicShowsTheNormalPressedAndDisabledLooks) {
    UiTestScene ui;
    int clicks = 0;
    auto& b = ui.MakeButton("button", {2, 1}, {}, clicks);
    auto* image = b.Object().GetComponent<Image>();
    EXPECT_EQ(image->StateTint(), b.NormalTint());
    ui.canvas->PointerDown(0, {0, 0});
    EXPECT_EQ(image->StateTint(), b.PressedTint());
    // The state tint alone would not show that the look reaches the screen, so the colour used for
    // drawing is compared too.
    EXPECT_EQ(image->DrawColor(), b.PressedTint());
    ui.canvas->PointerUp(0, {0, 0});
    EXPECT_EQ(image->StateTint(), b.NormalTint());
    b.SetInteractable(false);
    EXPECT_EQ(image->StateTint(), b.DisabledTint());
}

TEST(ButtonTest, ANonInteractableButtonTakesThePressButDoesNotClick) {
    UiTestScene ui;
    int below = 0, clicks = 0;
    ui.MakeButton("below", {2, 2}, {}, below);
    // Same size and place as "below" but made later, so this button lies on top. The count below
    // staying at 0 shows that the locked button still takes the press.
    auto& b = ui.MakeButton("locked", {2, 2}, {}, clicks);
    b.SetInteractable(false);
    ui.Tap({0, 0});
    // A click made from code must respect the flag as well, not just one that comes from a
    // pointer.
    b.Click();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 0);
    b.SetInteractable(true);
    ui.Tap({0, 0});
    b.Click();
    // One click from the tap and one from the direct call.
    EXPECT_EQ(clicks, 2);
}

TEST(ButtonTest, AnotherGraphicCanCarryTheLook) {
    UiTestScene ui;
    int clicks = 0;
    auto& b = ui.MakeButton("button", {2, 1}, {}, clicks);
    auto& frame = ui.Element("frame", {2, 1}, {}, &b.Object());
    auto& frameImage = frame.AddComponent<Image>();
    // The frame covers the whole button, so without this the press would land on the frame instead
    // of the button's own image.
    frameImage.SetRaycastTarget(false);
    b.SetTargetGraphic(&frameImage);
    ui.canvas->PointerDown(0, {0, 0});
    EXPECT_EQ(frameImage.StateTint(), b.PressedTint());
    // Only the target graphic is tinted; the button's own image stays at white.
    EXPECT_EQ(b.Object().GetComponent<Image>()->StateTint(), Color::White());
    ui.canvas->PointerUp(0, {0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonTest, ACopyClicksOnItsOwnAndTintsItsOwnGraphic) {
    UiTestScene ui;
    int clicks = 0;
    auto& b = ui.MakeButton("button", {2, 1}, {}, clicks);
    auto& frame = ui.Element("frame", {2, 1}, {}, &b.Object());
    b.SetTargetGraphic(&frame.AddComponent<Image>());
    // The target graphic is a child of the copied object, so the reference has to be moved to the
    // copy's own child. Otherwise pressing the copy would tint the original's frame.
    auto& copy = ui.Scene().Instantiate(b.Object(), &ui.Root());
    auto* copied = copy.GetComponent<Button>();
    // Click handlers do not come along with a copy; whoever instantiates a button has to add its
    // own.
    EXPECT_EQ(copied->OnClick.Count(), 0u);
    EXPECT_EQ(copied->TargetGraphic(), copy.Children()[0]->GetComponent<Image>());
}

} // namespace
