// The window's accelerated drawing under Xvfb (GL in software there): the
// window's frame against the headless frame of the same scene, a large window
// as sharp as a small one, and the fall-back to software drawing when the
// accelerated renderer fails. The tests below run in a child of this test
// program started under xvfb-run (skipped when it is missing); run directly
// they are skipped unless SKYRUNG_XVFB_CHILD is set.
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderModule.h"
#include "Engine/Render/SoftwareBackend.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Window/AcceleratedRenderer.h"
#include "Engine/Window/Window.h"
#include "Engine/Window/WindowBackend.h"
#include "Support/RenderPngRead.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace Engine;

namespace {

bool InXvfbChild() { return std::getenv("SKYRUNG_XVFB_CHILD") != nullptr; }

#define SKIP_OUTSIDE_XVFB()                                                                     \
    if (!InXvfbChild()) GTEST_SKIP() << "runs under xvfb-run from WindowAcceleratedTest.UnderXvfb"

uint32_t Rgba(int r, int g, int b, int a) {
    return uint32_t(r & 255) << 24 | uint32_t(g & 255) << 16 | uint32_t(b & 255) << 8 | uint32_t(a & 255);
}

std::shared_ptr<Sprite> Picture(int w, int h, uint32_t (*shade)(int, int, int, int)) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->MutablePixels()[static_cast<size_t>(y) * w + x] = shade(x, y, w, h);
    return Sprite::FromTexture(t, {w / 62.5f, h / 62.5f});
}

uint32_t Sky(int, int y, int, int h) { return Rgba(40 + y * 80 / h, 90 + y * 100 / h, 200, 255); }
uint32_t Hills(int x, int y, int, int h) {
    float line = h * 0.6f + std::sin(x * 0.03f) * 40;
    float d = y - line;
    int a = d > 1 ? 255 : (d > 0 ? static_cast<int>(d * 255) : 0);
    return Rgba(30, 110, 50, a);
}
uint32_t BlockShade(int x, int y, int w, int h) {
    int cx = std::min(x, w - 1 - x), cy = std::min(y, h - 1 - y);
    bool corner = cx < 4 && cy < 4 && (4 - cx) * (4 - cx) + (4 - cy) * (4 - cy) > 16;
    return corner ? 0 : Rgba(180 + y, 120, 60 + x / 3, 255);
}

// A game-like scene: an opaque sky, hills with soft edges, a tower of blocks
// (some tinted, one half transparent, one turned, one mirrored) and plain quads.
struct SceneArt {
    std::shared_ptr<Sprite> sky = Picture(600, 800, Sky), hills = Picture(600, 800, Hills),
                            block = Picture(138, 44, BlockShade);

    void Build(Scene& s) const {
        s.CreateObject("Camera").AddComponent<Camera>().SetBackground({0.1f, 0.1f, 0.2f, 1});
        auto& sky0 = s.CreateObject("sky");
        sky0.SetLocalPosition({0, 0, 10});
        sky0.AddComponent<SpriteRenderer>(sky).SetSortingLayer(-2);
        auto& hills0 = s.CreateObject("hills");
        hills0.SetLocalPosition({0, 0, 9});
        hills0.AddComponent<SpriteRenderer>(hills).SetSortingLayer(-1);
        for (int i = 0; i < 12; ++i) {
            auto& o = s.CreateObject("block");
            o.SetLocalPosition({(i % 3 - 1) * 0.5f, -5.0f + i * 0.7f, 0});
            if (i == 7) o.SetLocalRotation(30);
            if (i == 9) o.SetLocalScale({-1, 1, 1});
            auto& r = o.AddComponent<SpriteRenderer>(block);
            if (i % 4 == 1) r.SetColor({1, 0.6f, 0.6f, 1});
            if (i == 5) r.SetColor({1, 1, 1, 0.5f});
        }
        auto& plain = s.CreateObject("plain");
        plain.SetLocalPosition({3, 4, 0});
        plain.SetLocalScale({1.5f, 1.5f, 1});
        plain.AddComponent<SpriteRenderer>(Sprite::FromTexture(Texture::Solid(4, 4, 0xFFFFFFFF), {1, 1}))
            .SetColor({0.9f, 0.3f, 0.1f, 0.7f});
    }
};

struct Comparison {
    size_t pixels = 0, beyond = 0;   // pixels, and those with a channel off by more than the tolerance
    double meanDifference = 0;       // over every channel of every pixel
    int largest = 0;
};

