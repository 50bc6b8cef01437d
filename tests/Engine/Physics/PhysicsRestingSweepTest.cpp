// A body that stops stays put: a kinematic move that ends exactly on its
// target, and a body put to sleep, rest where they are, also when a dynamic
// body then touches them (Box2D's continuous collision moves bodies along
// their sweep from the last step; a stopped body's sweep is where it rests).
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

class RestingSweepTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Log::SetStderrLevel(LogLevel::None);
        rt.AddModule<PhysicsWorld>();
        rt.GetScene().Load([](Scene&) {});
    }
    void TearDown() override { Log::SetStderrLevel(LogLevel::Info); }

    Rigidbody& Box(const std::string& name, BodyType type, Vec2 at, Vec2 size) {
        auto& o = rt.GetScene().CreateObject(name);
        o.SetPosition(Vec3(at));
        auto& rb = o.AddComponent<Rigidbody>(type);
        o.AddComponent<BoxCollider>(size);
        return rb;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(Time::FixedDeltaTime);
    }

    Runtime rt;
};

// A block slides in steps of 0.05 and its last step lands exactly on the
// target; a box then drops onto it from above (put to sleep or not), fast
// enough to be caught by the continuous collision.
TEST_P(RestingSweepTest, ABlockThatLandedOnItsTargetIsNotCarriedBackByABoxFallingOnIt) {
    const bool sleep = GetParam();
    auto& block = Box("block", BodyType::Kinematic, {-1, 0}, {1, 0.7f});
    for (int i = 1; i <= 20; ++i) {
        block.MovePosition({-1 + 0.05f * static_cast<float>(i), 0});
        Steps(1);
    }
    const Vec2 target{0, 0};
    ASSERT_EQ(block.Position(), target);
    if (sleep) block.Sleep();
    auto& box = Box("box", BodyType::Dynamic, {0.3f, 1.5f + 0.3f}, {0.4f, 0.6f});
    box.SetMass(PhysicsWorld::RecommendedCharacterMass);
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        ASSERT_EQ(block.Position(), target) << "step " << i;
        ASSERT_EQ(block.Object().Position().XY(), target) << "step " << i;
    }
    // The box came to rest on the block's top.
    EXPECT_NEAR(box.Position().y, 0.35f + 0.3f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(AwakeOrAsleep, RestingSweepTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PutToSleep" : "LeftAwake"; });

} // namespace
