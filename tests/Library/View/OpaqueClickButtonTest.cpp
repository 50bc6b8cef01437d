// The opaque-click button: clicks on transparent pixels pass through.
#include "ViewTestScene.h"

#include "Engine/Ui/Button.h"
#include "Engine/Ui/Image.h"
#include "Library/View/OpaqueClickButton.h"

#include <gtest/gtest.h>

using namespace Vostrel::Mossgard::Library;
using ViewTesting::ViewTestScene;

namespace {

TEST(OpaqueClickButtonTest, OnlyPixelsOpaqueEnoughTakeTheClick) {
    ViewTestScene s;
    // Left half 50 % opaque, right half 30 %.
    auto tex = std::make_shared<Engine::Texture>(2, 1);
    // The lowest byte is alpha: 0x80 is 128 / 255, about 0.50, and 0x4D is 77 / 255, about 0.30.
    // The threshold of 0.4 lies between them.
    tex->MutablePixels() = {0xFFFFFF80u, 0xFFFFFF4Du};
    auto sprite = Engine::Sprite::FromTexture(tex, {2, 1});
    auto& o = s.canvas->Object().CreateChild("round");
    o.AddComponent<Engine::LayoutRect>(Engine::Vec2{2, 1});
    auto& image = o.AddComponent<Engine::Image>(sprite);
    auto& button = o.AddComponent<Engine::Button>();
    int clicks = 0;
    button.OnClick.Add([&] { ++clicks; }).Release();
    auto& opaque = o.AddComponent<View::OpaqueClickButton>();
    EXPECT_FLOAT_EQ(opaque.AlphaThreshold(), 0.4f);
    s.Frame();
    // The component hands its threshold to the image, which is checked after a frame has run.
    EXPECT_FLOAT_EQ(image.AlphaHitThreshold(), 0.4f);
    // The rectangle is two units wide, so -0.5 and 0.5 fall in the middle of the left and right
    // pixel, away from their shared edge. Down and up at one point make a click.
    auto tap = [&](float x) {
        s.canvas->PointerDown(0, {x, 0});
        s.canvas->PointerUp(0, {x, 0});
    };
    tap(-0.5f);
    EXPECT_EQ(clicks, 1);
    tap(0.5f);
    EXPECT_EQ(clicks, 1);
}

} // namespace
