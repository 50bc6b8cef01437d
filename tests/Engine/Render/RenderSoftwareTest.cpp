// The software renderer: coverage, sampling, flips, tint, blending, rotation.
#include "Engine/Render/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <thread>

using namespace Engine;

namespace {

// A 100 x 100 frame showing world (0, 0)..(100, 100): one unit a pixel, y up,
// so world y = 100 is the frame's top row.
constexpr Rect View{0, 0, 100, 100};
// Red is the top byte and alpha the lowest, so each of these words is fully opaque and can be
// compared whole with what `Rgba` returns.
constexpr uint32_t RedPx = 0xFF0000FF, GreenPx = 0x00FF00FF, BluePx = 0x0000FFFF, WhitePx = 0xFFFFFFFF,
                   BlackOpaquePx = 0x000000FF;

// Each test, and each case in a loop, takes a new one, so no item, cached texture or statistic
// from one drawing reaches the next. The frame's 100 pixels match the 100 units of `View`; another
// frame size would shift every expected column and row.
struct Fixture {
    FrameBuffer frame{100, 100};
    SoftwareRenderer renderer;
    RenderList list;

    void Draw(Color background = Color::Black()) { renderer.Draw(frame, list, View, background); }
};

// The item keeps only the bare pointer, so the caller must hold the sprite until the last draw of
// the list. Colour, flips and rotation stay at the item's defaults, and the tests that set none of
// them expect the texels to appear unchanged.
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
    // The list replaces the texture's pixels in row order, top row first, so it must hold exactly
    // w * h words.
    t->MutablePixels().assign(px.begin(), px.end());
    return t;
}

// The shift is done before the mask: shift 24 gives red, 16 green, 8 blue and 0 alpha.
int Channel(uint32_t rgba, int shift) { return static_cast<int>(rgba >> shift & 255); }

// Compares channel by channel, because a rounding step of one in red changes the word as a whole
// by 0x01000000. The failure message prints both words in hex.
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
    // Column 8 has its centre at 8.5 and column 11 at 11.5, both inside 8..12. Rows count down
    // from world y = 100, so the quad's top edge at 92 is the start of row 8.
    EXPECT_EQ(f.frame.Rgba(8, 8), RedPx);
    EXPECT_EQ(f.frame.Rgba(11, 11), RedPx);
    // The next four checks step one pixel outside on the left, right, top and bottom in turn.
    // Column 12, for example, has its centre at 12.5, past the edge at 12.
    EXPECT_EQ(f.frame.Rgba(7, 8), BlackOpaquePx);
    EXPECT_EQ(f.frame.Rgba(12, 11), BlackOpaquePx);
    EXPECT_EQ(f.frame.Rgba(8, 7), BlackOpaquePx);
    EXPECT_EQ(f.frame.Rgba(8, 12), BlackOpaquePx);
    EXPECT_EQ(f.renderer.LastStats().drawn, 1u);
}

TEST(RenderSoftwareTest, TextureAtItsOwnSizeShowsEveryTexelOnceAndFlips) {
    // 4 x 2 texels: top row R G B W, bottom row W B G R.
    auto tex = Pixels(4, 2, {RedPx, GreenPx, BluePx, WhitePx, WhitePx, BluePx, GreenPx, RedPx});
    auto sprite = Sprite::FromTexture(tex, {4, 2});
    struct Case {
        bool flipX, flipY;
        uint32_t topLeft, topRight, bottomLeft;
    };
    // The bottom row is the top row reversed, so flipping both ways gives the first picture again.
    // One flip alone brings white to the top left: flipX from the end of the top row, flipY from
    // the start of the bottom one.
    const Case cases[] = {
        {false, false, RedPx, WhitePx, WhitePx},
        {true, false, WhitePx, RedPx, RedPx},
        {false, true, WhitePx, RedPx, RedPx},
        {true, true, RedPx, WhitePx, WhitePx},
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
        // One pixel past the left, the right and the bottom edge still shows the background, so no
        // texel is drawn twice or spread outwards.
        EXPECT_EQ(f.frame.Rgba(47, 49), BlackOpaquePx);
        EXPECT_EQ(f.frame.Rgba(52, 50), BlackOpaquePx);
        EXPECT_EQ(f.frame.Rgba(48, 51), BlackOpaquePx);
    }
}

