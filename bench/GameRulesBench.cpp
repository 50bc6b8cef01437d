// Costs of the story rules' queries.
#include "Engine/Render/Sprite.h"
#include "Game/StorySkinsSpritesList.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_MAIN();
