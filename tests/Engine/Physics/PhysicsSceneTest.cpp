// A small tower scene with real Box2D: a floor, a character that falls onto it
// and jumps, and kinematic blocks that fly in along a path. The trigger on the
// character must see a block it lands on from above and a block that hits its
// side, at the moments the game decides between the two.
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Engine;

namespace {

constexpr float SceneStep = Time::FixedDeltaTime;   // one physics step per frame
constexpr float BlockHeight = 0.7f, BlockWidth = 2.2f;

struct Contact {
    std::string other;
    float otherTop, selfBottom;
    bool enter;
};

// Sits on the character's trigger object and writes down each contact with
// the edges of both boxes at that moment.
class TriggerLog : public Cloneable<TriggerLog> {
public:
    BoxCollider* body = nullptr;
    std::vector<Contact> contacts;

protected:
    void OnTriggerEnter(Collider& other) override { Note(other, true); }
    void OnTriggerExit(Collider& other) override { Note(other, false); }

private:
    void Note(Collider& other, bool enter) {
        contacts.push_back({other.Object().Name(), other.WorldBounds().Top(), body->WorldBounds().Bottom(), enter});
    }
};

// Flies its body from `from` to `to` in `duration` seconds, easing out, by
// asking for a move every frame.
class Flight : public Cloneable<Flight> {
public:
    Vec2 from, to;
    float duration = 1;
    bool flying = false;

protected:
    void OnUpdate() override {
        if (!flying) return;
        _t = std::min(1.0f, _t + Time::DeltaTime() / duration);
        float e = 1 - (1 - _t) * (1 - _t);
        GetComponent<Rigidbody>()->MovePosition(Vec2::Lerp(from, to, e));
        if (_t >= 1) flying = false;
    }

private:
    float _t = 0;
};

class PhysicsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrLevel(LogLevel::Warning);
        rt.AddModule<PhysicsWorld>();
        rt.GetScene().Load([this](Scene& s) {
            auto& floor = s.CreateObject("floor");
            floor.SetPosition({0, -0.35f});
            floor.AddComponent<BoxCollider>(Vec2{9.6f, BlockHeight});

            auto& person = s.CreateObject("person");
            person.SetPosition({0, 2});
            body = &person.AddComponent<Rigidbody>(BodyType::Dynamic);
            body->SetMass(PhysicsWorld::RecommendedCharacterMass);
            body->SetConstraints(Freeze::PositionX | Freeze::Rotation);
            bodyBox = &person.AddComponent<BoxCollider>(Vec2{0.8f, 1.0f});
            auto& trigger = s.CreateObject("trigger", &person);
            trigger.AddComponent<BoxCollider>(Vec2{0.8f, 1.0f}, Vec2{}, true);
            log = &trigger.AddComponent<TriggerLog>();
            log->body = bodyBox;
        });
    }
    void TearDown() override { Log::SetStderrLevel(LogLevel::Info); }

    GameObject& AddBlock(const std::string& name, Vec2 at) {
        auto& block = rt.GetScene().CreateObject(name);
        block.SetPosition(Vec3(at));
        block.AddComponent<Rigidbody>(BodyType::Kinematic).SetConstraints(Freeze::Rotation);
        block.AddComponent<BoxCollider>(Vec2{BlockWidth, BlockHeight});
        block.AddComponent<Flight>();
        return block;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / SceneStep)); ++i) rt.Frame(SceneStep);
    }
    float Bottom() const { return bodyBox->WorldBounds().Bottom(); }

    Runtime rt;
    Rigidbody* body = nullptr;
    BoxCollider* bodyBox = nullptr;
    TriggerLog* log = nullptr;
};

} // namespace

TEST_F(PhysicsSceneTest, TheCharacterFallsOntoTheFloorAndStandsStill) {
    Run(1.5f);
    EXPECT_NEAR(Bottom(), 0, 0.02f);
    EXPECT_LT(std::abs(body->Velocity().y), 1e-5f);   // still enough for a jump
    ASSERT_FALSE(log->contacts.empty());
    EXPECT_EQ(log->contacts[0].other, "floor");
    EXPECT_TRUE(log->contacts[0].enter);
}

