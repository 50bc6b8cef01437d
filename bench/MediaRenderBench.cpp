// Frame costs of the software renderer: the headless game view (three
// full-screen background layers and a tower in view), a run's frame with the
// two story background layers following a climbing camera, rotated sprites,
// and writing a screenshot.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/PngWriter.h"
#include "Engine/Render/RenderModule.h"
#include "Engine/Render/SoftwareBackend.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/CameraController.h"
#include "Game/StoryNormalBackground.h"
#include "Game/StoryParallaxBackground.h"
#include "Game/StorySkinsSpritesList.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace Engine;

uint32_t Rgba(int r, int g, int b, int a) {
    return uint32_t(r & 255) << 24 | uint32_t(g & 255) << 16 | uint32_t(b & 255) << 8 | uint32_t(a & 255);
}

// A picture made by `shade(x, y)`, shown at its own size (62.5 pixels a unit).
std::shared_ptr<Sprite> Picture(int w, int h, uint32_t (*shade)(int, int, int, int)) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->MutablePixels()[static_cast<size_t>(y) * w + x] = shade(x, y, w, h);
    return Sprite::FromTexture(t, {w / 62.5f, h / 62.5f});
}

// The far sky: opaque, a vertical gradient.
uint32_t Sky(int, int y, int, int h) { return Rgba(40 + y * 80 / h, 90 + y * 100 / h, 200, 255); }
// Clouds: soft blobs, mostly transparent.
uint32_t Clouds(int x, int y, int, int) {
    float v = std::sin(x * 0.02f) * std::sin(y * 0.015f);
    int a = v > 0.5f ? 255 : (v > 0.3f ? static_cast<int>((v - 0.3f) * 1275) : 0);
    return Rgba(255, 255, 255, a);
}
// Near hills: opaque below a wavy skyline with an antialiased edge.
uint32_t Hills(int x, int y, int, int h) {
    float line = h * 0.6f + std::sin(x * 0.03f) * 40;
    float d = y - line;
    int a = d > 1 ? 255 : (d > 0 ? static_cast<int>(d * 255) : 0);
    return Rgba(30, 110, 50, a);
}
// A block with rounded corners.
uint32_t BlockShade(int x, int y, int w, int h) {
    int cx = std::min(x, w - 1 - x), cy = std::min(y, h - 1 - y);
    bool corner = cx < 4 && cy < 4 && (4 - cx) * (4 - cx) + (4 - cy) * (4 - cy) > 16;
    return corner ? 0 : Rgba(180 + y, 120, 60 + x / 3, 255);
}

struct GameView {
    Runtime runtime;
    RenderModule* render = nullptr;
    std::shared_ptr<Sprite> sky = Picture(600, 800, Sky), clouds = Picture(600, 800, Clouds),
                            hills = Picture(600, 800, Hills), block = Picture(138, 44, BlockShade);

    GameView() {
        Log::SetStderrLevel(LogLevel::Warning);
        render = &runtime.AddModule<RenderModule>(std::make_unique<SoftwareBackend>());
        runtime.GetScene().Load([this](Scene& s) {
            s.CreateObject("Camera").AddComponent<Camera>();
            int layer = -3;
            for (auto* bg : {&sky, &clouds, &hills}) {
                auto& o = s.CreateObject("background");
                o.SetLocalPosition({0, 0, 10});
                o.AddComponent<SpriteRenderer>(*bg).SetSortingLayer(layer++);
            }
            // The tower: 16 floors of 0.7, a little off-centre each.
            for (int i = 0; i < 16; ++i) {
                auto& o = s.CreateObject("block");
                o.SetLocalPosition({(i % 3 - 1) * 0.05f, -6.05f + i * 0.7f, 0});
                o.AddComponent<SpriteRenderer>(block);
            }
            // Floors far below and above the view, culled.
            for (int i = 0; i < 200; ++i) {
                auto& o = s.CreateObject("far block");
                o.SetLocalPosition({0, 20.0f + i * 0.7f, 0});
                o.AddComponent<SpriteRenderer>(block);
            }
        });
        runtime.Frame(1.0f / 60);
    }
};

// One whole headless frame of the game view as the game runs it: simulated, not drawn.
void BM_GameViewFrame(benchmark::State& state) {
    GameView view;
    for (auto _ : state) view.runtime.Frame(1.0f / 60);
    state.counters["quads"] = static_cast<double>(view.render->LastStats().quads);
}
BENCHMARK(BM_GameViewFrame)->Unit(benchmark::kMillisecond);

// The same frame with its picture asked for every time (collect, cull, sort, draw).
void BM_GameViewFrameDrawn(benchmark::State& state) {
    GameView view;
    for (auto _ : state) {
        view.runtime.Frame(1.0f / 60);
        view.render->DrawPending();
    }
    state.counters["quads"] = static_cast<double>(view.render->LastStats().quads);
}
BENCHMARK(BM_GameViewFrameDrawn)->Unit(benchmark::kMillisecond);

// Filling a 600 x 800 frame with one colour.
void BM_FrameClear(benchmark::State& state) {
    FrameBuffer frame(600, 800);
    for (auto _ : state) {
        frame.Clear({0.2f, 0.4f, 0.6f, 1});
        benchmark::DoNotOptimize(frame.Row(400)[300]);
    }
}
BENCHMARK(BM_FrameClear)->Unit(benchmark::kMicrosecond);