Comparison Compare(const FrameBuffer& a, const FrameBuffer& b, int tolerance) {
    Comparison c;
    if (a.Width() != b.Width() || a.Height() != b.Height()) return c;
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            uint32_t p = a.Rgba(x, y), q = b.Rgba(x, y);
            int worst = 0;
            for (int s : {24, 16, 8}) {
                int d = std::abs(static_cast<int>(p >> s & 255) - static_cast<int>(q >> s & 255));
                sum += d;
                worst = std::max(worst, d);
            }
            ++c.pixels;
            c.largest = std::max(c.largest, worst);
            if (worst > tolerance) ++c.beyond;
        }
    c.meanDifference = c.pixels ? sum / (3.0 * c.pixels) : 0;
    return c;
}

// A runtime drawing `art` in a window of `w` x `h` points, or headless.
struct Scenario {
    Runtime runtime;
    std::shared_ptr<Window> window;
    RenderModule* render = nullptr;

    Scenario(const SceneArt& art, int w, int h, bool headless, WindowDrawing drawing = WindowDrawing::Accelerated,
             bool askRenderer = false) {
        if (headless) {
            render = &runtime.AddModule<RenderModule>(std::make_unique<SoftwareBackend>());
        } else {
            WindowOptions options;
            options.width = w;
            options.height = h;
            options.vsync = false;
            options.drawing = drawing;
            options.askRenderer = askRenderer;
            window = std::make_shared<Window>(options);
            render = &runtime.AddModule<RenderModule>(std::make_unique<WindowBackend>(window));
        }
        runtime.GetScene().Load([&](Scene& s) { art.Build(s); });
        for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60);
    }
    // What the window shows (read back), or the headless frame.
    FrameBuffer Shown(const std::filesystem::path& file) {
        std::string error;
        EXPECT_TRUE(runtime.Screenshot(file, error)) << error;
        auto png = MediaTest::ReadPng(file);
        FrameBuffer f(std::max(1, png.width), std::max(1, png.height));
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x) {
                uint32_t p = png.At(x, y);
                f.Row(y)[x] = FrameBuffer::Pack({(p >> 24) / 255.0f, (p >> 16 & 255) / 255.0f, (p >> 8 & 255) / 255.0f,
                                                 (p & 255) / 255.0f});
            }
        return f;
    }
};

// The headless frame of the scene at 600 x 800, read back from its screenshot in `dir`.
FrameBuffer HeadlessFrame(const SceneArt& art, const std::filesystem::path& dir) {
    Scenario run(art, 600, 800, true);
    return run.Shown(dir / "headless.png");
}

// A display number to start looking from: xvfb-run -a picks the first free
// one, and two runs starting at once from the same number can meet on one
// server that the first to finish takes away. The servers run with -noreset:
// one that resets when its last window closes refuses the next for a moment.

} // namespace

TEST(WindowAcceleratedTest, UnderXvfb) {
    if (InXvfbChild()) GTEST_SKIP() << "this is the child";
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The GL driver keeps memory past the leak check; the headless tests check the engine's own.
    auto r = Testing::RunChild("/usr/bin/env",
                               {"SKYRUNG_XVFB_CHILD=1", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                "/usr/bin/xvfb-run", "-a", "-n", Testing::XvfbServerNumber(), "-s", "-noreset -screen 0 1400x1800x24", self,
                                "--gtest_filter=WindowAcceleratedInXvfb.*"},
                               240);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[  SKIPPED ]"), std::string::npos) << r.out;
}

// The window's frame against the headless frame of the same scene. Quads
// shown upright at their picture's size take whole texels in both; turned and
// scaled ones are sampled bilinearly by both, but the GL driver rounds texel
// positions and blends in 8-bit steps of its own, so along the edges of turned
// and tinted blocks and the soft skyline a pixel may differ by much of a step
// of the picture. Measured here: 0.14% of the pixels more than 6 levels off, a
// mean of 0.1 levels. Allowed: 0.5% of the pixels, a mean under 0.5 levels.
TEST(WindowAcceleratedInXvfb, TheWindowShowsTheHeadlessFrameWithinATolerance) {
    SKIP_OUTSIDE_XVFB();
    Testing::TempDir dir;
    Log::SetStderrLevel(LogLevel::Warning);
    SceneArt art;
    FrameBuffer headless = HeadlessFrame(art, dir.Path()), shown;
    {
        Scenario run(art, 600, 800, false);
        ASSERT_TRUE(run.window->Accelerated()) << run.window->RendererName();
        ASSERT_EQ(run.window->OutputSize(), (Vec2{600, 800}));
        shown = run.Shown(dir / "window.png");
        EXPECT_GE(run.window->FramesPresented(), 3u);
    }
    ASSERT_EQ(shown.Width(), 600);
    ASSERT_EQ(shown.Height(), 800);
    Comparison c = Compare(headless, shown, 6);
    RecordProperty("beyond", static_cast<int>(c.beyond));
    RecordProperty("largest", c.largest);
    RecordProperty("mean_x1000", static_cast<int>(c.meanDifference * 1000));
    EXPECT_LE(c.beyond, c.pixels / 200) << "largest " << c.largest << ", mean " << c.meanDifference;
    EXPECT_LT(c.meanDifference, 0.5) << "largest " << c.largest;
}

