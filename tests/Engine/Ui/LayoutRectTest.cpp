// Layout rectangles: anchored positions, anchors that follow a resized parent,
// filling the parent, scale, and re-parenting.
#include "UiTestScene.h"

#include <gtest/gtest.h>

using namespace Engine;
using UiTesting::UiTestScene;

namespace {

// The x and y of a rectangle are its lower left corner, with y pointing up. The small tolerance
// allows for float rounding.
void ExpectRect(const Engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-4f);
    EXPECT_NEAR(r.y, y, 1e-4f);
    EXPECT_NEAR(r.width, w, 1e-4f);
    EXPECT_NEAR(r.height, h, 1e-4f);
}

TEST(LayoutRectTest, TheAnchoredPositionIsThePivotsOffsetFromTheAnchor) {
    UiTestScene ui;
    auto& panel = ui.Element("panel", {4, 2});
    auto& corner = ui.Element("corner", {1, 1}, {}, &panel);
    auto* r = corner.GetComponent<LayoutRect>();
    r->SetAnchor({1, 1});
    r->SetPivot({1, 1});
    r->SetAnchoredPosition({0, 0});
    // The panel's top right corner is at (2, 1). The element's own top right corner sits on it, so
    // its lower left is one unit less each way: (1, 0).
    ExpectRect(r->WorldRect(), 1, 0, 1, 1);
    r->SetAnchoredPosition({-0.5f, -0.25f});
    ExpectRect(r->WorldRect(), 0.5f, -0.25f, 1, 1);
    EXPECT_EQ(r->AnchoredPosition(), (Vec2{-0.5f, -0.25f}));
}

TEST(LayoutRectTest, ElementsAnchoredToAnEdgeFollowItWhenTheParentResizes) {
    UiTestScene ui;
    auto* canvasRect = ui.canvas->Rect();
    auto& top = ui.Element("top", {2, 1});
    auto* r = top.GetComponent<LayoutRect>();
    r->SetAnchor({0.5f, 1});
    r->SetAnchoredPosition({0, -1});
    // The canvas is 12.8 high around the origin, so its top edge is at 6.4 and the element's
    // centre one unit below.
    EXPECT_NEAR(r->WorldRect().Center().y, 6.4f - 1, 1e-4f);
    canvasRect->SetSize({9.6f, 16});   // a taller screen
    EXPECT_NEAR(r->WorldRect().Center().y, 8 - 1, 1e-4f);
    // The offset from the anchor is what stays fixed on a resize; the world position is worked out
    // from it.
    EXPECT_EQ(r->AnchoredPosition(), (Vec2{0, -1}));
}

TEST(LayoutRectTest, AFillingRectangleCoversItsParentWhateverItsSize) {
    UiTestScene ui;
    auto& panel = ui.Element("panel", {4, 2}, {1, 1});
    auto& cover = ui.Element("cover", {0.1f, 0.1f}, {}, &panel);
    auto* r = cover.GetComponent<LayoutRect>();
    // From here the element's own size of 0.1 no longer counts.
    r->SetFillParent(true);
    ExpectRect(r->WorldRect(), -1, 0, 4, 2);
    panel.GetComponent<LayoutRect>()->SetSize({6, 3});
    // The panel grows around its centre (1, 1), so the left edge is 1 - 3 = -2 and the bottom 1 -
    // 1.5 = -0.5.
    ExpectRect(r->WorldRect(), -2, -0.5f, 6, 3);
}

TEST(LayoutRectTest, TheWorldRectangleFollowsTheScaleOfTheElementAndItsParents) {
    UiTestScene ui;
    auto& panel = ui.Element("panel", {4, 2});
    panel.SetLocalScale({0.5f, 0.5f, 1});
    auto& child = ui.Element("child", {2, 2}, {2, 0}, &panel);
    // The parent's scale halves the offset as well as the size: the centre moves from 2 to 1 and
    // the width from 2 to 1, giving a left edge of 0.5.
    ExpectRect(child.GetComponent<LayoutRect>()->WorldRect(), 0.5f, -0.5f, 1, 1);
}

TEST(LayoutRectTest, MovingTheObjectMovesTheAnchoredPosition) {
    UiTestScene ui;
    auto& a = ui.Element("a", {2, 2}, {-2, 0});
    auto& b = ui.Element("b", {1, 1}, {2, 3});
    auto* rb = b.GetComponent<LayoutRect>();
    Vec3 world = b.Position();
    // With true the world position is kept, so the offset is worked out anew: (2, 3) - (-2, 0) =
    // (4, 3).
    b.SetParent(&a, true);
    EXPECT_EQ(b.Position(), world);
    EXPECT_EQ(rb->AnchoredPosition(), (Vec2{4, 3}));
    auto& c = ui.Element("c", {1, 1}, {2, 3});
    // With false the offset is kept instead, and the element moves along with its new parent.
    c.SetParent(&a, false);
    EXPECT_EQ(c.GetComponent<LayoutRect>()->AnchoredPosition(), (Vec2{2, 3}));
}

} // namespace