// Only the software drawing of the same frame.
void BM_GameViewDrawOnly(benchmark::State& state) {
    GameView view;
    SoftwareRenderer renderer;
    FrameBuffer frame(600, 800);
    const RenderList& list = view.render->LastList();
    Rect rect = Camera::Main()->ViewRect();
    for (auto _ : state) {
        renderer.Draw(frame, list, rect, Color::Black());
        benchmark::DoNotOptimize(frame.Row(400)[300]);
    }
}
BENCHMARK(BM_GameViewDrawOnly)->Unit(benchmark::kMillisecond);

// A run's view: the near story layer (pictures opaque at the sides, open in
// the middle) over the far layer (opaque), both following a camera that
// climbs 0.05 units a frame through two worlds and their transition, and a
// tower of 16 floors.
struct StoryRunView {
    Runtime runtime;
    RenderModule* render = nullptr;
    Vostrel::Skyrung::Game::CameraController* camera = nullptr;
    std::shared_ptr<Sprite> nearBack = Picture(600, 800, Hills), farBack = Picture(600, 800, Sky),
                            transition = Picture(600, 400, Sky), block = Picture(138, 44, BlockShade);

    StoryRunView() {
        using namespace Vostrel::Skyrung::Game;
        Log::SetStderrLevel(LogLevel::Warning);
        render = &runtime.AddModule<RenderModule>(std::make_unique<SoftwareBackend>());
        StoryNormalBackground* nearLayer = nullptr;
        StoryParallaxBackground* farLayer = nullptr;
        runtime.GetScene().Load([&](Scene& s) {
            auto& cameraObject = s.CreateObject("Camera");
            cameraObject.AddComponent<Camera>();
            camera = &cameraObject.AddComponent<CameraController>();
            auto& n = s.CreateObject("Near");
            n.SetPosition({0, 0, 10});
            auto& f = s.CreateObject("Far");
            f.SetPosition({0, 0, 20});
            for (int i = 0; i < 3; ++i) {
                s.CreateObject("n", &n).AddComponent<SpriteRenderer>().SetSortingLayer(-10);
                s.CreateObject("f", &f).AddComponent<SpriteRenderer>().SetSortingLayer(-10);
            }
            nearLayer = &n.AddComponent<StoryNormalBackground>();
            nearLayer->SetCameraController(camera);
            farLayer = &f.AddComponent<StoryParallaxBackground>();
            farLayer->SetCameraController(camera);
            auto& tower = s.CreateObject("Tower", &cameraObject);
            for (int i = 0; i < 16; ++i) {
                auto& o = s.CreateObject("block", &tower);
                o.SetLocalPosition({(i % 3 - 1) * 0.05f, -6.05f + i * 0.7f, 0});
                o.AddComponent<SpriteRenderer>(block);
            }
        });
        runtime.Frame(1.0f / 60);
        std::vector<std::shared_ptr<const SkinItem>> worlds;
        for (int k = 0; k < 2; ++k) {
            auto item = std::make_shared<SkinItem>();
            item->SetSkin(static_cast<Skin>(k));
            item->SetStoryCycles(4);
            item->SetNormalBacks({nearBack, nearBack});
            item->SetParallaxBacks({farBack});
            if (k > 0) item->SetNormalBackTransition(transition);
            worlds.push_back(item);
        }
        auto column = std::make_shared<StorySkinsSpritesList>(worlds);
        nearLayer->Setup(worlds, column);
        farLayer->Setup(worlds, column);
    }
};

// One whole headless frame of a run with both story layers on, the camera
// moving on every frame (and the layers laid out anew), over 240 units of climb,
// with its picture drawn as a window or a screenshot asks for it.
void BM_RunFrameWithBothStoryLayers(benchmark::State& state) {
    StoryRunView view;
    float y = 0;
    for (auto _ : state) {
        y = y > 240 ? 0 : y + 0.05f;
        view.camera->MoveCamera(y, 0);
        view.runtime.Frame(1.0f / 60);
        view.render->DrawPending();
    }
    state.counters["quads"] = static_cast<double>(view.render->LastStats().quads);
}
BENCHMARK(BM_RunFrameWithBothStoryLayers)->Unit(benchmark::kMillisecond);

// A hundred turned, tinted 64 x 64 sprites (a skeleton's parts, particles).
void BM_HundredRotatedSprites(benchmark::State& state) {
    auto sprite = Picture(64, 64, BlockShade);
    RenderList list;
    for (int i = 0; i < 100; ++i) {
        RenderItem item;
        item.sprite = sprite.get();
        item.center = {-4.0f + (i % 10) * 0.9f, -5.0f + (i / 10) * 1.1f};
        item.size = sprite->Size();
        item.rotation = i * 17.0f;
        item.color = {1, 0.8f, 0.8f, 0.9f};
        list.Add(item);
    }
    SoftwareRenderer renderer;
    FrameBuffer frame(600, 800);
    for (auto _ : state) {
        renderer.Draw(frame, list, {-4.8f, -6.4f, 9.6f, 12.8f}, Color::Black());
        benchmark::DoNotOptimize(frame.Row(400)[300]);
    }
}
BENCHMARK(BM_HundredRotatedSprites)->Unit(benchmark::kMillisecond);

// Encoding the game view as PNG (a screenshot without the disk).
void BM_ScreenshotEncode(benchmark::State& state) {
    GameView view;
    auto rgba = view.render->Backend().Frame().RgbaBytes();
    for (auto _ : state) benchmark::DoNotOptimize(PngWriter::Encode(600, 800, rgba.data()));
}
BENCHMARK(BM_ScreenshotEncode)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