TEST(RenderSoftwareTest, BlendsByAlphaAndTints) {
    struct Case {
        const char* name;
        // The test is on the whole word, not on its alpha. The transparent case therefore keeps
        // colour bits, 0x00FF0000, so that it is still drawn through a sprite.
        uint32_t texel;    // 0: a plain quad of `color`
        Color color;
        Color background;
        uint32_t expected;
        int tolerance;
    };
    // Half of 255 is 127.5, which may round to 0x7F or 0x80, hence the tolerance of 1. A quarter
    // alpha on green gives 63.75, near 0x40. The last two cases mix nothing, so they must match
    // exactly. Alpha ends at FF throughout, since the backgrounds are opaque.
    const Case cases[] = {
        {"half red over blue", 0, {1, 0, 0, 0.5f}, {0, 0, 1, 1}, 0x800080FF, 1},
        {"half white texel over black", 0xFFFFFF80, Color::White(), Color::Black(), 0x808080FF, 1},
        {"tinted white texel", WhitePx, {1, 0.5f, 0, 1}, Color::Black(), 0xFF8000FF, 1},
        {"tint alpha on an opaque texel", GreenPx, {1, 1, 1, 0.25f}, Color::Black(), 0x004000FF, 1},
        {"transparent texel leaves the background", 0x00FF0000, Color::White(), {0, 0, 1, 1}, BluePx, 0},
        {"opaque texel replaces the background", GreenPx, Color::White(), {1, 0, 0, 1}, GreenPx, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto tex = Texture::Solid(2, 2, c.texel);
        auto sprite = Sprite::FromTexture(tex, {2, 2});
        // A word of 0 passes no sprite, which makes this a plain quad filled with its colour; the
        // texture made above then goes unused.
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
    f.list.Add(a);
    f.list.Add(b);
    f.Draw();
    // The red quad spans columns 45..54 and the green one 47..56, so column 46 is red alone while
    // column 50 lies under both and shows the later item.
    EXPECT_EQ(f.frame.Rgba(46, 50), RedPx);
    EXPECT_EQ(f.frame.Rgba(50, 50), GreenPx);
}

TEST(RenderSoftwareTest, QuarterTurnStandsAWideSpriteUp) {
    // Left half red, right half green, 4 x 2 texels.
    auto tex = Pixels(4, 2, {RedPx, RedPx, GreenPx, GreenPx, RedPx, RedPx, GreenPx, GreenPx});
    auto sprite = Sprite::FromTexture(tex, {4, 2});
    Fixture f;
    RenderItem q = Quad(sprite.get(), {50, 50}, {4, 2});
    q.rotation = 90;   // counter-clockwise: the left end goes down
    f.list.Add(q);
    f.Draw();
    // Now 2 wide (columns 49, 50) and 4 tall (rows 48..51).
    ExpectNear(f.frame.Rgba(49, 51), RedPx, 2, "bottom");
    // Row 50 is the first row below the middle, so it still belongs to the red half; rows 48 and
    // 49 are the green one. The tolerance of 2 leaves room for the rounding of turned sampling.
    ExpectNear(f.frame.Rgba(50, 50), RedPx, 2, "lower middle");
    ExpectNear(f.frame.Rgba(49, 48), GreenPx, 2, "top");
    // Columns 48 and 51 would be covered if the sprite were not turned, so background here shows
    // that the width really became 2. The two checks after these do the same for the height, one
    // row past each end.
    EXPECT_EQ(f.frame.Rgba(48, 50), BlackOpaquePx);
    EXPECT_EQ(f.frame.Rgba(51, 50), BlackOpaquePx);
    EXPECT_EQ(f.frame.Rgba(49, 47), BlackOpaquePx);
    EXPECT_EQ(f.frame.Rgba(49, 52), BlackOpaquePx);
}

TEST(RenderSoftwareTest, HalfTurnEqualsFlippingBothWays) {
    auto tex = Pixels(4, 2, {RedPx, GreenPx, BluePx, WhitePx, WhitePx, BluePx, GreenPx, RedPx});
    auto sprite = Sprite::FromTexture(tex, {4, 2});
    Fixture turned, flipped;
    RenderItem q = Quad(sprite.get(), {50, 50}, {4, 2});
    // A half turn sends (x, y) to (-x, -y) about the centre, just as both flips together do. The
    // negative angle also covers turning the other way.
    q.rotation = -180;
    turned.list.Add(q);
    turned.Draw();
    // The same item is used again, so the turn must be undone first; with it left in, the flips
    // would cancel it.
    q.rotation = 0;
    q.flipX = q.flipY = true;
    flipped.list.Add(q);
    flipped.Draw();
    // Whole frames are compared with no tolerance, so a half turn may not shift or soften a single
    // pixel.
    EXPECT_EQ(turned.frame.Words(), flipped.frame.Words());
}

TEST(RenderSoftwareTest, ScaledSpritesAreSampledSmoothly) {
    auto tex = Pixels(2, 1, {BlackOpaquePx, WhitePx});
    auto sprite = Sprite::FromTexture(tex, {2, 1});
    Fixture f;
    f.list.Add(Quad(sprite.get(), {50, 50}, {20, 10}));   // columns 40..59
    // The background is red so that any of it leaking into the ramp would raise red above green
    // and fail the grey check below.
    f.Draw({1, 0, 0, 1});
    // Column 40 has its centre 0.05 of a texel into the picture, before the first texel's own
    // centre at 0.5. The edge texel must hold its value out to the border there, and likewise at
    // column 59, not fade into the background.
    EXPECT_EQ(f.frame.Rgba(40, 50), BlackOpaquePx);
    EXPECT_EQ(f.frame.Rgba(59, 50), WhitePx);
    // Starts below any channel value, so the first column has nothing to fail against.
    int previous = -1;
    for (int x = 40; x < 60; ++x) {
        int red = Channel(f.frame.Rgba(x, 50), 24);
        EXPECT_GE(red, previous) << "column " << x;
        EXPECT_EQ(Channel(f.frame.Rgba(x, 50), 16), red) << "a grey ramp, column " << x;
        previous = red;
    }
    // Column 50 has its centre at texel position 1.05, which is 0.55 of the way between the two
    // texel centres. An even blend would give about 140; the wide bounds only rule out a hard step
    // from black to white.
    int middle = Channel(f.frame.Rgba(50, 50), 24);
    EXPECT_GT(middle, 60);
    EXPECT_LT(middle, 200);
}

TEST(RenderSoftwareTest, RegionPicksPartOfTheTexture) {
    // 4 x 4: left half red, right half green on the top two rows, blue below.
    auto tex = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->MutablePixels()[y * 4 + x] = y >= 2 ? BluePx : (x < 2 ? RedPx : GreenPx);
    // The region's y counts from the texture's top row, so {2, 0, 2, 2} is the green quarter. It
    // has red on its left and blue below, and the exact green expected further down means neither
    // may be sampled in.
    Sprite topRight(tex, {2, 0, 2, 2}, 1.0f);
    Fixture f;
    f.list.Add(Quad(&topRight, {50, 50}, topRight.Size()));
    f.Draw();
    EXPECT_EQ(f.frame.Rgba(49, 49), GreenPx);
    EXPECT_EQ(f.frame.Rgba(50, 50), GreenPx);
}

TEST(RenderSoftwareTest, ClipsAtTheFrameAndCullsWhatLiesOutside) {
    Fixture f;
    // It spans world x -5..5 and y 95..105, which leaves columns 0..4 and rows 0..4 in the frame.
    RenderItem edge = Quad(nullptr, {0, 100}, {10, 10});   // only its lower-right quarter is in the frame
    edge.color = {1, 0, 0, 1};
    RenderItem outside = Quad(nullptr, {-50, 50}, {10, 10});
    RenderItem invisible = Quad(nullptr, {50, 50}, {10, 10});
    // It lies in the middle of the view but has zero alpha, so it counts as culled just like the
    // item that is outside.
    invisible.color = {1, 1, 1, 0};
    f.list.Add(edge);
    f.list.Add(outside);
    f.list.Add(invisible);
    f.Draw();
    EXPECT_EQ(f.frame.Rgba(0, 0), RedPx);
    EXPECT_EQ(f.frame.Rgba(4, 4), RedPx);
    EXPECT_EQ(f.frame.Rgba(5, 5), BlackOpaquePx);
    // Only the clipped item counts as drawn; being partly outside does not make it culled.
    EXPECT_EQ(f.renderer.LastStats().drawn, 1u);
    EXPECT_EQ(f.renderer.LastStats().culled, 2u);
}

TEST(RenderSoftwareTest, ChangedTexturesAreReadAgainAndGoneOnesForgotten) {
    Fixture f;
    auto tex = Texture::Solid(2, 2, RedPx);
    auto sprite = Sprite::FromTexture(tex, {2, 2});
    f.list.Add(Quad(sprite.get(), {50, 50}, {2, 2}));
    f.Draw();
    EXPECT_EQ(f.frame.Rgba(50, 50), RedPx);
    tex->MutablePixels().assign(4, BluePx);
    // The renderer keeps its own entry for the texture after the first draw. Touch comes after the
    // pixels are written and before the next draw, which must then show blue instead of the kept
    // red.
    tex->Touch();
    f.Draw();
    EXPECT_EQ(f.frame.Rgba(50, 50), BluePx);

    EXPECT_EQ(f.renderer.CachedTextureCount(), 1u);
    // The list goes first because it holds a bare pointer to the sprite. The sprite shares
    // ownership of the texture, so both pointers must be let go before ReleaseUnused can find the
    // texture gone.
    f.list.Clear();
    sprite.reset();
    tex.reset();
    f.renderer.ReleaseUnused();
    EXPECT_EQ(f.renderer.CachedTextureCount(), 0u);
}

TEST(RenderSoftwareTest, FillSetsEveryWordOfAnyLength) {
    // Byte-repeating words take the byte fill, others the wide one; lengths around its 16-word step.
    for (uint32_t word : {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0x80402010u}) {
        for (size_t count : {0u, 1u, 15u, 16u, 17u, 33u, 480000u}) {
            // One extra word on each side of the filled part keeps a known value, so a fill that
            // starts early or runs on too far is caught, even with a count of 0.
            std::vector<uint32_t> words(count + 2, 0x12345678u);
            FrameBuffer::Fill(words.data() + 1, count, word);
            ASSERT_EQ(words.front(), 0x12345678u) << std::hex << word << " " << count;
            ASSERT_EQ(words.back(), 0x12345678u) << std::hex << word << " " << count;
            // An assertion that stops at the first wrong word, as a failed fill could otherwise
            // report 480000 of them.
            for (size_t i = 1; i <= count; ++i) ASSERT_EQ(words[i], word) << std::hex << word << " " << count << " " << i;
        }
    }
    // 21 words in rows of 7 is an awkward size for a step of 16, and the last pixels of each row
    // are checked like the others.
    FrameBuffer frame(7, 3);
    frame.Clear({0.2f, 0.4f, 0.6f, 1});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(frame.Row(y)[x], FrameBuffer::Pack({0.2f, 0.4f, 0.6f, 1}));
}

// The frame drawn the plain way: cleared to the background, every item in turn.
FrameBuffer DrawnItemByItem(const RenderList& list, Color background) {
    FrameBuffer frame(100, 100);
    frame.Clear(background);
    // Each item is handed over by itself, so the renderer never sees what lies above it and has
    // nothing to leave out. That makes this frame the reference for `Draw`.
    SoftwareRenderer renderer;
    for (const auto& item : list.Items()) renderer.DrawItem(frame, item, View);
    return frame;
}

TEST(RenderSoftwareTest, AnOpaqueCoverLeavesOutTheClearAndWhatLiesUnderIt) {
    auto opaque = Sprite::FromTexture(Texture::Solid(50, 50, 0x336699FF), {100, 100});
    // The second texel has the same colour but zero alpha, so only its alpha tells that the cover
    // has a hole.
    auto holed = Sprite::FromTexture(Pixels(2, 1, {0x336699FF, 0x33669900}), {100, 100});
    auto spot = Sprite::FromTexture(Texture::Solid(4, 4, 0xFF000080), {10, 10});
    struct Case {
        const char* name;
        const Sprite* cover;
        Vec2 size;
        float rotation, alpha;
        size_t hidden;   // items the cover hides (not drawn)
    };
    // A cover hides the items below only if it is opaque and reaches all of the view. At 130 x 120
    // it spans -15..115 by -10..110 and does; turned by 10 degrees, the same 100 x 100 square
    // leaves the view's corners open.
    const Case cases[] = {
        {"opaque picture, stretched", opaque.get(), {100, 100}, 0, 1, 2},
        {"opaque picture, larger than the view", opaque.get(), {130, 120}, 0, 1, 2},
        {"a half turn still covers", opaque.get(), {100, 100}, 180, 1, 2},
        {"plain opaque quad", nullptr, {100, 100}, 0, 1, 2},
        {"a picture with a hole", holed.get(), {100, 100}, 0, 1, 0},
        {"not quite the whole view", opaque.get(), {99, 100}, 0, 1, 0},
        {"turned a little", opaque.get(), {100, 100}, 10, 1, 0},
        {"see-through tint", opaque.get(), {100, 100}, 0, 0.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        RenderItem under = Quad(spot.get(), {30, 30}, {10, 10});
        f.list.Add(under);
        f.list.Add(Quad(nullptr, {60, 60}, {20, 20}));
        RenderItem cover = Quad(c.cover, {50, 50}, c.size);
        cover.rotation = c.rotation;
        // The tint darkens green but leaves the cover opaque while its alpha is 1, so a tint alone
        // must not stop it from hiding items.
        cover.color = {1, 0.5f, 1, c.alpha};
        f.list.Add(cover);
        f.list.Add(Quad(spot.get(), {50, 50}, {10, 10}));   // over the cover
        // Whatever the frame held before must not show.
        f.frame.Clear({0, 1, 0, 1});
        f.Draw({0.1f, 0.2f, 0.3f, 1});
        FrameBuffer expected = DrawnItemByItem(f.list, {0.1f, 0.2f, 0.3f, 1});
        EXPECT_EQ(f.frame.Words(), expected.Words());
        // For covers that hide nothing this asks for 0 or more and passes by itself; there the
        // comparison of the frames does the work.
        EXPECT_GE(f.renderer.LastStats().culled, c.hidden);
        if (c.hidden) {
            // The two left are the cover and the spot added after it.
            EXPECT_EQ(f.renderer.LastStats().drawn, 2u);
        }
    }
}

TEST(RenderSoftwareTest, ARenderListWithAViewLeavesOutWhatCannotShowInIt) {
    auto sprite = Sprite::FromTexture(Texture::Solid(4, 4, 0xFFFFFFFF), {10, 10});
    struct Case {
        const char* name;
        Vec2 center, size;
        float rotation, alpha;
        bool kept;
    };
    // An upright item reaches 5 from its centre: 105 - 5 just touches the top at 100 and is kept,
    // while 106 - 5 lies beyond the right edge. Turned by 45 degrees it reaches about 7.07, so
    // from -6.5 its corner gets to 0.57, but from -8 only to -0.93. A negative size still covers
    // an area, a zero one does not.
    const Case cases[] = {
        {"inside", {50, 50}, {10, 10}, 0, 1, true},
        {"across the left edge", {-4, 50}, {10, 10}, 0, 1, true},
        {"touching the top from above", {50, 105}, {10, 10}, 0, 1, true},
        {"beyond the right edge", {106, 50}, {10, 10}, 0, 1, false},
        {"below the view", {50, -6}, {10, 10}, 0, 1, false},
        {"turned so its corner reaches in", {-6.5f, 50}, {10, 10}, 45, 1, true},
        {"turned, still outside", {-8, 50}, {10, 10}, 45, 1, false},
        {"fully transparent", {50, 50}, {10, 10}, 0, 0, false},
        {"of no size", {50, 50}, {0, 10}, 0, 1, false},
        {"mirrored by a negative size", {50, 50}, {-10, 10}, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderList culled, all;
        // The view must be set before anything is added, because Add is where an item is kept or
        // counted as culled. The second list has no view and keeps everything.
        culled.SetView(View);
        for (RenderList* l : {&culled, &all}) {
            RenderItem q = Quad(sprite.get(), c.center, c.size);
            q.rotation = c.rotation;
            q.color.a = c.alpha;
            l->Add(q);
        }
        EXPECT_EQ(culled.Items().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(culled.Culled(), c.kept ? 0u : 1u);
        // Leaving an item out never changes the picture.
        FrameBuffer a(100, 100), b(100, 100);
        SoftwareRenderer r;
        r.Draw(a, culled, View, Color::Black());
        r.Draw(b, all, View, Color::Black());
        EXPECT_EQ(a.Words(), b.Words());
    }
    RenderList list;
    list.SetView(View);
    list.Add(Quad(sprite.get(), {500, 50}, {10, 10}));
    list.Clear();
    // This quad spans x 495..505, well outside `View`, so it would be dropped if the view were
    // still set.
    list.Add(Quad(sprite.get(), {500, 50}, {10, 10}));   // Clear forgets the view
    EXPECT_EQ(list.Items().size(), 1u);
}

namespace {

// A picture of opaque stretches, clear gaps and soft texels along its rows.
std::shared_ptr<Texture> Patchy(int w, int h, uint32_t rgb, int seed) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pattern repeats every 40 texels, moves by 3 from row to row and by 11 for each
            // seed, so the edges of opaque stretches fall in different columns on each row.
            const int k = (x + y * 3 + seed * 11) % 40;
            // Of every 40 texels 22 are opaque, 8 are clear and the last 10 run from alpha 180 (30
            // * 6) to 234 (39 * 6).
            const uint32_t a = k < 22 ? 255 : (k < 30 ? 0 : static_cast<uint32_t>(k * 6));
            t->MutablePixels()[static_cast<size_t>(y) * w + x] = rgb << 8 | a;
        }
    return t;
}

} // namespace

// Leaving out what opaque items above hide changes no pixel: a pile of upright
// items (tinted, half transparent, mirrored, turned, plain) drawn both ways.
TEST(RenderSoftwareTest, LeavingOutHiddenRowsChangesNoPixel) {
    std::vector<std::shared_ptr<Sprite>> sprites;
    // Even for i = 5 the colour is 0xCF9580, so it stays within 24 bits and leaves the low byte
    // free for alpha.
    for (int i = 0; i < 6; ++i)
        sprites.push_back(Sprite::FromTexture(Patchy(20 + i * 9, 14 + i * 7, 0x204080u + 0x231100u * i, i), {1, 1}));
    RenderList list;
    for (int i = 0; i < 40; ++i) {
        const auto& sprite = sprites[i % sprites.size()];
        const Rect r = sprite->Region();
        // The steps 37 and 53 share no factor with 100, so the 40 centres are all different and
        // the items overlap in many ways. Items 8, 17, 26 and 35 are plain quads, but still of a
        // picture's size.
        RenderItem q = Quad(i % 9 == 8 ? nullptr : sprite.get(), {static_cast<float>((i * 37) % 100), static_cast<float>((i * 53) % 100)},
                            {r.width, r.height});
        if (i % 5 == 1) q.color = {1, 0.5f, 0.7f, 1};
        // Comes after the tint, which sets alpha back to 1. Item 31 meets both conditions and the
        // turn as well: it ends up tinted, at 0.6 alpha and rotated by 20 degrees.
        if (i % 7 == 3) q.color.a = 0.6f;
        if (i % 6 == 2) q.flipY = true;
        if (i % 11 == 4) q.flipX = true;
        if (i % 13 == 5) q.rotation = 20;
        list.Add(q);
    }
    FrameBuffer skipping(100, 100), drawing(100, 100);
    SoftwareRenderer a, b;
    // Skipping is on unless switched off, so `a` leaves out hidden parts while `b` draws every
    // item in full.
    b.SetSkipHidden(false);
    a.Draw(skipping, list, View, Color::Black());
    b.Draw(drawing, list, View, Color::Black());
    EXPECT_EQ(skipping.Words(), drawing.Words());
}

// Many opaque items side by side over the same rows hide several stretches
// of each row under them: more than are kept a row, some touching, some
// overlapping, at different widths, with soft and half transparent items in
// between. Leaving those out changes no pixel.
TEST(RenderSoftwareTest, LeavingOutSeveralHiddenStretchesOfARowChangesNoPixel) {
    auto wide = Sprite::FromTexture(Patchy(100, 60, 0x30A050u, 2), {1, 1});
    auto under = Sprite::FromTexture(Patchy(90, 30, 0xC06020u, 5), {1, 1});
    // Opaque posts 40 high, of every width up to 50, each drawn at its picture's size.
    std::vector<std::shared_ptr<Sprite>> posts;
    // The post of width w is at index w - 1, and all share one opaque colour.
    for (int w = 1; w <= 50; ++w) posts.push_back(Sprite::FromTexture(Texture::Solid(w, 40, 0x2040C0FFu), {1, 1}));
    auto soft = Sprite::FromTexture(Patchy(12, 50, 0xE0E0E0u, 7), {1, 1});
    struct Layout {
        const char* name;
        std::vector<std::pair<float, float>> posts;   // centre x and width of each opaque post
    };
    std::vector<Layout> layouts = {
        {"two apart", {{15, 6}, {60, 6}}},
        {"as many as are kept", {{10, 6}, {30, 6}, {50, 6}, {70, 6}}},
        {"more than are kept, the narrow ones first", {{5, 2}, {20, 4}, {35, 6}, {50, 8}, {65, 10}, {85, 12}}},
        {"more than are kept, the wide ones first", {{10, 14}, {30, 10}, {50, 6}, {65, 4}, {80, 2}, {92, 3}}},
        {"touching and overlapping", {{10, 6}, {16, 6}, {40, 6}, {44, 6}, {70, 6}, {71, 6}, {90, 6}}},
        {"one across the others", {{20, 6}, {40, 6}, {60, 6}, {40, 50}, {80, 6}}},
    };
    // And rows of posts at places and widths drawn by lot.
    std::mt19937 lot(7);
    for (int n = 0; n < 60; ++n) {
        Layout l{"by lot", {}};
        // Each layout gets 5 to 12 posts, always more than the four of the case named as many as
        // are kept, with centres from 3 to 96 and widths from 1 to 14.
        for (int k = 0, count = 5 + static_cast<int>(lot() % 8); k < count; ++k)
            l.posts.push_back({static_cast<float>(3 + lot() % 94), static_cast<float>(1 + lot() % 14)});
        layouts.push_back(l);
    }
    for (const Layout& layout : layouts) {
        RenderList list;
        list.Add(Quad(wide.get(), {50, 50}, {100, 60}));
        list.Add(Quad(under.get(), {48, 45}, {90, 30}));
        for (size_t k = 0; k < layout.posts.size(); ++k) {
            // An odd width moves the centre by half a pixel so that both edges fall between
            // pixels: width 6 at 20 spans 17..23, width 5 spans 18..23. Every second post has its
            // centre at y 49 instead of 50, one row lower.
            const auto [x, width] = layout.posts[k];
            // Posts of whole pixels, some a row lower than the others.
            list.Add(Quad(posts[static_cast<size_t>(width) - 1].get(), {x + (static_cast<int>(width) % 2) * 0.5f, 50.0f - static_cast<float>(k % 2)},
                          {width, 40}));
            // Added between posts, it lies over the first two and under the later ones, so it is
            // both a layer that shows what is below and one that gets hidden.
            if (k == 1) {
                RenderItem half = Quad(soft.get(), {x + 3, 50}, {12, 50});
                half.color.a = 0.5f;
                list.Add(half);
            }
            if (k == 2) list.Add(Quad(soft.get(), {x - 4, 52}, {12, 50}));
        }
        FrameBuffer skipping(100, 100), drawing(100, 100);
        SoftwareRenderer a, b;
        b.SetSkipHidden(false);
        a.Draw(skipping, list, View, Color{0.1f, 0.2f, 0.3f, 1});
        b.Draw(drawing, list, View, Color{0.1f, 0.2f, 0.3f, 1});
        // The loop takes each layout by reference, so its address gives its place in the vector;
        // with a copy this subtraction would mean nothing.
        const auto number = &layout - layouts.data();
        EXPECT_EQ(skipping.Words(), drawing.Words()) << layout.name << " (layout " << number << ")";
        // In the six named layouts no soft picture reaches the middle of the first post. One is
        // crossed there by a wider post, but of the same colour. Among those drawn by lot a soft
        // one may lie over it, so the check is left out.
        if (number < 6) {
            EXPECT_EQ(skipping.Rgba(static_cast<int>(layout.posts[0].first), 50), 0x2040C0FFu) << layout.name;
        }
    }
}

// Opaque stretches of one colour are filled, others copied: rows of one
// colour, of one colour beside a ramp, and of stretches too short to fill,
// drawn whole and with parts hidden by posts above, show every texel.
TEST(RenderSoftwareTest, OpaqueRowsOfOneColourShowEveryTexel) {
    constexpr int W = 60, H = 6;
    auto picture = std::make_shared<Texture>(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t rgb = 0x336699u;
            // From x = 25 to 59 red runs from 100 to 236, so it fits its byte and no two
            // neighbours are alike.
            if (y == 1 && x >= 25) rgb = static_cast<uint32_t>(x * 4) << 16 | 0x8040u;   // one colour, then a ramp
            // A single red texel every seventh column leaves runs of at most six in the base
            // colour.
            if (y == 2 && x % 7 == 3) rgb = 0xFF0000u;                                     // short stretches
            if (y == 3) rgb = static_cast<uint32_t>(x) << 8;                               // a ramp
            if (y == 4 && x >= 30) rgb = 0x00FF00u;                                        // two colours
            picture->MutablePixels()[static_cast<size_t>(y) * W + x] = rgb << 8 | 255;
        }
    auto sprite = Sprite::FromTexture(picture, {1, 1});
    auto post = Sprite::FromTexture(Texture::Solid(4, H, WhitePx), {1, 1});
    for (bool posts : {false, true}) {
        RenderList list;
        list.Add(Quad(sprite.get(), {40, 50}, {W, H}));   // columns 10..69, rows 47..52
        // The posts cover picture columns 2..5, 21..24, 40..43 and 49..52. The second ends right
        // where the ramp of row 1 begins, so the stretch after it starts at the change from one
        // colour to many.
        if (posts)
            for (float x : {14.0f, 33.0f, 52.0f, 61.0f}) list.Add(Quad(post.get(), {x, 50}, {4, H}));
        FrameBuffer frame(100, 100);
        SoftwareRenderer r;
        r.Draw(frame, list, View, Color::Black());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int fx = 10 + x, fy = 47 + y;
                bool underPost = false;
                // A post 4 wide at centre p covers columns p - 2 to p + 1, over the full height of
                // the picture.
                for (int p : {14, 33, 52, 61}) underPost = underPost || (posts && fx >= p - 2 && fx < p + 2);
                const uint32_t want = underPost ? WhitePx : picture->MutablePixels()[static_cast<size_t>(y) * W + x];
                ASSERT_EQ(frame.Rgba(fx, fy), want) << "texel " << x << ", " << y << (posts ? " with posts" : "");
            }
    }
}

// Soft texels of every alpha over opaque pixels of many colours: each channel
// is the texel's premultiplied one plus the pixel's times (255 - alpha) / 255,
// rounded to the nearest, and a clear texel leaves its pixel as it was.
TEST(RenderSoftwareTest, SoftTexelsBlendWithExactRounding) {
    constexpr int W = 256, H = 4;
    auto under = std::make_shared<Texture>(W, H), over = std::make_shared<Texture>(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t at = static_cast<size_t>(y) * W + x;
            under->MutablePixels()[at] = static_cast<uint32_t>((x * 7 + y * 64) % 256) << 24 |
                                         static_cast<uint32_t>(255 - x) << 16 | static_cast<uint32_t>((x * 13) % 256) << 8 | 255;
            // As x runs through 256 values, every row holds each alpha once. The shift of 61 a row
            // pairs the same alpha with other colours.
            const uint32_t alpha = static_cast<uint32_t>((x + y * 61) % 256);
            over->MutablePixels()[at] = static_cast<uint32_t>((x * 5 + y) % 256) << 24 | static_cast<uint32_t>(x) << 16 |
                                        static_cast<uint32_t>((255 - x + y * 30) % 256) << 8 | alpha;
        }
    auto underSprite = Sprite::FromTexture(under, {1, 1}), overSprite = Sprite::FromTexture(over, {1, 1});
    // The view is as large as the frame in pixels, so texel x of either picture lands on column x
    // and no sampling between texels blurs the result.
    const Rect view{0, 0, W, H};
    RenderList list;
    list.Add(Quad(underSprite.get(), {W / 2.0f, H / 2.0f}, {W, H}));
    FrameBuffer below(W, H), frame(W, H);
    SoftwareRenderer r;
    // Drawn before the soft picture joins the list, so this frame holds the exact pixels that
    // picture is blended over in the next draw.
    r.Draw(below, list, view, Color::Black());
    list.Add(Quad(overSprite.get(), {W / 2.0f, H / 2.0f}, {W, H}));
    r.Draw(frame, list, view, Color::Black());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t texel = over->MutablePixels()[static_cast<size_t>(y) * W + x], a = texel & 255;
            const uint32_t d = below.Row(y)[x];
            uint32_t want = 0;
            for (int shift : {24, 16, 8, 0}) {
                // Premultiplied 0xAARRGGBB: the texel's channel at `shift` is RGBA's at shift + 8.
                const uint32_t s = shift == 24 ? a : ((texel >> (shift + 8) & 255) * a + 127) / 255;
                const uint32_t dc = d >> shift & 255;
                // As 255 is odd, the quotient never falls halfway between two whole numbers, so
                // the nearest one is clear. For the alpha channel over an opaque pixel the sum is
                // a + (255 - a), and the frame stays opaque.
                const uint32_t c = a == 0 ? dc : s + static_cast<uint32_t>(std::lround(dc * (255.0 - a) / 255.0));
                // The texel's part is at most a and the pixel's at most 255 - a, so the sum fits
                // in its byte and cannot carry into the next channel.
                want |= c << shift;
            }
            ASSERT_EQ(frame.Row(y)[x], want) << "at " << x << ", " << y << " alpha " << a;
        }
}

// A frame can draw into words kept elsewhere, rows apart by more than its width.
TEST(RenderSoftwareTest, AWrappedFrameDrawsTheSamePixelsIntoOutsideWords) {
    RenderList list;
    auto sprite = Sprite::FromTexture(Patchy(30, 20, 0x4080C0u, 1), {1, 1});
    for (int i = 0; i < 8; ++i) list.Add(Quad(sprite.get(), {10.0f + i * 11, 15.0f + i * 9}, {30, 20}));
    FrameBuffer own(100, 100);
    SoftwareRenderer r1, r2;
    r1.Draw(own, list, View, Color{0.2f, 0.3f, 0.4f, 1});
    // Each row takes 130 words, of which the frame may write the first 100; the known value in the
    // rest shows any write past a row's end.
    std::vector<uint32_t> outside(130 * 100, 0x12345678u);
    FrameBuffer wrapped;
    // The frame draws straight into the vector's memory, so the vector must neither go away nor
    // grow while the frame is in use.
    wrapped.Wrap(outside.data(), 100, 100, 130);
    r2.Draw(wrapped, list, View, Color{0.2f, 0.3f, 0.4f, 1});
    for (int y = 0; y < 100; ++y) {
        ASSERT_EQ(std::vector<uint32_t>(own.Row(y), own.Row(y) + 100),
                  std::vector<uint32_t>(outside.data() + y * 130, outside.data() + y * 130 + 100)) << "row " << y;
        // Looks at the first word after the row's last pixel; row 2 starts at 260, so there it is
        // word 360.
        EXPECT_EQ(outside[y * 130 + 100], 0x12345678u);   // the words beyond each row stay as they were
    }
    // The bytes are equal only if the wrapped frame leaves out the 30 words between its rows.
    EXPECT_EQ(wrapped.RgbaBytes(), own.RgbaBytes());
    // Rows 99 words apart would overlap at a width of 100, so this is refused.
    EXPECT_THROW(wrapped.Wrap(outside.data(), 100, 100, 99), std::invalid_argument);
}

// With a picture scale of 2, a picture that can be drawn again is drawn from
// its copy twice as large once that is made, at whole texels; others as they are.
TEST(RenderSoftwareTest, APictureScaleDrawsRedrawablePicturesFromLargerCopies) {
    auto picture = Texture::Solid(10, 10, RedPx);
    // The redrawn copy is blue while the picture itself is red, so the colour on screen tells
    // which of the two was used.
    picture->SetRedraw([](int w, int h) { return Texture::Solid(w, h, BluePx); });
    auto sprite = Sprite::FromTexture(picture, {1, 1});
    RenderList list;
    list.Add(Quad(sprite.get(), {50, 50}, {10, 10}));
    // 200 pixels for the 100 units of `View` make two pixels a unit, the same as the picture
    // scale, so a copy twice as large lands texel on pixel.
    FrameBuffer frame(200, 200);
    SoftwareRenderer renderer;
    renderer.SetPictureScale(2);
    // The i == 0 part forces a first draw, since before it no redraw has been asked for and the
    // count could already be 0. After that it waits in steps of 5 ms, giving up after 200 rounds,
    // about a second.
    for (int i = 0; i < 200 && (i == 0 || renderer.PendingRedraws() > 0); ++i) {
        renderer.Draw(frame, list, View, Color::Black());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(renderer.PendingRedraws(), 0u);
    // The last draw in the loop may have come before the copy was ready, so one more is needed to
    // be sure of using it.
    renderer.Draw(frame, list, View, Color::Black());
    EXPECT_EQ(frame.Rgba(100, 100), BluePx);
    // The quad spans world 45..55, which is pixels 90..109 here; 91 is just inside its corner and
    // 89 just outside.
    EXPECT_EQ(frame.Rgba(91, 91), BluePx);
    EXPECT_EQ(frame.Rgba(89, 89), BlackOpaquePx);
    // Back at a scale of 1 the picture's own red texels must be drawn again, although the larger
    // copy was made.
    renderer.SetPictureScale(1);
    renderer.Draw(frame, list, View, Color::Black());
    EXPECT_EQ(frame.Rgba(100, 100), RedPx);
}
