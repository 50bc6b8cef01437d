// The canvas: drawing order, which element a pointer lands on, the routing of
// presses through the engine's input router, and the camera it follows.
#include "UiTestScene.h"

#include "Engine/Core/Input.h"
#include "Engine/Input/InputRouter.h"
#include "Engine/Input/PointerTarget.h"
#include "Engine/Render/RenderList.h"
#include "Engine/Ui/TextLabel.h"

#include <gtest/gtest.h>

using namespace Engine;
using UiTesting::UiTestScene;

namespace {

// A playfield target below the interface, as the game's touch area is.
class Playfield : public Cloneable<Playfield>, public PointerTarget {
public:
    int presses = 0;
    // Accepts every point, so any press that the canvas does not claim ends up here and is
    // counted.
    bool HitTest(Vec2) const override { return true; }

protected:
    bool WantsPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override { ++presses; }
};

TEST(CanvasTest, APressGoesToTheElementDrawnLast) {
    UiTestScene ui;
    int first = 0, second = 0;
    auto& a = ui.MakeButton("a", {2, 2}, {0, 0}, first);
    // Button a spans x from -1 to 1 and b from -0.5 to 1.5. The point 0.2 lies in both, so only
    // the drawing order decides who gets it.
    ui.MakeButton("b", {2, 2}, {0.5f, 0}, second);
    ui.Tap({0.2f, 0});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ui.Tap({-0.8f, 0});   // only a is there
    EXPECT_EQ(first, 1);
    // Sibling order is drawing order: a now lies over b, and the same point that went to b before
    // goes to a.
    a.Object().SetAsLastSibling();
    ui.Tap({0.2f, 0});
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST(CanvasTest, HiddenElementsAndDisabledWidgetsReceiveNothing) {
    UiTestScene ui;
    int below = 0, above = 0;
    ui.MakeButton("below", {2, 2}, {}, below);
    auto& top = ui.MakeButton("above", {2, 2}, {}, above);
    // An inactive object drops out of picking altogether, so the tap reaches the button below.
    // That differs from the disabled widget further down, whose object stays active.
    top.Object().SetActive(false);
    ui.Tap({0, 0});
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 1);
    top.Object().SetActive(true);
    top.SetEnabled(false);
    ui.Tap({0, 0});
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 1);   // its image still covers the button below
    // The whole tree goes off and on while the button is still disabled. Enabling it afterwards
    // must be enough for the next tap to count.
    ui.Root().SetActive(false);
    ui.Root().SetActive(true);
    top.SetEnabled(true);
    ui.Tap({0, 0});
    EXPECT_EQ(above, 1);
}

