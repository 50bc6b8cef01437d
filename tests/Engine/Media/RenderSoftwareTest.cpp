// The software renderer: coverage, sampling, flips, tint, blending, rotation.
#include "Engine/Render/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Engine;

namespace {

// A 100 x 100 frame showing world (0, 0)..(100, 100): one unit a pixel, y up,
// so world y = 100 is the frame's top row.
constexpr Rect View{0, 0, 100, 100};
// Words hold red in the highest byte and alpha in the lowest.
constexpr uint32_t Red = 0xFF0000FF, Green = 0x00FF00FF, Blue = 0x0000FFFF, White = 0xFFFFFFFF,
                   BlackOpaque = 0x000000FF;

struct Fixture {
    FrameBuffer frame{100, 100};
    SoftwareRenderer renderer;
    RenderList list;

    // The list is not emptied by drawing, so a second Draw shows the same items again through the
    // same renderer, with whatever it has cached.
    void Draw(Color background = Color::Black()) { renderer.Draw(frame, list, View, background); }
};

// A null sprite gives a plain quad in the item's colour. The fields not set here keep the defaults
// of RenderItem, so a test sets only what it is about.
RenderItem Quad(const Sprite* sprite, Vec2 center, Vec2 size) {
    RenderItem i;
    i.sprite = sprite;
    i.center = center;
    i.size = size;
    return i;
}

// A texture from rows of 0xRRGGBBAA words.
std::shared_ptr<Texture> Pixels(int w, int h, std::initializer_list<uint32_t> px) {
    auto t = std::make_shared<Texture>(w, h);
    // The words go row by row from the top, and there must be w * h of them for the pixels to fit
    // the size of the texture.
    t->MutablePixels().assign(px.begin(), px.end());
    return t;
}

// Shifts of 24, 16, 8 and 0 pick red, green, blue and alpha.
int Channel(uint32_t rgba, int shift) { return static_cast<int>(rgba >> shift & 255); }

// Compares channel by channel, because one step of red changes the whole word by more than sixteen
// million. The tolerance is in steps of 255.
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const char* where) {
    for (int s : {24, 16, 8, 0})
        EXPECT_LE(std::abs(Channel(actual, s) - Channel(expected, s)), tolerance)
            << where << ": got " << std::hex << actual << ", want " << expected;
}

} // namespace

TEST(RenderSoftwareTest, PlainQuadCoversThePixelsWhoseCentresItHolds) {
    Fixture f;
    RenderItem q = Quad(nullptr, {10, 90}, {4, 4});   // world x 8..12, y 88..92 → columns 8..11, rows 8..11
    q.color = {1, 0, 0, 1};
    f.list.Add(q);
    f.Draw();
    // A pixel is covered when its centre is: column 11 has its centre at 11.5, inside 8..12, and
    // column 12 at 12.5, outside. The first two checks are opposite corners, the next four the
    // neighbours on each side.
    EXPECT_EQ(f.frame.Rgba(8, 8), Red);
    EXPECT_EQ(f.frame.Rgba(11, 11), Red);
    EXPECT_EQ(f.frame.Rgba(7, 8), BlackOpaque);
    EXPECT_EQ(f.frame.Rgba(12, 11), BlackOpaque);
    EXPECT_EQ(f.frame.Rgba(8, 7), BlackOpaque);
    EXPECT_EQ(f.frame.Rgba(8, 12), BlackOpaque);
    EXPECT_EQ(f.renderer.LastStats().drawn, 1u);
}

TEST(RenderSoftwareTest, TextureAtItsOwnSizeShowsEveryTexelOnceAndFlips) {
    // 4 x 2 texels: top row R G B W, bottom row W B G R.
    auto tex = Pixels(4, 2, {Red, Green, Blue, White, White, Blue, Green, Red});
    auto sprite = Sprite::FromTexture(tex, {4, 2});
    struct Case {
        bool flipX, flipY;
        uint32_t topLeft, topRight, bottomLeft;
    };
    // The bottom row is the top one reversed, so flipping either way alone gives the same picture,
    // and flipping both ways gives back the first. With flipX the top row reads W B G R, so white
    // is on the left.
    const Case cases[] = {
        {false, false, Red, White, White},
        {true, false, White, Red, Red},
        {false, true, White, Red, Red},
        {true, true, Red, White, White},
    };
    for (const auto& c : cases) {
        Fixture f;
        RenderItem q = Quad(sprite.get(), {50, 50}, {4, 2});   // columns 48..51, rows 49..50
        q.flipX = c.flipX;
        q.flipY = c.flipY;
        f.list.Add(q);
        f.Draw();
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        EXPECT_EQ(f.frame.Rgba(48, 49), c.topLeft);
        EXPECT_EQ(f.frame.Rgba(51, 49), c.topRight);
        EXPECT_EQ(f.frame.Rgba(48, 50), c.bottomLeft);
        EXPECT_EQ(f.frame.Rgba(47, 49), BlackOpaque);
        EXPECT_EQ(f.frame.Rgba(52, 50), BlackOpaque);
        EXPECT_EQ(f.frame.Rgba(48, 51), BlackOpaque);
    }
}

