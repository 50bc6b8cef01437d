// The render module: which drawables reach the frame, in which order, and screenshots.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderModule.h"
#include "Engine/Render/SoftwareBackend.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Support/RenderPngRead.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Engine;

namespace {

constexpr uint32_t Red = 0xFF0000FF, Green = 0x00FF00FF, Blue = 0x0000FFFF;

// A scene with a camera at (0, 0) and a render module with the headless backend.
struct RenderWorld {
    Runtime runtime;
    RenderModule* render = nullptr;
    std::shared_ptr<Sprite> white = Sprite::FromTexture(Texture::Solid(8, 8, 0xFFFFFFFF), {1, 1});

    RenderWorld() {
        Log::SetStderrLevel(LogLevel::Warning);
        render = &runtime.AddModule<RenderModule>(std::make_unique<SoftwareBackend>());
    }

    void Build(const std::function<void(Scene&)>& more) {
        runtime.GetScene().Load([&](Scene& s) {
            s.CreateObject("Camera").AddComponent<Camera>().SetBackground({0, 0, 0, 1});
            more(s);
        });
    }
    // A square of `size` world units in a plain colour.
    SpriteRenderer& Square(Scene& s, const char* name, Vec3 at, float size, Color c) {
        auto& o = s.CreateObject(name);
        o.SetLocalPosition(at);
        o.SetLocalScale({size, size, 1});
        auto& r = o.AddComponent<SpriteRenderer>(white);
        r.SetColor(c);
        return r;
    }
    const FrameBuffer& Frame() { return render->Backend().Frame(); }
    // The frame pixel at a world point.
    uint32_t At(Vec2 world) {
        Vec2 px = Camera::Main()->WorldToScreen(world);
        return Frame().Rgba(static_cast<int>(px.x), static_cast<int>(px.y));
    }
};

// A row of 101 small blue quads one unit apart along y = 0, from x = -50 to 50.
class Spread : public Cloneable<Spread, Drawable> {
public:
    Rect WorldBounds() const override { return {-100, -100, 200, 200}; }
    void Collect(RenderList& list) const override {
        for (int i = -50; i <= 50; ++i) {
            RenderItem item;
            item.center = {i * 1.0f, 0};
            item.size = {0.5f, 0.5f};
            item.color = {0, 0, 1, 1};
            list.Add(item);
        }
    }
};

class Thrower : public Cloneable<Thrower, Drawable> {
public:
    Rect WorldBounds() const override { return {-1, -1, 2, 2}; }
    void Collect(RenderList&) const override { throw std::runtime_error("broken drawable"); }
};

} // namespace

TEST(RenderModuleTest, DrawsWhatTheCameraSeesCentredOnIt) {
    RenderWorld w;
    w.Build([&](Scene& s) { w.Square(s, "box", {1, 2, 0}, 1, {1, 0, 0, 1}); });
    w.runtime.Frame(1.0f / 60);
    EXPECT_EQ(w.Frame().Width(), 600);
    EXPECT_EQ(w.Frame().Height(), 800);
    // 62.5 frame pixels a unit: the box spans x 0.5..1.5, y 1.5..2.5 around the view's centre (300, 400).
    EXPECT_EQ(w.Frame().Rgba(300 + 63, 400 - 125), Red);
    EXPECT_EQ(w.Frame().Rgba(300 + 30, 400 - 125), 0x000000FFu);
    EXPECT_EQ(w.Frame().Rgba(300 + 63, 400 - 90), 0x000000FFu);

    // Moving the camera moves the picture.
    w.runtime.GetScene().FindObject("Camera")->SetLocalPosition({1, 2, 0});
    w.runtime.Frame(1.0f / 60);
    EXPECT_EQ(w.Frame().Rgba(300, 400), Red);
}

