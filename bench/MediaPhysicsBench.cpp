// Physics step costs: a tall tower of sleeping blocks with one block flying
// in at the top, as in a long run (the target is at most 100 µs a step), and
// the same tower with all but its ten top blocks taken out of the physics
// (Rigidbody::SetSimulated), as the game's stack does: a step then costs what
// it costs on a short tower.
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace Engine;

constexpr float BlockHeight = 0.7f, BlockWidth = 2.2f;

GameObject& AddBlock(Scene& s, Vec2 at) {
    auto& o = s.CreateObject("block");
    o.SetPosition(Vec3(at));
    auto& rb = o.AddComponent<Rigidbody>(BodyType::Kinematic);
    rb.SetConstraints(Freeze::Rotation);
    o.AddComponent<BoxCollider>(Vec2{BlockWidth, BlockHeight});
    return o;
}

// One physics step with `state.range(0)` stacked, sleeping blocks, a character
// resting on top and one block moving toward a point every step.
// With `state.range(1)` set, only the ten top blocks take part in the physics.
void BM_StepTowerWithOneMovingBlock(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    const int count = static_cast<int>(state.range(0));
    const bool setAside = state.range(1) != 0;
    constexpr int Simulated = 10;
    Runtime rt;
    auto& world = rt.AddModule<PhysicsWorld>();
    Rigidbody* mover = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        for (int i = 0; i < count; ++i) {
            float x = 0.05f * static_cast<float>(i % 7) - 0.15f;
            AddBlock(s, {x, BlockHeight * (static_cast<float>(i) + 0.5f)});
        }
        float top = BlockHeight * static_cast<float>(count);
        auto& person = s.CreateObject("person");
        person.SetPosition({0, top + 0.5f});
        auto& body = person.AddComponent<Rigidbody>(BodyType::Dynamic);
        body.SetMass(PhysicsWorld::RecommendedCharacterMass);
        body.SetConstraints(Freeze::PositionX | Freeze::Rotation);
        person.AddComponent<BoxCollider>(Vec2{0.8f, 1.0f});
        person.AddComponent<BoxCollider>(Vec2{0.8f, 1.0f}, Vec2{}, true);
        mover = AddBlock(s, {-5.8f, top + BlockHeight * 0.5f}).GetComponent<Rigidbody>();
    });
    for (auto* rb : rt.GetScene().FindComponents<Rigidbody>())
        if (rb != mover && rb->Type() == BodyType::Kinematic) rb->Sleep();
    if (setAside) {
        int below = count - Simulated;
        for (auto* rb : rt.GetScene().FindComponents<Rigidbody>())
            if (rb != mover && rb->Type() == BodyType::Kinematic && below-- > 0) rb->SetSimulated(false);
    }
    // Let the character settle and fall asleep on top.
    for (int i = 0; i < 100; ++i) world.PhysicsStep(Time::FixedDeltaTime);

    float x = -5.8f, dx = 0.1f;
    Vec2 at = mover->Position();
    for (auto _ : state) {
        x += dx;
        if (x > 5.8f || x < -5.8f) dx = -dx;
        mover->MovePosition({x, at.y});
        world.PhysicsStep(Time::FixedDeltaTime);
    }
    state.counters["bodies"] = static_cast<double>(world.BodyCount());
}
BENCHMARK(BM_StepTowerWithOneMovingBlock)
    ->ArgNames({"blocks", "set_aside"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({20, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