TEST(RenderSoftwareTest, BlendsByAlphaAndTints) {
    struct Case {
        const char* name;
        uint32_t texel;    // 0: a plain quad of `color`
        Color color;
        Color background;
        uint32_t expected;
        int tolerance;
    };
    // The result is source * alpha + background * (1 - alpha). Half red over blue gives 127.5 in
    // both channels, so 0x80 within one step of rounding. Alpha stays FF over an opaque
    // background. Rows with tolerance 0 must come out exact: the green in a texel with alpha 0
    // must not show at all.
    const Case cases[] = {
        {"half red over blue", 0, {1, 0, 0, 0.5f}, {0, 0, 1, 1}, 0x800080FF, 1},
        {"half white texel over black", 0xFFFFFF80, Color::White(), Color::Black(), 0x808080FF, 1},
        {"tinted white texel", White, {1, 0.5f, 0, 1}, Color::Black(), 0xFF8000FF, 1},
        {"tint alpha on an opaque texel", Green, {1, 1, 1, 0.25f}, Color::Black(), 0x004000FF, 1},
        {"transparent texel leaves the background", 0x00FF0000, Color::White(), {0, 0, 1, 1}, Blue, 0},
        {"opaque texel replaces the background", Green, Color::White(), {1, 0, 0, 1}, Green, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto tex = Texture::Solid(2, 2, c.texel);
        auto sprite = Sprite::FromTexture(tex, {2, 2});
        // The one-colour texture is built for every row but used only where a texel is given;
        // otherwise the null sprite leaves the colour alone to fill the quad.
        RenderItem q = Quad(c.texel ? sprite.get() : nullptr, {50, 50}, {2, 2});
        q.color = c.color;
        f.list.Add(q);
        f.Draw(c.background);
        ExpectNear(f.frame.Rgba(50, 50), c.expected, c.tolerance, c.name);
    }
}

TEST(RenderSoftwareTest, LaterItemsDrawOverEarlierOnes) {
    Fixture f;
    RenderItem a = Quad(nullptr, {50, 50}, {10, 10});
    a.color = {1, 0, 0, 1};
    RenderItem b = Quad(nullptr, {52, 50}, {10, 10});
    b.color = {0, 1, 0, 1};
    // The order of adding decides what is on top. The red quad covers columns 45 to 54 and the
    // green one 47 to 56, so column 46 is red alone and column 50 has both.
    f.list.Add(a);
    f.list.Add(b);
    f.Draw();
    EXPECT_EQ(f.frame.Rgba(46, 50), Red);
    EXPECT_EQ(f.frame.Rgba(50, 50), Green);
}

TEST(RenderSoftwareTest, QuarterTurnStandsAWideSpriteUp) {
    // Left half red, right half green, 4 x 2 texels.
    auto tex = Pixels(4, 2, {Red, Red, Green, Green, Red, Red, Green, Green});
    auto sprite = Sprite::FromTexture(tex, {4, 2});
    Fixture f;
    RenderItem q = Quad(sprite.get(), {50, 50}, {4, 2});
    // The angle is in degrees.
    q.rotation = 90;   // counter-clockwise: the left end goes down
    f.list.Add(q);
    f.Draw();
    // Now 2 wide (columns 49, 50) and 4 tall (rows 48..51).
    ExpectNear(f.frame.Rgba(49, 51), Red, 2, "bottom");
    ExpectNear(f.frame.Rgba(50, 50), Red, 2, "lower middle");
    ExpectNear(f.frame.Rgba(49, 48), Green, 2, "top");
    // Unturned, the quad would cover columns 48 to 51 in this row, so black at 48 and 51 shows
    // that the wide shape is gone. The two checks after these do the same just above and below the
    // tall one.
    EXPECT_EQ(f.frame.Rgba(48, 50), BlackOpaque);
    EXPECT_EQ(f.frame.Rgba(51, 50), BlackOpaque);
    EXPECT_EQ(f.frame.Rgba(49, 47), BlackOpaque);
    EXPECT_EQ(f.frame.Rgba(49, 52), BlackOpaque);
}

TEST(RenderSoftwareTest, HalfTurnEqualsFlippingBothWays) {
    auto tex = Pixels(4, 2, {Red, Green, Blue, White, White, Blue, Green, Red});
    auto sprite = Sprite::FromTexture(tex, {4, 2});
    Fixture turned, flipped;
    RenderItem q = Quad(sprite.get(), {50, 50}, {4, 2});
    q.rotation = -180;
    turned.list.Add(q);
    turned.Draw();
    q.rotation = 0;
    q.flipX = q.flipY = true;
    flipped.list.Add(q);
    flipped.Draw();
    // The whole frame is compared word for word with no tolerance, so a half turn may not shift
    // the quad or blend neighbouring texels.
    EXPECT_EQ(turned.frame.Words(), flipped.frame.Words());
}

TEST(RenderSoftwareTest, ScaledSpritesAreSampledSmoothly) {
    auto tex = Pixels(2, 1, {BlackOpaque, White});
    auto sprite = Sprite::FromTexture(tex, {2, 1});
    Fixture f;
    // Two texels are stretched over 20 columns, so their centres lie at x = 45 and x = 55. Outside
    // these the colour stays pure, and between them it runs evenly from black to white.
    f.list.Add(Quad(sprite.get(), {50, 50}, {20, 10}));   // columns 40..59
    // The red background would show through a soft or missing edge, as red rising above green in
    // the ramp check.
    f.Draw({1, 0, 0, 1});
    EXPECT_EQ(f.frame.Rgba(40, 50), BlackOpaque);
    EXPECT_EQ(f.frame.Rgba(59, 50), White);
    int previous = -1;
    for (int x = 40; x < 60; ++x) {
        int red = Channel(f.frame.Rgba(x, 50), 24);
        EXPECT_GE(red, previous) << "column " << x;
        EXPECT_EQ(Channel(f.frame.Rgba(x, 50), 16), red) << "a grey ramp, column " << x;
        previous = red;
    }
    // The centre of column 50 is 50.5, 0.55 of the way between the texel centres, so about 140.
    // Taking the nearest texel instead would give 0 or 255 and fail these bounds.
    int middle = Channel(f.frame.Rgba(50, 50), 24);
    EXPECT_GT(middle, 60);
    EXPECT_LT(middle, 200);
}

TEST(RenderSoftwareTest, RegionPicksPartOfTheTexture) {
    // 4 x 4: left half red, right half green on the top two rows, blue below.
    auto tex = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->MutablePixels()[y * 4 + x] = y >= 2 ? Blue : (x < 2 ? Red : Green);
    // The region is given in texels from the top left corner: x 2..3, y 0..1, the green block.
    Sprite topRight(tex, {2, 0, 2, 2}, 1.0f);
    Fixture f;
    f.list.Add(Quad(&topRight, {50, 50}, topRight.Size()));
    f.Draw();
    // This pixel is at the left edge of the region, next to red texels in the texture; sampling
    // must not reach across and mix them in.
    EXPECT_EQ(f.frame.Rgba(49, 49), Green);
    EXPECT_EQ(f.frame.Rgba(50, 50), Green);
}

TEST(RenderSoftwareTest, ClipsAtTheFrameAndCullsWhatLiesOutside) {
    Fixture f;
    // It spans x -5..5 and y 95..105, which leaves columns 0 to 4 and rows 0 to 4 in the frame, so
    // (4, 4) is its last pixel.
    RenderItem edge = Quad(nullptr, {0, 100}, {10, 10});   // only its lower-right quarter is in the frame
    edge.color = {1, 0, 0, 1};
    RenderItem outside = Quad(nullptr, {-50, 50}, {10, 10});
    RenderItem invisible = Quad(nullptr, {50, 50}, {10, 10});
    invisible.color = {1, 1, 1, 0};
    f.list.Add(edge);
    f.list.Add(outside);
    f.list.Add(invisible);
    f.Draw();
    EXPECT_EQ(f.frame.Rgba(0, 0), Red);
    EXPECT_EQ(f.frame.Rgba(4, 4), Red);
    EXPECT_EQ(f.frame.Rgba(5, 5), BlackOpaque);
    EXPECT_EQ(f.renderer.LastStats().drawn, 1u);
    // Both the quad off the frame and the one with alpha 0 count as culled; the clipped one counts
    // as drawn.
    EXPECT_EQ(f.renderer.LastStats().culled, 2u);
}

TEST(RenderSoftwareTest, ChangedTexturesAreReadAgainAndGoneOnesForgotten) {
    Fixture f;
    auto tex = Texture::Solid(2, 2, Red);
    auto sprite = Sprite::FromTexture(tex, {2, 2});
    f.list.Add(Quad(sprite.get(), {50, 50}, {2, 2}));
    f.Draw();
    EXPECT_EQ(f.frame.Rgba(50, 50), Red);
    // The size stays 2 by 2, hence four words. Touch tells the renderer that the pixels have
    // changed, so its cached copy is read anew at the next draw.
    tex->MutablePixels().assign(4, Blue);
    tex->Touch();
    f.Draw();
    EXPECT_EQ(f.frame.Rgba(50, 50), Blue);

    // The changed texture took the place of its old copy, so there is one entry and not two.
    EXPECT_EQ(f.renderer.CachedTextureCount(), 1u);
    // The items hold bare pointers to the sprite, so the list is emptied before the sprite goes.
    // Then both handles are let go, since the renderer may drop its entry only once the texture
    // has no user left.
    f.list.Clear();
    sprite.reset();
    tex.reset();
    f.renderer.ReleaseUnused();
    EXPECT_EQ(f.renderer.CachedTextureCount(), 0u);
}
