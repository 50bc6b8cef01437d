// Costs of the story rules' queries, and of laying out both story background
// layers for one camera move (with the allocations that move makes).
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/CameraController.h"
#include "Game/StoryNormalBackground.h"
#include "Game/StoryParallaxBackground.h"
#include "Game/StorySkinsSpritesList.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "CountingAllocator.h"

using namespace Vostrel::Skyrung::Game;

namespace {

// Six worlds of three to four 12.8-unit backs, a few cycles each, like the game's catalogue.
StorySkinsSpritesList MakeColumn() {
    std::vector<std::shared_ptr<const SkinItem>> skins;
    for (int k = 0; k < 6; ++k) {
        auto item = std::make_shared<SkinItem>();
        item->SetSkin(static_cast<Skin>(k));
        item->SetStoryCycles(3);
        SkinItem::SpriteList backs;
        for (int b = 0; b < 3 + k % 2; ++b)
            backs.push_back(Engine::Sprite::FromTexture(Engine::Texture::Solid(2, 2, 0xffffffff), {9.6f, 12.8f}));
        item->SetNormalBacks(backs);
        if (k > 0) item->SetNormalBackTransition(Engine::Sprite::FromTexture(Engine::Texture::Solid(2, 2, 0), {9.6f, 6.4f}));
        skins.push_back(item);
    }
    return StorySkinsSpritesList(skins);
}

void BM_PositionForCameraAt20000(benchmark::State& state) {
    auto list = MakeColumn();
    list.GetPositionForCameraY(20000);   // the first query fills the cache of sums
    for (auto _ : state) benchmark::DoNotOptimize(list.GetPositionForCameraY(20000));
}
BENCHMARK(BM_PositionForCameraAt20000);

void BM_VisiblePositionsAt20000(benchmark::State& state) {
    auto list = MakeColumn();
    list.GetVisiblePositions(20000);
    for (auto _ : state) benchmark::DoNotOptimize(list.GetVisiblePositions(20000));
}
BENCHMARK(BM_VisiblePositionsAt20000);

void BM_SkinForCameraAt20000(benchmark::State& state) {
    auto list = MakeColumn();
    for (auto _ : state) benchmark::DoNotOptimize(list.GetSkinForCameraY(20000));
}
BENCHMARK(BM_SkinForCameraAt20000);

void BM_FirstQueryAt20000FromAColdColumn(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto list = MakeColumn();
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.GetVisiblePositions(20000));
    }
}
BENCHMARK(BM_FirstQueryAt20000FromAColdColumn)->Unit(benchmark::kMicrosecond);

// The game's shape of catalogue: six worlds of two 12.8-unit near backs with
// the game's cycle counts, 6.4-unit transitions above the first, and one
// 12.8-unit far back per cycle in the upper three worlds.
std::vector<std::shared_ptr<const SkinItem>> GameLikeWorlds() {
    auto picture = [](float h) { return Engine::Sprite::FromTexture(Engine::Texture::Solid(2, 2, 0xffffffff), {9.6f, h}); };
    const int cycles[6] = {2, 3, 5, 8, 12, 1};
    std::vector<std::shared_ptr<const SkinItem>> skins;
    for (int k = 0; k < 6; ++k) {
        auto item = std::make_shared<SkinItem>();
        item->SetSkin(static_cast<Skin>(k));
        item->SetStoryCycles(cycles[k]);
        item->SetNormalBacks({picture(12.8f), picture(12.8f)});
        if (k > 0) item->SetNormalBackTransition(picture(6.4f));
        if (k >= 3) item->SetParallaxBacks({picture(12.8f)});
        skins.push_back(item);
    }
    return skins;
}

// Both layers, each with its three renderers, following a camera.
struct StoryLayers {
    Engine::Runtime runtime;
    CameraController* camera = nullptr;
    StoryNormalBackground* near = nullptr;
    StoryParallaxBackground* far = nullptr;

    StoryLayers() {
        Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
        runtime.GetScene().Load([this](Engine::Scene& s) {
            camera = &s.CreateObject("Camera").AddComponent<CameraController>();
            auto& n = s.CreateObject("Near");
            auto& f = s.CreateObject("Far");
            for (int i = 0; i < 3; ++i) {
                s.CreateObject("n", &n).AddComponent<Engine::SpriteRenderer>();
                s.CreateObject("f", &f).AddComponent<Engine::SpriteRenderer>();
            }
            near = &n.AddComponent<StoryNormalBackground>();
            near->SetCameraController(camera);
            far = &f.AddComponent<StoryParallaxBackground>();
            far->SetCameraController(camera);
        });
        runtime.Frame(1.0f / 60);
        auto worlds = GameLikeWorlds();
        auto column = std::make_shared<StorySkinsSpritesList>(worlds);
        near->Setup(worlds, column);
        far->Setup(worlds, column);
    }
};

// One camera move at about 20,000 units: both layers laid out. The counter
// "allocs/move" is the allocations per move after the first. With the
// argument 1 every move switches a far renderer on or off (20,000 and
// 20,003.5 see different numbers of far pictures): the engine's switching of
// an object makes its own small allocations. With 0 (20,005 and 20,006) the
// same renderers stay on: the layout itself allocates nothing.
void BM_BothStoryLayersAt20000(benchmark::State& state) {
    StoryLayers layers;
    const float base = state.range(0) ? 20000.0f : 20005.0f;
    const float other = state.range(0) ? 20003.5f : 20006.0f;
    float y = base;
    layers.near->OnCameraPositionChanged(y);
    layers.far->OnCameraPositionChanged(y);
    long before = g_allocations.load();
    long moves = 0;
    for (auto _ : state) {
        y = y == base ? other : base;
        layers.near->OnCameraPositionChanged(y);
        layers.far->OnCameraPositionChanged(y);
        ++moves;
    }
    state.counters["allocs/move"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(moves);
}
BENCHMARK(BM_BothStoryLayersAt20000)->Arg(0)->Arg(1)->ArgName("switching")->Unit(benchmark::kMicrosecond);


} // namespace

BENCHMARK_MAIN();
