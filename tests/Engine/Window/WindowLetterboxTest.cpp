// Where the 3:4 view sits in windows of other shapes, and the way back to view pixels.
#include "Engine/Window/Letterbox.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(WindowLetterboxTest, FitsTheViewCentredWithBars) {
    struct Case {
        int outW, outH;
        int x, y, w, h;
    };
    const Case cases[] = {
        {600, 800, 0, 0, 600, 800},      // exact
        {1200, 1600, 0, 0, 1200, 1600},  // high density
        {1000, 800, 200, 0, 600, 800},   // wide: bars left and right
        {600, 1000, 0, 100, 600, 800},   // tall: bars above and below
        {300, 300, 37, 0, 225, 300},     // square and small
        {601, 801, 0, 0, 601, 801},      // off by one stays full
        {0, 800, 0, 0, 0, 0},            // nothing to show
    };
    for (const auto& c : cases) {
        Letterbox box(c.outW, c.outH);
        SCOPED_TRACE(testing::Message() << c.outW << " x " << c.outH);
        EXPECT_EQ(box.X(), c.x);
        EXPECT_EQ(box.Y(), c.y);
        EXPECT_EQ(box.Width(), c.w);
        EXPECT_EQ(box.Height(), c.h);
    }
}

TEST(WindowLetterboxTest, OutputPointsMapBackToViewPixels) {
    Letterbox wide(1000, 800);
    EXPECT_EQ(wide.ToView({200, 0}), (Vec2{0, 0}));
    EXPECT_EQ(wide.ToView({500, 400}), (Vec2{300, 400}));
    EXPECT_EQ(wide.ToView({800, 800}), (Vec2{600, 800}));
    EXPECT_FALSE(wide.InView(wide.ToView({100, 400})));   // on the left bar
    EXPECT_TRUE(wide.InView(wide.ToView({250, 400})));

    Letterbox dense(1200, 1800);   // 1200 x 1600 view, bars of 100 above and below
    EXPECT_EQ(dense.Y(), 100);
    EXPECT_EQ(dense.ToView({600, 900}), (Vec2{300, 400}));
    EXPECT_EQ(dense.ToView({0, 100}), (Vec2{0, 0}));
    EXPECT_FALSE(dense.InView(dense.ToView({600, 50})));
    EXPECT_EQ(dense.ClampToView({-5, 900}), (Vec2{0, 800}));
}
