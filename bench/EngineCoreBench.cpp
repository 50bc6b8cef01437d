// Frame costs of the engine core: per-frame dispatch, waiting routines, instantiate.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"

#include <benchmark/benchmark.h>

namespace {

// Times whole engine frames and template copying on small scenes built from two throwaway
// components. Each benchmark builds its own runtime and loads a scene before its timed loop, so
// set-up is not measured. The two frame benchmarks also run one untimed frame first, then time
// identical 1/60 steps. The copying benchmark runs no frames and clears its scene by hand.
class Spinner : public Engine::Cloneable<Spinner> {
public:
    float angle = 0;
    Spinner* buddy = nullptr;

protected:
    void OnUpdate() override { angle += 1.0f; }
    void RemapReferences(const Engine::CloneMap& map) override { map.Remap(buddy); }
};

class Sleeper : public Engine::Cloneable<Sleeper> {
public:
    Engine::Routine Nap() { co_await Engine::Wait(1000.0f); }
};

// One frame of an otherwise idle scene with 1,000 live components.
void BM_DispatchThousandComponents(benchmark::State& state) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
    Engine::Runtime rt;
    rt.GetScene().Load([](Engine::Scene& s) {
        for (int i = 0; i < 1000; ++i) s.CreateObject("o").AddComponent<Spinner>();
    });
    rt.Frame(1.0f / 60);
    for (auto _ : state) rt.Frame(1.0f / 60);
}
BENCHMARK(BM_DispatchThousandComponents)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 routines waiting on a long wait.
void BM_TenThousandWaitingRoutines(benchmark::State& state) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
    Engine::Runtime rt;
    Sleeper* sleeper = nullptr;
    rt.GetScene().Load([&](Engine::Scene& s) { sleeper = &s.CreateObject("sleeper").AddComponent<Sleeper>(); });
    // All 10,000 routines belong to the one sleeper, so the scene stays tiny and the waiting
    // dominates the frame.
    for (int i = 0; i < 10000; ++i) sleeper->StartRoutine(sleeper->Nap());
    rt.Frame(1.0f / 60);
    for (auto _ : state) rt.Frame(1.0f / 60);
    // Read after the loop, so the counter shows how many routines were still there once the timed
    // frames had run.
    state.counters["routines"] = static_cast<double>(rt.Routines().Count());
}
BENCHMARK(BM_TenThousandWaitingRoutines)->Unit(benchmark::kMicrosecond);

// Copying a template of five components (two objects) into a live scene.
void BM_InstantiateFiveComponents(benchmark::State& state) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
    Engine::Runtime rt;
    rt.GetScene().Load([](Engine::Scene&) {});
    auto tmpl = Engine::GameObject::CreateDetached("template");
    auto& a = tmpl->AddComponent<Spinner>();
    tmpl->AddComponent<Spinner>();
    tmpl->AddComponent<Spinner>();
    auto& child = tmpl->CreateChild("child");
    auto& b = child.AddComponent<Spinner>();
    child.AddComponent<Spinner>();
    // A link from the root to its child, so each copy has a non-null reference for RemapReferences
    // to handle.
    a.buddy = &b;
    int n = 0;
    for (auto _ : state) {
        auto& copy = rt.GetScene().Instantiate(*tmpl);
        benchmark::DoNotOptimize(&copy);
        // Clearing at copies 1000, 2000 and so on caps the scene at 1,000 copies, or 5,000
        // components, with the clock stopped.
        if (++n % 1000 == 0) {
            state.PauseTiming();
            for (auto& r : rt.GetScene().Roots()) rt.GetScene().Destroy(*r);
            rt.GetScene().RemoveDestroyed();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InstantiateFiveComponents)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