TEST(RenderModuleTest, SortsByLayerThenOrderThenDepthThenAddition) {
    struct Case {
        const char* name;
        int layerA, orderA;
        float zA;
        int layerB, orderB;
        float zB;
        uint32_t top;   // colour where both overlap: A red, B green
    };
    const Case cases[] = {
        {"higher layer wins", 1, 0, 0, 0, 9, -5, Red},
        {"higher order wins", 0, 2, 5, 0, 1, -5, Red},
        {"nearer (smaller z) wins", 0, 0, 1, 0, 0, 2, Red},
        {"further loses", 0, 0, 3, 0, 0, 2, Green},
        {"a tie goes to the later one", 0, 0, 0, 0, 0, 0, Green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderWorld w;
        w.Build([&](Scene& s) {
            auto& a = w.Square(s, "A", {0, 0, c.zA}, 2, {1, 0, 0, 1});
            a.SetSortingLayer(c.layerA);
            a.SetSortingOrder(c.orderA);
            auto& b = w.Square(s, "B", {0, 0, c.zB}, 2, {0, 1, 0, 1});
            b.SetSortingLayer(c.layerB);
            b.SetSortingOrder(c.orderB);
        });
        w.runtime.Frame(1.0f / 60);
        EXPECT_EQ(w.At({0, 0}), c.top);
    }
}

TEST(RenderModuleTest, LeavesOutWhatIsHiddenDisabledInvisibleOrOutOfView) {
    RenderWorld w;
    w.Build([&](Scene& s) {
        w.Square(s, "shown", {-3, 0, 0}, 1, {0, 0, 1, 1});
        w.Square(s, "hidden", {-1, 0, 0}, 1, {1, 0, 0, 1}).Object().SetActive(false);
        w.Square(s, "disabled", {0, 0, 0}, 1, {1, 0, 0, 1}).SetEnabled(false);
        w.Square(s, "invisible", {1, 0, 0}, 1, {1, 0, 0, 1}).SetVisible(false);
        w.Square(s, "above the view", {0, 7.5f, 0}, 1, {1, 0, 0, 1});
        w.Square(s, "beside the view", {5.6f, 0, 0}, 1, {1, 0, 0, 1});
        w.Square(s, "half in view", {4.8f, -2, 0}, 1, {0, 1, 0, 1});
    });
    w.runtime.Frame(1.0f / 60);
    const auto& stats = w.render->LastStats();
    EXPECT_EQ(stats.drawables, 4u);   // shown, above, beside, half in view
    EXPECT_EQ(stats.culled, 2u);
    EXPECT_EQ(stats.quads, 2u);
    EXPECT_EQ(w.At({-3, 0}), Blue);
    EXPECT_EQ(w.At({-1, 0}), 0x000000FFu);
    EXPECT_EQ(w.At({0, 0}), 0x000000FFu);
    EXPECT_EQ(w.At({1, 0}), 0x000000FFu);
    EXPECT_EQ(w.Frame().Rgba(599, 400 + 125), Green);
}

TEST(RenderModuleTest, ABrokenDrawableIsLoggedAndTheRestStillDrawn) {
    RenderWorld w;
    LogCapture log;
    w.Build([&](Scene& s) {
        s.CreateObject("broken").AddComponent<Thrower>();
        w.Square(s, "box", {0, 0, 0}, 1, {1, 0, 0, 1});
    });
    w.runtime.Frame(1.0f / 60);
    // A headless frame is drawn when its picture is asked for; that is when the error shows.
    EXPECT_EQ(w.At({0, 0}), Red);
    EXPECT_TRUE(log.Contains("broken drawable", LogLevel::Error));
}

TEST(RenderModuleTest, WithoutACameraTheFrameIsBlack) {
    RenderWorld w;
    w.runtime.GetScene().Load([&](Scene& s) { w.Square(s, "box", {0, 0, 0}, 20, {1, 0, 0, 1}); });
    w.runtime.Frame(1.0f / 60);
    EXPECT_EQ(w.Frame().Rgba(300, 400), 0x000000FFu);
    EXPECT_EQ(w.render->LastStats().quads, 0u);
}

TEST(RenderModuleTest, ASpriteTurnsAndMirrorsAboutItsPivot) {
    // A 2 x 1 sprite whose pivot is its lower-left corner, on an object at (1, 1).
    auto corner = std::make_shared<Sprite>(Texture::Solid(16, 8, 0xFFFFFFFF), Rect{0, 0, 16, 8}, 8.0f, Vec2{0, 0});
    struct Case {
        const char* name;
        float rotation;
        Vec2 scale;
        Rect bounds;   // where the sprite lies; the pivot corner stays at (1, 1)
    };
    const Case cases[] = {
        {"upright", 0, {1, 1}, {1, 1, 2, 1}},
        {"a quarter turn", 90, {1, 1}, {0, 1, 1, 2}},
        {"a half turn", 180, {1, 1}, {-1, 0, 2, 1}},
        {"mirrored in x", 0, {-1, 1}, {-1, 1, 2, 1}},
        {"mirrored in y", 0, {1, -1}, {1, 0, 2, 1}},
        {"mirrored in x and a quarter turn", 90, {-1, 1}, {0, -1, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderWorld w;
        SpriteRenderer* r = nullptr;
        w.Build([&](Scene& s) {
            auto& o = s.CreateObject("corner");
            o.SetLocalPosition({1, 1, 0});
            o.SetLocalRotation(c.rotation);
            o.SetLocalScale({c.scale.x, c.scale.y, 1});
            r = &o.AddComponent<SpriteRenderer>(corner);
            r->SetColor({1, 0, 0, 1});
        });
        w.runtime.Frame(1.0f / 60);
        Rect b = r->WorldBounds();
        EXPECT_NEAR(b.x, c.bounds.x, 1e-4f);
        EXPECT_NEAR(b.y, c.bounds.y, 1e-4f);
        EXPECT_NEAR(b.width, c.bounds.width, 1e-4f);
        EXPECT_NEAR(b.height, c.bounds.height, 1e-4f);
        // Drawn where the bounds say, a little inside each edge, and nothing just outside.
        const float in = 0.1f, out = 0.1f;
        EXPECT_EQ(w.At({b.Left() + in, b.Bottom() + in}), Red);
        EXPECT_EQ(w.At({b.Right() - in, b.Top() - in}), Red);
        EXPECT_EQ(w.At({b.Left() - out, b.Bottom() + in}), 0x000000FFu);
        EXPECT_EQ(w.At({b.Right() + out, b.Top() - in}), 0x000000FFu);
        EXPECT_EQ(w.At({b.Left() + in, b.Top() + out}), 0x000000FFu);
    }
}

TEST(RenderModuleTest, ScreenshotWritesTheFrameAsPng) {
    Testing::TempDir dir;
    RenderWorld w;
    w.Build([&](Scene& s) {
        w.Square(s, "box", {0, 0, 0}, 1, {1, 0, 0, 1});
        w.Square(s, "veil", {2, 0, 0}, 1, {0, 1, 0, 0.5f});
    });
    std::string error;
    EXPECT_FALSE(w.runtime.Screenshot(dir / "early.png", error));
    EXPECT_EQ(error, "no frame has been drawn yet");

    w.runtime.Frame(1.0f / 60);
    ASSERT_TRUE(w.runtime.Screenshot(dir / "shot.png", error)) << error;
    auto png = MediaTest::ReadPng(dir / "shot.png");
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(png.width, 600);
    EXPECT_EQ(png.height, 800);
    EXPECT_EQ(png.At(300, 400), Red);
    EXPECT_EQ(png.At(10, 10), 0x000000FFu);
    EXPECT_EQ(png.At(300 + 125, 400), 0x008000FFu);   // half green over black
    for (int y = 0; y < 800; y += 37)
        for (int x = 0; x < 600; x += 41) ASSERT_EQ(png.At(x, y), w.Frame().Rgba(x, y)) << x << "," << y;

    EXPECT_FALSE(w.runtime.Screenshot(dir / "no such folder" / "shot.png", error));
    EXPECT_NE(error.find("no such folder/shot.png"), std::string::npos) << error;
}

TEST(RenderModuleTest, HeadlessFramesAreDrawnOnlyWhenTheirPictureIsAskedFor) {
    Testing::TempDir dir;
    RenderWorld w;
    SpriteRenderer* box = nullptr;
    w.Build([&](Scene& s) { box = &w.Square(s, "box", {-2, 0, 0}, 1, {1, 0, 0, 1}); });
    for (int i = 0; i < 10; ++i) w.runtime.Frame(1.0f / 60);
    EXPECT_EQ(w.render->FramesRendered(), 10u);
    EXPECT_EQ(w.render->FramesDrawn(), 0u);

    // The box moves after the last frame was drawn; a screenshot asked for
    // then shows the frame just run, never the older picture.
    EXPECT_EQ(w.At({-2, 0}), Red);
    EXPECT_EQ(w.render->FramesDrawn(), 1u);
    box->Object().SetLocalPosition({2, 0, 0});
    w.runtime.Frame(1.0f / 60);
    w.runtime.Frame(1.0f / 60);
    EXPECT_EQ(w.render->FramesDrawn(), 1u);
    std::string error;
    ASSERT_TRUE(w.runtime.Screenshot(dir / "moved.png", error)) << error;
    EXPECT_EQ(w.render->FramesDrawn(), 2u);
    auto png = MediaTest::ReadPng(dir / "moved.png");
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(png.At(300 + 125, 400), Red);
    EXPECT_EQ(png.At(300 - 125, 400), 0x000000FFu);
    // Asking again without a new frame draws nothing more.
    ASSERT_TRUE(w.runtime.Screenshot(dir / "again.png", error)) << error;
    EXPECT_EQ(w.render->LastStats().quads, 1u);
    EXPECT_EQ(w.render->FramesDrawn(), 2u);
}

TEST(RenderModuleTest, QuadsOutsideTheViewAreCulledBeforeSorting) {
    RenderWorld w;
    w.Build([&](Scene& s) {
        // One drawable whose bounds reach into the view, adding quads in and out of it.
        auto& o = s.CreateObject("spread");
        o.AddComponent<Spread>();
    });
    w.runtime.Frame(1.0f / 60);
    const auto& stats = w.render->LastStats();
    EXPECT_EQ(stats.quads, 11u);   // x from -5 to 5 in a view 9.6 wide (the outer ones half in)
    EXPECT_EQ(w.render->LastList().Culled(), 90u);
    EXPECT_EQ(w.At({0, 0}), Blue);
    EXPECT_EQ(w.At({4.78f, 0}), Blue);   // the quad at x = 5, half in view
}
