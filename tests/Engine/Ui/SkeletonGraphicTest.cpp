// The skeleton drawn inside a canvas: placed at its element's pivot in canvas
// units, sized by its scale and the element's, tinted by the graphic's colour
// (black: a silhouette of every part), played in the frame time, and copied
// with its pose.
#include "Engine/Animation/SkeletonData.h"
#include "Engine/Render/RenderList.h"
#include "Engine/Ui/SkeletonGraphic.h"
#include "UiTestScene.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Two plain parts: a body of 1 x 1 over the origin and a hat above it, in two colours;
// "bob" moves the body up by 1 over one second.
std::shared_ptr<SkeletonData> Skeleton() {
    return SkeletonData::Parse(R"({
      "bones": [ { "name": "root" }, { "name": "body", "parent": "root" } ],
      "slots": [ { "name": "body", "bone": "body", "attachment": "box" },
                 { "name": "hat", "bone": "body", "attachment": "hat" } ],
      "skins": {
        "Red": { "attachments": { "body": { "box": { "y": 0.5, "width": 1, "height": 1, "color": "#ff0000" } },
                                  "hat": { "hat": { "y": 1.25, "width": 0.5, "height": 0.5, "color": "#00ff00" } } } },
        "Blue": { "attachments": { "body": { "box": { "y": 0.5, "width": 1, "height": 1, "color": "#0000ff" } },
                                   "hat": { "hat": { "y": 1.25, "width": 0.5, "height": 0.5, "color": "#00ff00" } } } } },
      "animations": { "bob": { "duration": 1, "bones": { "body": { "translate": [
        { "time": 0, "x": 0, "y": 0 }, { "time": 1, "x": 0, "y": 1 } ] } } } } })",
                               "graphic-test.json", [](const std::string&) { return nullptr; });
}

std::vector<RenderItem> Quads(const SkeletonGraphic& g) {
    RenderList list;
    g.CollectQuads(list, {3, 4, 0});
    return list.Items();
}

} // namespace

TEST(SkeletonGraphicTest, DrawnAtThePivotInCanvasUnitsWithItsScaleAndTheElementsScale) {
    UiTesting::UiTestScene scene;
    auto& o = scene.Element("Character", {3, 3}, {1, -2});
    o.GetComponent<LayoutRect>()->SetPivot({0.5f, 0});
    o.GetComponent<LayoutRect>()->SetAnchoredPosition({1, -2});
    auto& g = o.AddComponent<SkeletonGraphic>(Skeleton(), 2.0f);
    g.Skeleton().SetSkin("Blue");
    auto quads = Quads(g);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].center.x, 1, 1e-5f);
    EXPECT_NEAR(quads[0].center.y, -2 + 1, 1e-5f);   // the body's centre 0.5 up, times 2
    EXPECT_NEAR(quads[0].size.x, 2, 1e-5f);
    EXPECT_EQ(quads[0].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(quads[0].layer, 3);
    EXPECT_EQ(quads[0].order, 4);
    o.GetComponent<LayoutRect>()->SetLocalScale({0.5f, 0.5f, 1});   // a page that shrinks
    quads = Quads(g);
    EXPECT_NEAR(quads[0].size.x, 1, 1e-5f);
    EXPECT_NEAR(quads[1].center.y, -2 + 1.25f, 1e-5f);
    Rect bounds = g.DrawnBounds();
    EXPECT_NEAR(bounds.y, -2, 1e-5f);
    EXPECT_NEAR(bounds.width, 0.5f * 2 * 0.5f * 2, 1e-5f);
}

TEST(SkeletonGraphicTest, TheColourTintsEveryPartAndBlackIsASilhouette) {
    UiTesting::UiTestScene scene;
    auto& g = scene.Element("Character", {3, 3}).AddComponent<SkeletonGraphic>(Skeleton());
    g.SetColor(Color::Black());
    for (auto& q : Quads(g)) EXPECT_EQ(q.color, (Color{0, 0, 0, 1}));
    g.SetColor({1, 1, 1, 0.5f});
    auto quads = Quads(g);
    EXPECT_EQ(quads[0].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(quads[1].color, (Color{0, 1, 0, 0.5f}));
    g.SetColor({1, 1, 1, 0});
    EXPECT_TRUE(Quads(g).empty());
}

TEST(SkeletonGraphicTest, ItPlaysInTheFrameTimeOnceStartedAndACopyKeepsThePose) {
    UiTesting::UiTestScene scene;
    auto& o = scene.Element("Character", {3, 3});
    o.GetComponent<LayoutRect>()->SetPivot({0.5f, 0});
    auto& g = o.AddComponent<SkeletonGraphic>(Skeleton());
    g.Skeleton().SetAnimation(0, "bob", false);
    scene.Frame(31);   // the first frame starts it, then 30 frames of 1/60 s
    EXPECT_NEAR(g.Skeleton().Bone("body").position.y, 0.5f, 0.02f);
    auto& copy = scene.Scene().Instantiate(o, &scene.Root());
    auto* c = copy.GetComponent<SkeletonGraphic>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(&c->Skeleton(), &g.Skeleton());
    EXPECT_NEAR(c->Skeleton().Bone("body").position.y, g.Skeleton().Bone("body").position.y, 1e-6f);
    EXPECT_EQ(c->Skeleton().CurrentAnimation(0), "bob");
    g.Skeleton().SetToSetupPose();
    g.Skeleton().ClearTracks();
    EXPECT_NEAR(g.Skeleton().Bone("body").position.y, 0, 1e-6f);
    EXPECT_GT(c->Skeleton().Bone("body").position.y, 0.4f);
}
