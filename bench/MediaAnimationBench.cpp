// Frame costs of the animated parts of the view: the character skeleton
// (advance, cross-fade and collect its quads) and particle bursts.
#include "Engine/Animation/SkeletonAnimation.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/Texture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace Engine;

// The game's character file, with plain squares for its pictures.
std::shared_ptr<SkeletonData> Character() {
    const char* root = std::getenv("SKYRUNG_SOURCE_DIR");
    std::filesystem::path file = std::filesystem::path(root ? root : SKYRUNG_BENCH_SOURCE_DIR) / "assets/Characters/person.json";
    auto texture = Texture::Solid(16, 16, 0xffffffff);
    return SkeletonData::Load(file, [&](const std::string& picture) { return Sprite::FromTexture(texture, {1, 1}, picture); });
}

// One frame of the standing character: advance 1/60 s and collect its quads.
void BM_SkeletonIdleFrame(benchmark::State& state) {
    auto data = Character();
    SkeletonAnimation anim(data);
    anim.SetSkin("Devil");
    anim.SetAnimation(0, "game_idle", true);
    RenderList list;
    for (auto _ : state) {
        anim.Advance(1.0f / 60);
        list.Clear();
        anim.CollectPlaced(list, {});
        benchmark::DoNotOptimize(list.Items().data());
    }
}
BENCHMARK(BM_SkeletonIdleFrame);

// A jump every 40 frames: the cross-fades and the queued idle take part.
void BM_SkeletonJumpingFrames(benchmark::State& state) {
    auto data = Character();
    SkeletonAnimation anim(data);
    anim.SetDefaultMix(0.05f);
    anim.SetAnimation(0, "game_idle", true);
    const float jump = data->AnimationDuration("game_jump");
    RenderList list;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 40 == 0) {
            anim.SetAnimation(0, "game_jump", false);
            anim.AddAnimation(0, "game_idle", true, jump - 0.1f);
        }
        anim.Advance(1.0f / 60);
        list.Clear();
        anim.CollectPlaced(list, {});
        benchmark::DoNotOptimize(list.Items().data());
    }
}
BENCHMARK(BM_SkeletonJumpingFrames);

// Reading and checking the character file (start-up, without the pictures).
void BM_SkeletonLoad(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Character());
}
BENCHMARK(BM_SkeletonLoad);

// One frame of a burst of `range(0)` particles: advance and collect.
void BM_ParticleBurstFrame(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    Random::Seed(1);
    Runtime runtime;
    ParticleSystem* ps = nullptr;
    runtime.GetScene().Load([&](Scene& s) {
        ParticleSettings settings;
        settings.lifetime = 1e6f;   // the burst stays for the whole run
        settings.gravity = {0, -5};
        settings.spinMin = -90;
        settings.spinMax = 90;
        ps = &s.CreateObject("effect").AddComponent<ParticleSystem>(settings);
    });
    ps->Emit(static_cast<int>(state.range(0)));
    RenderList list;
    for (auto _ : state) {
        ps->Advance(1.0f / 60);
        list.Clear();
        ps->Collect(list);
        benchmark::DoNotOptimize(list.Items().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleBurstFrame)->Arg(20)->Arg(200);

} // namespace

BENCHMARK_MAIN();