TEST_F(PhysicsSceneTest, AJumpClearsABlockAndLastsWellUnderASecond) {
    Run(1.5f);
    float ground = Bottom();
    body->AddImpulse({0, 12});
    EXPECT_NEAR(body->Velocity().y, 8.0f, 1e-4f);
    float highest = ground, airborne = 0;
    bool landed = false;
    for (int i = 0; i < 100 && !landed; ++i) {
        rt.Frame(SceneStep);
        highest = std::max(highest, Bottom());
        airborne += SceneStep;
        landed = Bottom() - ground < 0.01f && body->Velocity().y <= 0;
    }
    ASSERT_TRUE(landed);
    // 64/60 m in continuous time; the 0.02 s steps take about v·dt/2 off the top.
    EXPECT_GT(highest - ground, BlockHeight + 0.25f);
    EXPECT_NEAR(highest - ground, 64.0f / 60.0f - 8.0f * SceneStep / 2, 0.02f);
    EXPECT_LT(airborne, 0.6f);
}

TEST_F(PhysicsSceneTest, ABlockFlyingIntoTheStandingCharacterHitsItsSide) {
    Run(1.5f);
    auto& block = AddBlock("block", {-5.8f, 0.35f});
    auto* flight = block.GetComponent<Flight>();
    flight->from = {-5.8f, 0.35f};
    flight->to = {0.6f, 0.35f};
    flight->duration = 1.0f;
    flight->flying = true;
    Run(1.2f);
    std::vector<Contact> withBlock;
    for (auto& c : log->contacts)
        if (c.other == "block") withBlock.push_back(c);
    ASSERT_FALSE(withBlock.empty());
    EXPECT_TRUE(withBlock[0].enter);
    EXPECT_GT(withBlock[0].otherTop, withBlock[0].selfBottom + 0.05f);   // a side hit
    EXPECT_EQ(body->Object().Position().x, 0.0f);                         // x stays frozen
}

TEST_F(PhysicsSceneTest, AJumpingCharacterLandsOnTopOfTheArrivingBlock) {
    Run(1.5f);
    auto& block = AddBlock("block", {-5.8f, 0.35f});
    auto* flight = block.GetComponent<Flight>();
    flight->from = {-5.8f, 0.35f};
    flight->to = {0.0f, 0.35f};
    flight->duration = 0.5f;
    flight->flying = true;
    body->AddImpulse({0, 12});   // the block reaches the character while it is above block height
    Run(1.0f);
    std::vector<Contact> withBlock;
    for (auto& c : log->contacts)
        if (c.other == "block") withBlock.push_back(c);
    ASSERT_FALSE(withBlock.empty());
    EXPECT_TRUE(withBlock[0].enter);
    EXPECT_LE(withBlock[0].otherTop, withBlock[0].selfBottom + 0.05f);   // a landing
    // The character now stands on the block, still enough to jump again.
    EXPECT_NEAR(Bottom(), BlockHeight, 0.02f);
    EXPECT_LT(std::abs(body->Velocity().y), 1e-5f);
    EXPECT_EQ(block.Position().x, 0.0f);
}

TEST_F(PhysicsSceneTest, ASleepingCharacterStillSeesAKinematicBlockArrive) {
    Run(3.0f);   // long enough for Box2D to put the resting character to sleep
    ASSERT_TRUE(body->IsSleeping());
    size_t before = log->contacts.size();
    auto& block = AddBlock("block", {-3.0f, 0.35f});
    block.GetComponent<Rigidbody>()->Sleep();
    Run(0.1f);
    EXPECT_EQ(log->contacts.size(), before);   // a sleeping block out of reach: nothing
    auto* flight = block.GetComponent<Flight>();
    flight->from = {-3.0f, 0.35f};
    flight->to = {0.0f, 0.35f};
    flight->duration = 0.5f;
    flight->flying = true;
    Run(0.6f);
    ASSERT_GT(log->contacts.size(), before);
    EXPECT_EQ(log->contacts[before].other, "block");
    EXPECT_TRUE(log->contacts[before].enter);
}