TEST(CanvasTest, LabelsLetThePointerThroughAndImagesStopIt) {
    UiTestScene ui;
    int clicks = 0;
    ui.MakeButton("button", {2, 2}, {}, clicks);
    // The label is made after the button and has the same size, so it lies on top and would
    // swallow the tap if labels were pointer targets.
    auto& label = ui.Element("label", {2, 2});
    label.AddComponent<TextLabel>("over the button");
    ui.Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    auto& cover = ui.Element("cover", {2, 2});
    auto& image = cover.AddComponent<Image>();
    // The cover has no button of its own, yet its image stops the tap, so the count stays at 1.
    ui.Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    image.SetRaycastTarget(false);
    ui.Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST(CanvasTest, APressOnAChildReachesTheButtonOfItsParent) {
    UiTestScene ui;
    int clicks = 0;
    auto& button = ui.MakeButton("button", {3, 1}, {}, clicks);
    // The icon's centre at x = 1 is inside the button, which spans -1.5 to 1.5, so the tap hits
    // the icon first.
    auto& icon = ui.Element("icon", {0.5f, 0.5f}, {1, 0}, &button.Object());
    icon.AddComponent<Image>();
    ui.Tap({1, 0});
    EXPECT_EQ(clicks, 1);
    // Pick names the element that was hit, not the one that handles the press. The way up to the
    // parent's button is a separate step.
    EXPECT_EQ(ui.canvas->Pick({1, 0}), &icon);
}

TEST(CanvasTest, AClickNeedsTheReleaseOverTheButton) {
    UiTestScene ui;
    int clicks = 0;
    auto& b = ui.MakeButton("button", {2, 2}, {}, clicks);
    ui.canvas->PointerDown(0, {0, 0});
    EXPECT_TRUE(b.IsPressed());
    // The button ends at x = 1, so the pointer is now outside, and the release there must end the
    // press without a click.
    ui.canvas->PointerMove(0, {3, 0});
    ui.canvas->PointerUp(0, {3, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b.IsPressed());
    ui.canvas->PointerDown(0, {0, 0});
    ui.canvas->PointerMove(0, {3, 0});
    // Leaving does not cancel the press for good: coming back before the release makes it a click
    // again.
    ui.canvas->PointerMove(0, {0.5f, 0});
    ui.canvas->PointerUp(0, {0.5f, 0});
    EXPECT_EQ(clicks, 1);
}

TEST(CanvasTest, TheRouterGivesTheCanvasThePressesOnItsElementsAndThePlayfieldTheRest) {
    UiTestScene ui;
    ui.rt.AddModule<InputRouter>();
    auto& field = ui.Scene().CreateObject("playfield").AddComponent<Playfield>();
    int clicks = 0;
    ui.MakeButton("pause", {1, 1}, {4, 6}, clicks);   // the top-right corner
    // Presses enter as screen pixels through the input queue, not through the canvas, so the
    // router has to hand them out during a frame. Down and up get a frame each. The pixel is
    // worked out from the camera at each call, so the same helper still works after the camera has
    // moved.
    auto tap = [&](Vec2 world) {
        Vec2 px = ui.camera->WorldToScreen(world);
        Input::PushPointer(PointerPhase::Down, px);
        ui.Frame();
        Input::PushPointer(PointerPhase::Up, px);
        ui.Frame();
    };
    tap({4, 6});
    EXPECT_EQ(clicks, 1);
    // The playfield would accept this point too, so a count of 0 shows that the canvas is asked
    // first and keeps the press to itself.
    EXPECT_EQ(field.presses, 0);
    tap({0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(field.presses, 1);

    // With the camera higher up the climb, the canvas travels along.
    ui.canvas->SetFollowCamera(true);
    ui.camera->Object().SetPosition({0, 50, -10});
    // The canvas needs this frame to catch up with the camera; only then does the button lie where
    // the next tap goes.
    ui.Frame();
    EXPECT_NEAR(ui.canvas->Object().Position().y, 50, 1e-4f);
    // The button keeps its offset on the canvas: 50 + 6 = 56 in height, and 4 across as before.
    tap({4, 56});
    EXPECT_EQ(clicks, 2);
}

TEST(CanvasTest, AWidgetDestroyedDuringItsPressIsNotCalledAgain) {
    UiTestScene ui;
    int clicks = 0;
    auto& b = ui.MakeButton("button", {2, 2}, {}, clicks);
    ui.canvas->PointerDown(0, {0, 0});
    // Pointer 0 is still down on the button at this point, so the canvas must let go of it before
    // the release arrives.
    ui.Scene().Destroy(b.Object());
    ui.Frame();   // the button is freed here
    ui.canvas->PointerUp(0, {0, 0});
    EXPECT_EQ(clicks, 0);
    // The release still ends the pointer's entry although its widget is gone, so no stale press is
    // left behind.
    EXPECT_EQ(ui.canvas->ActivePointers(), 0u);
}

TEST(CanvasTest, GraphicsAreDrawnInHierarchyOrderOnTheCanvasLayer) {
    UiTestScene ui;
    auto& back = ui.Element("back", {4, 4});
    back.AddComponent<Image>(nullptr, Color{1, 0, 0, 1});
    auto& front = ui.Element("front", {1, 1});
    front.AddComponent<Image>(nullptr, Color{0, 0, 1, 1});
    // Made after "front" but a child of "back", so it is drawn right after its parent and before
    // "front": red, green, blue. Creation order would give red, blue, green.
    auto& inner = ui.Element("inner", {0.5f, 0.5f}, {}, &back);
    inner.AddComponent<Image>(nullptr, Color{0, 1, 0, 1});
    auto& hidden = ui.Element("hidden", {1, 1});
    hidden.AddComponent<Image>();
    // Inactive elements add nothing to the list, which is why three items are expected from four
    // images.
    hidden.SetActive(false);

    RenderList list;
    ui.canvas->Collect(list);
    list.Sort();
    ASSERT_EQ(list.Items().size(), 3u);
    EXPECT_EQ(list.Items()[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(list.Items()[1].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(list.Items()[2].color, (Color{0, 0, 1, 1}));
    for (auto& item : list.Items()) EXPECT_EQ(item.layer, Canvas::DefaultSortingLayer);
}

TEST(CanvasTest, AnEmptySpotOfTheCanvasIsNoTarget) {
    UiTestScene ui;
    // The canvas claims a point only where one of its elements takes the pointer. If it claimed
    // its whole area, presses on empty spots would not get through to targets such as a playfield.
    EXPECT_FALSE(ui.canvas->HitTest({0, 0}));
    ui.Element("frame", {2, 2}).AddComponent<Image>();
    EXPECT_TRUE(ui.canvas->HitTest({0, 0}));
    EXPECT_FALSE(ui.canvas->HitTest({3, 3}));
}

} // namespace