TEST(WindowAcceleratedInXvfb, ALargerWindowDrawsAtItsPixelSizeAndPicturesAsSharp) {
    SKIP_OUTSIDE_XVFB();
    Testing::TempDir dir;
    Log::SetStderrLevel(LogLevel::Warning);
    Assets::SetRoot(dir.Path());
    Assets::SetPixelDensity(1);
    // A picture with a hard edge between red and blue in its middle.
    std::ofstream(dir / "edge.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40">
      <rect x="0" y="0" width="50" height="40" fill="#ff0000"/><rect x="50" y="0" width="50" height="40" fill="#0000ff"/></svg>)";
    auto edge = Assets::LoadSprite("edge");
    SceneArt art;
    art.block = edge;
    for (auto [size, drawing] : {std::pair{1, WindowDrawing::Accelerated}, std::pair{2, WindowDrawing::Accelerated},
                                 std::pair{1, WindowDrawing::Direct}, std::pair{2, WindowDrawing::Direct}}) {
        SCOPED_TRACE(size);
        SCOPED_TRACE(drawing == WindowDrawing::Direct ? "direct" : "accelerated");
        Scenario run(art, 600 * size, 800 * size, false, drawing);
        ASSERT_EQ(run.window->Accelerated(), drawing == WindowDrawing::Accelerated);
        ASSERT_EQ(run.window->Direct(), drawing == WindowDrawing::Direct);
        // The larger window shows the pictures as they were until they are drawn again for it.
        for (int i = 0; i < 600 && run.window->PendingRedraws() > 0; ++i) {
            run.runtime.Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(run.window->PendingRedraws(), 0u);
        run.runtime.Frame(1.0f / 60);
        FrameBuffer shown = run.Shown(dir / "large.png");
        ASSERT_EQ(shown.Width(), 600 * size);
        ASSERT_EQ(shown.Height(), 800 * size);
        // The lowest block, upright at (-0.5, -5): its edge is at x = -0.5 world,
        // window column (4.3 * 62.5) * size; count the columns neither red nor blue.
        const int y = static_cast<int>((6.4f + 5.0f) * 62.5f * size);
        const int x0 = static_cast<int>(4.3f * 62.5f * size);
        int blended = 0;
        for (int x = x0 - 6 * size; x < x0 + 6 * size; ++x) {
            uint32_t p = shown.Rgba(x, y);
            int r = p >> 24, b = p >> 8 & 255;
            if (!(r > 250 && b < 5) && !(b > 250 && r < 5)) ++blended;
        }
        EXPECT_LE(blended, 1) << "the edge is blurred over " << blended << " columns";
    }
    Assets::Clear();
    Assets::SetRoot({});
}

// At a size between quarter steps of 600 x 800 (a 768- or a 1080-pixel-high
// screen), pictures are drawn again for the letterbox's own density and an
// upright one is shown at its texels exactly: every inner row of the redrawn
// picture appears whole, texel for pixel, in the window's frame (a picture
// resampled on the way would show mixed texels).
TEST(WindowAcceleratedInXvfb, BetweenQuarterStepsUprightPicturesShowTheirTexelsExactly) {
    SKIP_OUTSIDE_XVFB();
    Testing::TempDir dir;
    Log::SetStderrLevel(LogLevel::Warning);
    Assets::SetRoot(dir.Path());
    Assets::SetPixelDensity(1);
    // Narrow stripes of many colours, a band of half-clear white across them: a texel seldom equals its neighbour.
    {
        std::ofstream svg(dir / "stripes.svg");
        svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40"><rect width="100" height="40" fill="#000"/>)";
        for (int i = 0; i < 34; ++i)
            svg << "<rect x=\"" << i * 3 << ".3\" y=\"0\" width=\"1.9\" height=\"40\" fill=\"rgb(" << i * 7 << ","
                << 255 - i * 7 << "," << i * 37 % 256 << ")\"/>";
        svg << R"(<rect x="0" y="13.4" width="100" height="13.3" fill="#fff" fill-opacity="0.5"/></svg>)";
    }
    SceneArt art;
    art.block = Assets::LoadSprite("stripes");
    struct Case {
        int w, h;
        WindowDrawing drawing;
    };
    for (const Case c : {Case{690, 920, WindowDrawing::Direct}, Case{518, 691, WindowDrawing::Direct},
                         Case{690, 920, WindowDrawing::Accelerated}, Case{518, 691, WindowDrawing::Accelerated}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        SCOPED_TRACE(c.drawing == WindowDrawing::Direct ? "direct" : "accelerated");
        Scenario run(art, c.w, c.h, false, c.drawing);
        ASSERT_EQ(run.window->Direct(), c.drawing == WindowDrawing::Direct);
        for (int i = 0; i < 600 && run.window->PendingRedraws() > 0; ++i) {
            run.runtime.Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(run.window->PendingRedraws(), 0u);
        run.runtime.Frame(1.0f / 60);
        const Letterbox box = run.window->CurrentLetterbox();
        ASSERT_EQ(box.Width(), c.w);
        EXPECT_FLOAT_EQ(run.window->DrawDensity(), c.w / 600.0f);
        FrameBuffer shown = run.Shown(dir / "between.png");
        ASSERT_EQ(shown.Width(), box.Width());
        // The picture as drawn for the letterbox's density, across and down.
        const float sx = box.Width() / 600.0f, sy = box.Height() / 800.0f;
        auto texels = art.block->GetTexture()->RedrawAt(static_cast<int>(std::lround(100 * sx)),
                                                        static_cast<int>(std::lround(40 * sy)));
        ASSERT_TRUE(texels);
        const int tw = texels->Width(), th = texels->Height();
        // The lowest block, upright and untinted at (-0.5, -5) world units.
        const int left = static_cast<int>((4.8f - 0.5f) * 62.5f * sx - tw / 2.0f);
        const int top = static_cast<int>((6.4f + 5.0f) * 62.5f * sy - th / 2.0f);
        int found = 0;
        for (int ty = 1; ty < th - 1; ++ty) {
            bool whole = false;
            for (int y = top - 2; y <= top + th + 2 && !whole; ++y)
                for (int x = left - 2; x <= left + 2 && !whole; ++x) {
                    whole = true;
                    for (int tx = 1; tx < tw - 1 && whole; ++tx) whole = shown.Rgba(x + tx, y) == texels->Pixel(tx, ty);
                }
            found += whole;
        }
        EXPECT_EQ(found, th - 2) << "rows of " << tw << " x " << th << " texels shown whole";
    }
    Assets::Clear();
    Assets::SetRoot({});
}

TEST(WindowAcceleratedInXvfb, AFailingAcceleratedRendererFallsBackToSoftwareAndTheGameRuns) {
    SKIP_OUTSIDE_XVFB();
    Testing::TempDir dir;
    LogCapture log;
    SceneArt art;
    Scenario run(art, 600, 800, false);
    ASSERT_TRUE(run.window->Accelerated());
    // A picture wider than any GL texture can be: uploading it fails mid-run.
    auto wide = Sprite::FromTexture(Texture::Solid(70000, 1, 0xFFFFFFFF), {2, 0.5f});
    run.runtime.GetScene().CreateObject("too wide").AddComponent<SpriteRenderer>(wide);
    const uint64_t presented = run.window->FramesPresented();
    for (int i = 0; i < 5; ++i) run.runtime.Frame(1.0f / 60);
    EXPECT_FALSE(run.window->Accelerated());
    EXPECT_EQ(log.Count("[Window] drawing in software", LogLevel::Warning), 1u);
    EXPECT_EQ(run.window->FramesPresented(), presented + 5);
    // Software frames now: the screenshot is the software frame of the scene.
    FrameBuffer shown = run.Shown(dir / "after.png");
    EXPECT_EQ(shown.Words(), run.render->Backend().Frame().Words());
}

TEST(WindowAcceleratedInXvfb, WithoutAnAcceleratedRendererTheWindowShowsTheHeadlessFrameExactly) {
    SKIP_OUTSIDE_XVFB();
    Testing::TempDir dir;
    LogCapture log;
    SceneArt art;
    FrameBuffer headless = HeadlessFrame(art, dir.Path());
    setenv("SDL_RENDER_DRIVER", "software", 1);
    FrameBuffer shown;
    {
        Scenario run(art, 600, 800, false);
        EXPECT_FALSE(run.window->Accelerated());
        shown = run.Shown(dir / "window.png");
    }
    unsetenv("SDL_RENDER_DRIVER");
    EXPECT_EQ(log.Count("[Window] drawing in software"), 1u);
    EXPECT_EQ(shown.Words(), headless.Words());
}

// Drawn by the software renderer at the window's pixel size straight into the
// window: at 600 x 800 the very pixels of the headless frame, the pointer
// mapped onto the view as in any other window, and F12's picture the same.
TEST(WindowAcceleratedInXvfb, DrawnDirectlyTheWindowShowsTheHeadlessFrameExactly) {
    SKIP_OUTSIDE_XVFB();
    Testing::TempDir dir;
    LogCapture log;
    SceneArt art;
    FrameBuffer headless = HeadlessFrame(art, dir.Path());
    for (int size : {1, 2}) {
        SCOPED_TRACE(size);
        Scenario run(art, 600 * size, 800 * size, false, WindowDrawing::Direct);
        ASSERT_TRUE(run.window->Direct());
        EXPECT_FALSE(run.window->Accelerated());
        EXPECT_EQ(run.window->OutputSize(), (Vec2{600.0f * size, 800.0f * size}));
        EXPECT_EQ(run.window->DrawDensity(), static_cast<float>(size));
        EXPECT_GE(run.window->FramesPresented(), 3u);
        EXPECT_EQ(run.window->PointToView({0, 0}), (Vec2{0, 0}));
        EXPECT_EQ(run.window->PointToView({300.0f * size, 200.0f * size}), (Vec2{300, 200}));
        FrameBuffer shown = run.Shown(dir / "direct.png");
        ASSERT_EQ(shown.Width(), 600 * size);
        ASSERT_EQ(shown.Height(), 800 * size);
        if (size == 1) {
            EXPECT_EQ(shown.Words(), headless.Words());
        }
    }
    EXPECT_EQ(log.Count("[Window] drawing in software at the window's pixel size: it was asked for", LogLevel::Info), 2u);
}

// Under Xvfb the GL renderer is Mesa's software rasteriser: the window draws
// directly unless told otherwise, knowing it from the display alone (no GL
// renderer is made), or, asked to make the renderer, from its name;
// SKYRUNG_WINDOW_DRAWING chooses, and a value it does not know is said in the
// log and left to the window.
TEST(WindowAcceleratedInXvfb, TheWindowDrawsDirectlyOverASoftwareRasteriserUnlessToldOtherwise) {
    SKIP_OUTSIDE_XVFB();
    SceneArt art;
    struct Case {
        const char* asked;   // SKYRUNG_WINDOW_DRAWING; nullptr: unset
        bool askRenderer;
        bool direct;
        const char* logged;
    };
    const char* fromTheDisplay = "[Window] drawing in software at the window's pixel size: the X display offers no GL "
                                 "on a graphics card (neither DRI2, DRI3 nor NV-GLX)";
    const Case cases[] = {
        {nullptr, false, true, fromTheDisplay},
        {"auto", false, true, fromTheDisplay},
        {nullptr, true, true, "[Window] drawing in software at the window's pixel size: the renderer opengl (llvmpipe"},
        {"auto", true, true, "rasterises in software"},
        {"accelerated", false, false, "[Window] drawing accelerated: SKYRUNG_WINDOW_DRAWING is accelerated"},
        {"direct", false, true, "[Window] drawing in software at the window's pixel size: SKYRUNG_WINDOW_DRAWING is direct"},
        {"gpu", false, true, "[Window] SKYRUNG_WINDOW_DRAWING must be auto, accelerated or direct, not \"gpu\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asked ? c.asked : "unset") + (c.askRenderer ? ", renderer asked" : ""));
        LogCapture log;
        if (c.asked) setenv("SKYRUNG_WINDOW_DRAWING", c.asked, 1);
        {
            Scenario run(art, 600, 800, false, WindowDrawing::Auto, c.askRenderer);
            EXPECT_EQ(run.window->Direct(), c.direct);
            EXPECT_EQ(run.window->Accelerated(), !c.direct);
            // Known from the display, no renderer was made.
            if (!c.askRenderer && c.direct) {
                EXPECT_EQ(run.window->RendererName(), "none (the window's surface)");
            }
        }
        unsetenv("SKYRUNG_WINDOW_DRAWING");
        EXPECT_EQ(log.Count(c.logged), 1u);
    }
}
