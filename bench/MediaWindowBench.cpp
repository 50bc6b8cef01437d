// What a frame costs the process in a window: the game view of
// bench_media_render (three full-screen background layers and a tower) drawn
// and presented in windows from 600 x 800 to 1200 x 1600 (between them the
// sizes of common screens: 518 x 691, 690 x 920, 810 x 1080, 1148 x 1530), without vsync. The
// CPU time counted is the whole process's (a GL driver in software draws on
// its own threads); main_thread_ms is the game's thread alone, drawn_px the
// window pixels the frame's quads covered by the accelerated renderer
// (drawn_per_px of the window's). The pictures can be drawn again at another
// size, as the game's are, and are measured once drawn for the window's density.
// SKYRUNG_WINDOW_DRAWING=accelerated or direct measures one way of drawing.
// Needs a display: without one the program runs itself under xvfb-run when
// that is installed, and otherwise says so and stops.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderModule.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Window/Window.h"
#include "Engine/Window/WindowBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace Engine;

uint32_t Rgba(int r, int g, int b, int a) {
    return uint32_t(r & 255) << 24 | uint32_t(g & 255) << 16 | uint32_t(b & 255) << 8 | uint32_t(a & 255);
}

// A picture that can be drawn again at another size, as the game's pictures (from SVG) can.
std::shared_ptr<Texture> Shaded(int w, int h, int ownW, int ownH, uint32_t (*shade)(int, int, int, int)) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->MutablePixels()[static_cast<size_t>(y) * w + x] = shade(x * ownW / w, y * ownH / h, ownW, ownH);
    return t;
}

std::shared_ptr<Sprite> Picture(int w, int h, uint32_t (*shade)(int, int, int, int)) {
    auto t = Shaded(w, h, w, h, shade);
    t->SetRedraw([w, h, shade](int width, int height) { return Shaded(width, height, w, h, shade); });
    return Sprite::FromTexture(t, {w / 62.5f, h / 62.5f});
}

uint32_t Sky(int, int y, int, int h) { return Rgba(40 + y * 80 / h, 90 + y * 100 / h, 200, 255); }
uint32_t Clouds(int x, int y, int, int) {
    float v = std::sin(x * 0.02f) * std::sin(y * 0.015f);
    int a = v > 0.5f ? 255 : (v > 0.3f ? static_cast<int>((v - 0.3f) * 1275) : 0);
    return Rgba(255, 255, 255, a);
}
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

void BM_WindowFrame(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    Runtime runtime;
    WindowOptions options;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    options.vsync = false;
    std::shared_ptr<Window> window;
    try {
        window = std::make_shared<Window>(options);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    auto& render = runtime.AddModule<RenderModule>(std::make_unique<WindowBackend>(window));
    auto sky = Picture(600, 800, Sky), clouds = Picture(600, 800, Clouds), hills = Picture(600, 800, Hills),
         block = Picture(138, 44, BlockShade);
    runtime.GetScene().Load([&](Scene& s) {
        s.CreateObject("Camera").AddComponent<Camera>();
        int layer = -3;
        for (auto* bg : {&sky, &clouds, &hills}) {
            auto& o = s.CreateObject("background");
            o.SetLocalPosition({0, 0, 10});
            o.AddComponent<SpriteRenderer>(*bg).SetSortingLayer(layer++);
        }
        for (int i = 0; i < 16; ++i) {
            auto& o = s.CreateObject("block");
            o.SetLocalPosition({(i % 3 - 1) * 0.05f, -6.05f + i * 0.7f, 0});
            o.AddComponent<SpriteRenderer>(block);
        }
    });
    for (int i = 0; i < 5; ++i) runtime.Frame(1.0f / 60);
    // The pictures drawn again for the window's density first.
    for (int i = 0; i < 2000 && window->PendingRedraws() > 0; ++i) {
        runtime.Frame(1.0f / 60);
        usleep(2000);
    }
    runtime.Frame(1.0f / 60);
    timespec t0{}, t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    for (auto _ : state) runtime.Frame(1.0f / 60);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    // The game's own thread alone (without the GL driver's threads).
    state.counters["main_thread_ms"] = benchmark::Counter(
        ((t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6) / static_cast<double>(state.iterations()));
    const Vec2 out = window->OutputSize();
    state.counters["out_w"] = out.x;
    state.counters["out_h"] = out.y;
    state.counters["quads"] = static_cast<double>(render.LastStats().quads);
    // Pixels drawn a frame, in window pixels: a software GL driver's cost follows them.
    state.counters["drawn_px"] = window->PixelsDrawn();
    state.counters["drawn_per_px"] = window->PixelsDrawn() / std::max(1.0f, out.x * out.y);
    state.SetLabel(window->RendererName() + (window->Direct() ? " direct" : (window->Accelerated() ? " accelerated" : " scaled")));
}
BENCHMARK(BM_WindowFrame)
    ->Args({600, 800})
    ->Args({518, 691})
    ->Args({690, 920})
    ->Args({810, 1080})
    ->Args({1148, 1530})
    ->Args({1200, 1600})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("WAYLAND_DISPLAY")) {
        if (std::filesystem::exists("/usr/bin/xvfb-run") && !std::getenv("SKYRUNG_BENCH_IN_XVFB")) {
            setenv("SKYRUNG_BENCH_IN_XVFB", "1", 1);
            std::vector<char*> args{const_cast<char*>("/usr/bin/xvfb-run"), const_cast<char*>("-a"),
                                    const_cast<char*>("-s"), const_cast<char*>("-noreset -screen 0 1400x1800x24")};
            for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
            args.push_back(nullptr);
            execv(args[0], args.data());
        }
        std::puts("bench_media_window: no display (and no xvfb-run), nothing measured");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
