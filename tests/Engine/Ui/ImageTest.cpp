// Images: drawing over the rectangle, the native size and the alpha hit test.
#include "UiTestScene.h"

#include "Engine/Render/RenderList.h"

#include <gtest/gtest.h>

using namespace Engine;
using UiTesting::UiTestScene;

namespace {

// A 4 x 2 picture whose left half is opaque and right half fully transparent.
std::shared_ptr<Sprite> HalfOpaque() {
    auto tex = std::make_shared<Texture>(4, 2, "half");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) tex->MutablePixels()[static_cast<size_t>(y) * 4 + x] = x < 2 ? 0xFF0000FFu : 0xFF000000u;
    return std::make_shared<Sprite>(tex, Engine::Rect{0, 0, 4, 2}, 2.0f);
}

TEST(ImageTest, WithAnAlphaThresholdOnlyOpaquePixelsTakeThePointer) {
    UiTestScene ui;
    auto& o = ui.Element("round", {2, 1});
    auto& image = o.AddComponent<Image>(HalfOpaque());
    EXPECT_TRUE(image.HitTest({0.5f, 0}));   // no threshold: the whole rectangle
    image.SetAlphaHitThreshold(0.4f);
    EXPECT_TRUE(image.HitTest({-0.5f, 0}));
    EXPECT_FALSE(image.HitTest({0.5f, 0}));
    EXPECT_FALSE(image.HitTest({3, 0}));
    EXPECT_FLOAT_EQ(image.AlphaAt({-0.5f, 0}), 1.0f);
    // A pointer on the transparent half reaches what lies below.
    int clicks = 0;
    ui.MakeButton("below", {4, 4}, {}, clicks).Object().SetSiblingIndex(0);
    ui.Tap({0.5f, 0});
    EXPECT_EQ(clicks, 1);
}

TEST(ImageTest, TheNativeSizeIsThePicturesOwnSize) {
    UiTestScene ui;
    auto& o = ui.Element("icon", {5, 5});
    auto& image = o.AddComponent<Image>(HalfOpaque());
    image.SetNativeSize();
    EXPECT_EQ(o.GetComponent<LayoutRect>()->Size(), (Vec2{2, 1}));
}

TEST(ImageTest, ItDrawsItsSpriteOverItsRectangleTinted) {
    UiTestScene ui;
    auto& o = ui.Element("icon", {3, 1}, {1, 2});
    auto sprite = HalfOpaque();
    auto& image = o.AddComponent<Image>(sprite, Color{1, 1, 1, 0.5f});
    RenderList list;
    image.CollectQuads(list, {7, 3, 0});
    ASSERT_EQ(list.Items().size(), 1u);
    const auto& item = list.Items()[0];
    EXPECT_EQ(item.sprite, sprite.get());
    EXPECT_EQ(item.center, (Vec2{1, 2}));
    EXPECT_EQ(item.size, (Vec2{3, 1}));
    EXPECT_FLOAT_EQ(item.color.a, 0.5f);
    EXPECT_EQ(item.layer, 7);
    EXPECT_EQ(item.order, 3);
}

} // namespace
