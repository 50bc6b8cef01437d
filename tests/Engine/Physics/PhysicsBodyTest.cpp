// Rigid bodies with real Box2D: placement, moves toward a point, the object
// moved by code, sleep, impulse, velocity, constraints, mass, shapes that
// follow the object's scale, and no steps while the game is paused.
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

using namespace Engine;

namespace {

// Drives rigid bodies through a real runtime and scene, one fixed step per frame, and checks the
// outcome both on the engine's objects and on the Box2D bodies behind them. A test builds its
// objects through the fixture, requests a move, impulse or setting, then runs whole steps and
// compares. Placement takes effect at once, whereas a requested move waits for the next step, so
// the number of steps between request and check matters. The expected numbers rest on a step of
// 0.02 seconds, gravity of 30 units per second squared and a default mass of 1.
constexpr float Step = Time::FixedDeltaTime;

class PhysicsBodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrLevel(LogLevel::None);
        // The physics module is added before the scene is loaded, so it is in place when the tests
        // create bodies.
        world = &rt.AddModule<PhysicsWorld>();
        rt.GetScene().Load([](Scene&) {});
    }
    void TearDown() override {
        // The time scale is shared by the whole process. Without this reset, a test that ends
        // while paused would leave the following ones without steps.
        Time::SetTimeScale(1);
        Log::SetStderrLevel(LogLevel::Info);
    }

    Rigidbody& Body(const std::string& name, BodyType type, Vec2 at, Vec2 size = {1, 1}) {
        auto& o = rt.GetScene().CreateObject(name);
        // The object is placed before it gets its body, so the body starts out at this point and
        // no later move has to be taken over.
        o.SetPosition(Vec3(at));
        auto& rb = o.AddComponent<Rigidbody>(type);
        o.AddComponent<BoxCollider>(size);
        return rb;
    }
    void Steps(int n) {
        // Each frame lasts exactly one fixed step, so n frames run n physics steps as long as the
        // time scale is 1.
        for (int i = 0; i < n; ++i) rt.Frame(Step);
    }
    // Native() is null while the body is out of the world (disabled, not simulated or detached),
    // so the result may be dereferenced just for a body that is in it.
    static b2Body* B2(const Rigidbody& rb) { return static_cast<b2Body*>(rb.Native()); }
    // Reads Box2D's own transform. Rigidbody::Position() would first take over a move made on the
    // object and so hide a difference between the two.
    static Vec2 FromB2Position(const Rigidbody& rb) { return {B2(rb)->GetPosition().x, B2(rb)->GetPosition().y}; }

    Runtime rt;
    PhysicsWorld* world = nullptr;
};

} // namespace

TEST_F(PhysicsBodyTest, PlacingMovesObjectAndBodyAtOnce) {
    auto& rb = Body("box", BodyType::Kinematic, {0, 0});
    rb.SetPosition({3, 4});
    EXPECT_EQ(rb.Object().Position(), Vec3(3, 4));
    EXPECT_EQ(rb.Position(), Vec2(3, 4));
    EXPECT_EQ(B2(rb)->GetPosition().x, 3.0f);
    // Steps after the placement must not carry the body back to its old place or on past the new
    // one.
    Steps(3);
    EXPECT_EQ(rb.Object().Position(), Vec3(3, 4));
}

TEST_F(PhysicsBodyTest, PlacingKeepsTheObjectsDepth) {
    auto& rb = Body("box", BodyType::Kinematic, {0, 0});
    // Box2D knows just x and y, so a placement has to leave the object's z as it was.
    rb.Object().SetPosition({0, 0, -2});
    rb.SetPosition({1, 1});
    EXPECT_EQ(rb.Object().Position().z, -2.0f);
}

// Covering 1.2345 in one step of 0.02 seconds takes 61.725 units per second, and rounding may miss
// the target slightly. The exact comparisons require the body to end on the requested point
// itself, with no speed left to carry it on in the next five steps.
TEST_F(PhysicsBodyTest, AKinematicMoveArrivesExactlyAtTheNextStepAndStops) {
    auto& rb = Body("box", BodyType::Kinematic, {0, 0});
    rb.MovePosition({1.2345f, -0.3f});
    EXPECT_EQ(rb.Object().Position(), Vec3(0, 0));   // nothing happens before the step
    Steps(1);
    EXPECT_EQ(rb.Object().Position(), Vec3(1.2345f, -0.3f));
    EXPECT_EQ(rb.Velocity(), Vec2(0, 0));
    Steps(5);
    EXPECT_EQ(rb.Object().Position(), Vec3(1.2345f, -0.3f));
}

TEST_F(PhysicsBodyTest, TheLastMoveBeforeAStepWins) {
    auto& rb = Body("box", BodyType::Kinematic, {0, 0});
    rb.MovePosition({5, 5});
    rb.MovePosition({1, 0});
    Steps(1);
    EXPECT_EQ(rb.Position(), Vec2(1, 0));
}

// Gravity adds 0.6 units per second in one step, which would pull the body down by 0.012. That is
// far beyond the tolerance of 0.0001, so the move has to make up for it.
TEST_F(PhysicsBodyTest, ADynamicMoveReachesAFreePointAndLeavesNoMomentum) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 5});
    rb.MovePosition({0.5f, 5});
    Steps(1);
    EXPECT_NEAR(rb.Position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(rb.Position().y, 5.0f, 1e-4f);   // gravity is allowed for
    EXPECT_NEAR(rb.Velocity().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsBodyTest, PlacingCancelsAPendingMove) {
    auto& rb = Body("box", BodyType::Kinematic, {0, 0});
    rb.MovePosition({5, 0});
    rb.SetPosition({-1, 0});
    // If the earlier request survived the placement, the first of these steps would take the body
    // to x = 5.
    Steps(2);
    EXPECT_EQ(rb.Position(), Vec2(-1, 0));
}

TEST_F(PhysicsBodyTest, AnObjectMovedByCodeTakesItsBodyAlong) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 10});
    Steps(5);
    rb.Object().SetPosition({4, 20});
    EXPECT_EQ(rb.Position(), Vec2(4, 20));   // reading the body takes the move over
    // Five steps of falling build up 3 units per second, and a sixth makes it 3.6, or 0.072 units
    // in this step. The body therefore ends just below 20 whether or not the placement keeps its
    // speed.
    Steps(1);
    EXPECT_EQ(rb.Object().Position().x, 4.0f);
    EXPECT_LT(rb.Object().Position().y, 20.0f);   // and it keeps falling from there
    EXPECT_GT(rb.Object().Position().y, 19.0f);
}

TEST_F(PhysicsBodyTest, ABodyOnAChildObjectFollowsItsMovedParent) {
    auto& parent = rt.GetScene().CreateObject("parent");
    auto& child = rt.GetScene().CreateObject("child", &parent);
    child.SetLocalPosition({1, 0});
    auto& rb = child.AddComponent<Rigidbody>(BodyType::Kinematic);
    child.AddComponent<BoxCollider>();
    // Just the parent moves, and it has no body of its own. The child's world position becomes (0,
    // 3) + (1, 0) = (1, 3), which its body must pick up.
    parent.SetPosition({0, 3});
    Steps(1);
    EXPECT_EQ(rb.Position(), Vec2(1, 3));
    rb.MovePosition({2, 3});
    Steps(1);
    EXPECT_EQ(child.Position(), Vec3(2, 3));
    // The body works in world space, so the result is converted back for the child: (2, 3) minus
    // the parent's (0, 3) is (2, 0).
    EXPECT_EQ(child.LocalPosition(), Vec3(2, 0));
}

TEST_F(PhysicsBodyTest, ADynamicBodyFallsAndRotationIsWrittenBack) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 0});
    B2(rb)->SetAngularVelocity(b2_pi);   // half a turn per second
    Steps(50);
    // Fifty steps make one second, in which the exact formula gives a fall of 15. Box2D updates
    // the speed before the position, so the steps add up to 0.012 * (1 + ... + 50) = 15.3, and the
    // tolerance of 0.4 covers the difference.
    EXPECT_NEAR(rb.Object().Position().y, -0.5f * 30.0f * 1.0f, 0.4f);
    // Box2D counts the angle in radians and the object in degrees, so pi radians must arrive here
    // as 180.
    EXPECT_NEAR(rb.Object().Rotation(), 180.0f, 1.0f);
}

TEST_F(PhysicsBodyTest, ASleepingBodyStandsStillUntilAnImpulseWakesIt) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 5});
    rb.SetVelocity({1, 1});
    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_EQ(rb.Velocity(), Vec2(0, 0));
    // A sleeping body is left out of the simulation, so even gravity does not move it during these
    // steps.
    Steps(10);
    EXPECT_EQ(rb.Position(), Vec2(0, 5));
    rb.AddImpulse({0, 3});
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_NEAR(rb.Velocity().y, 3.0f, 1e-5f);   // mass 1
    // Gravity takes 0.6 off the speed of 3, which leaves 2.4 upwards: the body rises by about
    // 0.048.
    Steps(1);
    EXPECT_GT(rb.Position().y, 5.0f);
}

TEST_F(PhysicsBodyTest, SleepCancelsAPendingMove) {
    auto& rb = Body("box", BodyType::Kinematic, {0, 0});
    rb.MovePosition({2, 0});
    rb.Sleep();
    // With the request still pending, the first step would wake the body and take it to x = 2.
    Steps(2);
    EXPECT_EQ(rb.Position(), Vec2(0, 0));
    EXPECT_TRUE(rb.IsSleeping());
}

TEST_F(PhysicsBodyTest, AnImpulseChangesMomentumByMass) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 0});
    rb.SetMass(PhysicsWorld::RecommendedCharacterMass);
    EXPECT_NEAR(B2(rb)->GetMass(), 1.5f, 1e-6f);
    // The speed gained is the impulse divided by the mass: 12 / 1.5 = 8.
    rb.AddImpulse({0, 12});
    EXPECT_NEAR(rb.Velocity().y, 8.0f, 1e-5f);
}

TEST_F(PhysicsBodyTest, MassIsKeptWhateverTheShapeAndAfterItChanges) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 0}, {3, 2});
    rb.SetMass(2);
    EXPECT_NEAR(B2(rb)->GetMass(), 2.0f, 1e-6f);
    // Box2D derives mass from the shapes' area and density, and the area grows here from 6 to 100.
    // The mass that was set must be restored after the reshape.
    rb.Object().GetComponent<BoxCollider>()->SetSize({10, 10});
    Steps(1);
    EXPECT_NEAR(B2(rb)->GetMass(), 2.0f, 1e-6f);
    // Box2D also recomputes the mass when fixed rotation is switched on or off, so this is a
    // second way to lose the value.
    rb.SetConstraints(Freeze::Rotation);
    EXPECT_NEAR(B2(rb)->GetMass(), 2.0f, 1e-6f);
}

TEST_F(PhysicsBodyTest, AMassThatIsNotPositiveIsRefused) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 0});
    // NaN makes any ordered comparison false, so a test such as "mass <= 0" would let it through.
    // It needs its own case.
    for (float bad : {0.0f, -1.0f, NAN}) {
        try {
            rb.SetMass(bad);
            FAIL() << "accepted " << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("mass must be a positive number"), std::string::npos);
        }
    }
    // A refused value must leave the earlier mass, here the default, in place.
    EXPECT_EQ(rb.Mass(), 1.0f);
}

TEST_F(PhysicsBodyTest, VelocityIsReadAndSet) {
    auto& rb = Body("box", BodyType::Kinematic, {0, 0});
    rb.SetVelocity({2, -1});
    EXPECT_EQ(rb.Velocity(), Vec2(2, -1));
    Steps(1);
    // One step of 0.02 seconds at (2, -1) covers (0.04, -0.02). Gravity does not act on a
    // kinematic body, so y needs no correction.
    EXPECT_NEAR(rb.Position().x, 0.04f, 1e-6f);
    EXPECT_NEAR(rb.Position().y, -0.02f, 1e-6f);
}

TEST_F(PhysicsBodyTest, KinematicAndStaticBodiesTakeNoImpulse) {
    auto& k = Body("k", BodyType::Kinematic, {0, 0});
    auto& s = Body("s", BodyType::Static, {3, 0});
    k.AddImpulse({0, 5});
    s.AddImpulse({0, 5});
    // A static body refuses a velocity as well. A kinematic one accepts it, which is why just the
    // impulse is tried on k.
    s.SetVelocity({1, 1});
    EXPECT_EQ(k.Velocity(), Vec2(0, 0));
    EXPECT_EQ(s.Velocity(), Vec2(0, 0));
}

// Constraints: what a dynamic body given a push and gravity does under each.
struct ConstraintCase {
    const char* name;
    Freeze freeze;
    // Whether the coordinate must differ from its start at 0 after the push. Gravity supplies the
    // movement in y.
    bool movesX, movesY;
};

// Inherits the fixture's runtime and helpers, so each case starts with a new world.
class PhysicsConstraintTest : public PhysicsBodyTest, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(PhysicsConstraintTest, FrozenAxesHoldWhileOthersMove) {
    const auto& c = GetParam();
    auto& rb = Body("box", BodyType::Dynamic, {0, 0});
    // The constraints are set before the push, so speed given to a frozen axis afterwards must be
    // dropped too. With nothing frozen, x gets 2 from the impulse at mass 1 and 1 more from the
    // next line.
    rb.SetConstraints(c.freeze);
    rb.AddImpulse({2, 0});
    rb.SetVelocity(rb.Velocity() + Vec2{1, 0});
    Steps(10);
    Vec2 p = rb.Position();
    // The comparison with 0 is exact, so even a tiny drift along a frozen axis fails the case.
    EXPECT_EQ(p.x != 0, c.movesX) << c.name << " x " << p.x;
    EXPECT_EQ(p.y != 0, c.movesY) << c.name << " y " << p.y;
    if (!c.movesX) {
        EXPECT_EQ(rb.Velocity().x, 0.0f);
    }
    if (!c.movesY) {
        EXPECT_EQ(rb.Velocity().y, 0.0f);
    }
    // Releasing every constraint lets it fall again.
    rb.SetConstraints(Freeze::None);
    // The fall is measured from here, because in the cases with a free y the body is already below
    // its start.
    Vec2 before = rb.Position();
    Steps(5);
    EXPECT_LT(rb.Position().y, before.y);
}

INSTANTIATE_TEST_SUITE_P(Constraints, PhysicsConstraintTest,
                         ::testing::Values(ConstraintCase{"none", Freeze::None, true, true},
                                           ConstraintCase{"x", Freeze::PositionX, false, true},
                                           ConstraintCase{"y", Freeze::PositionY, true, false},
                                           ConstraintCase{"x and rotation", Freeze::PositionX | Freeze::Rotation, false, true},
                                           ConstraintCase{"all", Freeze::All, false, false}),
                         [](const auto& info) {
                             // GoogleTest accepts just letters, digits and underscores in these
                             // names, so "x and rotation" becomes "x_and_rotation".
                             std::string n = info.param.name;
                             for (auto& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(PhysicsBodyTest, AFrozenRotationKeepsTheAngleWhenHitOffCentre) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 3});
    rb.SetConstraints(Freeze::Rotation);
    auto& ground = rt.GetScene().CreateObject("ground");
    // The ground spans x from 0.2 to 0.6 and the box from -0.5 to 0.5. The box's centre at 0 has
    // no support below it, so without the constraint it would tip over the edge.
    ground.SetPosition({0.4f, 0});
    ground.AddComponent<BoxCollider>(Vec2{0.4f, 1});   // catches only one corner
    // The drop of 2 units takes under 20 steps, which leaves most of these two seconds for the box
    // to press on the corner.
    Steps(100);
    EXPECT_EQ(rb.Object().Rotation(), 0.0f);
    EXPECT_TRUE(B2(rb)->IsFixedRotation());
}

TEST_F(PhysicsBodyTest, AFrozenXHoldsAgainstAKinematicPush) {
    auto& ground = rt.GetScene().CreateObject("ground");
    ground.SetPosition({0, -1});
    ground.AddComponent<BoxCollider>(Vec2{20, 1});
    auto& person = Body("person", BodyType::Dynamic, {0, 0.01f});
    person.SetConstraints(Freeze::PositionX | Freeze::Rotation);
    // The block is 2.2 wide, so its right edge runs 1.1 ahead of its centre. It reaches the
    // person's left side at -0.5 when the centre is at -1.6, after 14 steps, and pushes into the
    // person for the rest of the loop.
    auto& block = Body("block", BodyType::Kinematic, {-3, 0}, {2.2f, 0.7f});
    for (int i = 1; i <= 30; ++i) {
        // The target is worked out from the step number, not added up, so rounding errors do not
        // build up on the way from -3 to 0.
        block.MovePosition({-3 + 0.1f * static_cast<float>(i), 0});
        Steps(1);
        ASSERT_EQ(person.Position().x, 0.0f) << "step " << i;
    }
    EXPECT_NEAR(block.Position().x, 0.0f, 1e-5f);
}

TEST_F(PhysicsBodyTest, AFrozenBodyMovedToAPointArrivesExactly) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 0});
    rb.SetConstraints(Freeze::All);
    // Freezing holds the body against forces, not against an explicit move. The three steps that
    // follow check that it is held again at the new point.
    rb.MovePosition({1.5f, 2.5f});
    Steps(1);
    EXPECT_EQ(rb.Position(), Vec2(1.5f, 2.5f));
    Steps(3);
    EXPECT_EQ(rb.Position(), Vec2(1.5f, 2.5f));
}

TEST_F(PhysicsBodyTest, FrozenAxesHoldWhereTheBodyIsPlaced) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 0});
    rb.SetConstraints(Freeze::All);
    // The held point has to move along with a placement, made through the body here and through
    // the object below. A remembered (0, 0) would pull the body back.
    rb.SetPosition({2, 7});
    Steps(5);
    EXPECT_EQ(rb.Position(), Vec2(2, 7));
    rb.Object().SetPosition({-1, 1});
    Steps(5);
    EXPECT_EQ(rb.Position(), Vec2(-1, 1));
}

TEST_F(PhysicsBodyTest, ShapesFollowTheObjectsScale) {
    auto& o = rt.GetScene().CreateObject("scaled");
    o.SetLocalScale({2, 3, 1});
    auto& rb = o.AddComponent<Rigidbody>(BodyType::Kinematic);
    auto& box = o.AddComponent<BoxCollider>(Vec2{1, 1}, Vec2{0.5f, 0});
    // Scale applies to offset and size alike. The centre is at 0.5 * 2 = 1 and the size is 2 by 3,
    // so the box runs from 0 to 2 in x and from -1.5 to 1.5 in y.
    EXPECT_EQ(box.WorldBounds(), (Rect{0, -1.5f, 2, 3}));
    Steps(1);
    auto* fixture = B2(rb)->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    b2AABB aabb;
    fixture->GetShape()->ComputeAABB(&aabb, B2(rb)->GetTransform(), 0);
    // Box2D adds a thin skin around polygons when it computes these bounds, hence the tolerance.
    EXPECT_NEAR(aabb.lowerBound.x, 0.0f, 0.02f);
    EXPECT_NEAR(aabb.upperBound.x, 2.0f, 0.02f);
    EXPECT_NEAR(aabb.upperBound.y, 1.5f, 0.02f);
    // A new scale at run time reshapes it before the next step.
    o.SetLocalScale({1, 1, 1});
    Steps(1);
    // The fixture is fetched again because a reshape may replace it, and the old pointer would
    // then be dangling.
    fixture = B2(rb)->GetFixtureList();
    fixture->GetShape()->ComputeAABB(&aabb, B2(rb)->GetTransform(), 0);
    EXPECT_NEAR(aabb.upperBound.x, 1.0f, 0.02f);
    EXPECT_NEAR(aabb.upperBound.y, 0.5f, 0.02f);
    // Size and offset are the collider's own, without the scale.
    EXPECT_EQ(box.Size(), Vec2(1, 1));
    EXPECT_EQ(box.Offset(), Vec2(0.5f, 0));
}

TEST_F(PhysicsBodyTest, AColliderScaledToNothingHasNoShapeAndSaysSo) {
    LogCapture capture;
    auto& o = rt.GetScene().CreateObject("flat");
    o.SetLocalScale({1, 0, 1});
    auto& rb = o.AddComponent<Rigidbody>(BodyType::Kinematic);
    o.AddComponent<BoxCollider>();
    Steps(1);
    // The body itself stays in the world without a fixture, so it can get its shape back once the
    // scale allows one.
    EXPECT_EQ(B2(rb)->GetFixtureList(), nullptr);
    EXPECT_TRUE(capture.Contains("the collider on 'flat' is too small", LogLevel::Warning));
    o.SetLocalScale({1, 1, 1});
    Steps(1);
    EXPECT_NE(B2(rb)->GetFixtureList(), nullptr);
}

TEST_F(PhysicsBodyTest, ADisabledBodyLeavesTheWorldAndComesBack) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 0});
    EXPECT_EQ(world->BodyCount(), 1u);
    rb.SetEnabled(false);
    // The count drops as soon as the body is disabled, without waiting for a step.
    EXPECT_EQ(world->BodyCount(), 0u);
    EXPECT_EQ(rb.Native(), nullptr);
    Steps(3);
    EXPECT_EQ(rb.Object().Position(), Vec3(0, 0));   // the collider alone is static now
    rb.SetEnabled(true);
    Steps(3);
    EXPECT_LT(rb.Object().Position().y, 0.0f);
}

TEST_F(PhysicsBodyTest, ACopiedBodyKeepsItsSettingsAndGetsItsOwnBox2DBody) {
    auto& rb = Body("box", BodyType::Kinematic, {1, 1});
    rb.SetMass(3);
    rb.SetConstraints(Freeze::Rotation);
    auto& copy = rt.GetScene().Instantiate(rb.Object());
    auto* crb = copy.GetComponent<Rigidbody>();
    EXPECT_EQ(crb->Type(), BodyType::Kinematic);
    EXPECT_EQ(crb->Mass(), 3.0f);
    EXPECT_EQ(crb->Constraints(), Freeze::Rotation);
    // The copy has its Box2D body right after Instantiate. Two components sharing one body would
    // move together and release it twice.
    ASSERT_NE(crb->Native(), nullptr);
    EXPECT_NE(crb->Native(), rb.Native());
    EXPECT_EQ(world->BodyCount(), 2u);
}

TEST_F(PhysicsBodyTest, NoStepRunsWhileTheTimeScaleIsZero) {
    auto& rb = Body("box", BodyType::Dynamic, {0, 0});
    Steps(2);
    uint64_t steps = world->StepsRun();
    Vec2 at = rb.Position();
    Time::SetTimeScale(0);
    // The request is made while no steps run, so thirty frames must pass without the body moving.
    rb.MovePosition({5, 5});
    Steps(30);
    EXPECT_EQ(world->StepsRun(), steps);
    EXPECT_EQ(rb.Position(), at);
    Time::SetTimeScale(1);
    Steps(1);
    // Exactly one step runs after the pause: the 0.6 seconds of paused frames are not caught up.
    EXPECT_EQ(world->StepsRun(), steps + 1);
}

TEST_F(PhysicsBodyTest, ABodyOutsideTheWorldIsInertButPlaceable) {
    // A template object never enters the world: it keeps settings and velocity, moves nothing.
    auto detached = GameObject::CreateDetached("loose");
    auto& rb = detached->AddComponent<Rigidbody>(BodyType::Dynamic);
    rb.SetPosition({1, 2});
    rb.SetVelocity({3, 0});
    rb.AddImpulse({0, 2});
    EXPECT_EQ(detached->Position(), Vec3(1, 2));
    // With no Box2D body behind it, the component does the sum itself: at mass 1 the impulse adds
    // (0, 2) to (3, 0).
    EXPECT_EQ(rb.Velocity(), Vec2(3, 2));
    EXPECT_EQ(rb.Native(), nullptr);
    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_EQ(rb.Velocity(), Vec2(0, 0));
}

TEST_F(PhysicsBodyTest, ARestingBodySleepsIsPassedByAndTakesOverTheObjectsMoveWhenItWakes) {
    auto& rb = Body("block", BodyType::Kinematic, {0, 0});
    auto& faller = Body("faller", BodyType::Dynamic, {0, 3}, {0.5f, 0.5f});
    Steps(2);
    rb.SetResting(true);
    EXPECT_TRUE(rb.IsSleeping());
    // Moved by code while resting: the body stays where it was, and what falls on it lands there.
    rb.Object().SetPosition({5, 0, 0});
    Steps(120);
    // Box2D is asked directly, because the object is already at x = 5 and the point is that the
    // body has not followed.
    EXPECT_EQ(FromB2Position(rb), Vec2(0, 0));
    // The block's top is at 0.5 and the faller is 0.5 high, so it comes to rest with its centre at
    // 0.5 + 0.25 = 0.75.
    EXPECT_NEAR(faller.Object().Position().y, 0.75f, 0.05f);
    // Awake again, it takes the object's place over.
    rb.SetResting(false);
    Steps(1);
    EXPECT_EQ(FromB2Position(rb), Vec2(5, 0));
    EXPECT_EQ(rb.Object().Position(), Vec3(5, 0));
}

TEST_F(PhysicsBodyTest, ABodyThatIsNotSimulatedLeavesTheWorldWithItsShapesAndComesBackWhereItsObjectIs) {
    auto& block = Body("block", BodyType::Kinematic, {0, 0});
    auto& other = Body("other", BodyType::Kinematic, {4, 0});
    auto& faller = Body("faller", BodyType::Dynamic, {0, 3}, {0.5f, 0.5f});
    Steps(2);
    block.SetSimulated(false);
    EXPECT_FALSE(block.Simulated());
    // Three bodies were created and one has left; "other" shows that its neighbours stay.
    EXPECT_EQ(world->BodyCount(), 2u);
    EXPECT_EQ(block.Native(), nullptr);
    EXPECT_NE(other.Native(), nullptr);
    // Nothing touches it: what falls goes through, and a copy keeps the setting.
    Steps(60);
    EXPECT_LT(faller.Object().Position().y, -1.0f);
    auto& copy = rt.GetScene().Instantiate(block.Object());
    EXPECT_FALSE(copy.GetComponent<Rigidbody>()->Simulated());
    EXPECT_EQ(copy.GetComponent<Rigidbody>()->Native(), nullptr);
    rt.GetScene().Destroy(copy);
    // Disabled and enabled again, it stays out; moved by code, it stays with its object.
    block.SetEnabled(false);
    block.SetEnabled(true);
    // Enabling alone must not bring the body back, as the simulated setting is separate and still
    // off.
    EXPECT_EQ(block.Native(), nullptr);
    block.SetPosition({0, -4});
    EXPECT_EQ(block.Position(), Vec2(0, -4));
    // Simulated again, it comes back there with its shape: the next faller lands on it.
    faller.SetVelocity({0, 0});
    faller.SetPosition({0, -1});
    block.SetSimulated(true);
    ASSERT_NE(block.Native(), nullptr);
    EXPECT_EQ(world->BodyCount(), 3u);
    EXPECT_EQ(FromB2Position(block), Vec2(0, -4));
    Steps(120);
    // The block's top is at -4 + 0.5 = -3.5, and half the faller's height puts its centre at
    // -3.25.
    EXPECT_NEAR(faller.Object().Position().y, -3.25f, 0.05f);
}

TEST_F(PhysicsBodyTest, StepsReadNoClockForBox2DsProfile) {
    Body("faller", BodyType::Dynamic, {0, 3});
    Body("floor", BodyType::Static, {0, 0}, {10, 1});
    // The faller reaches the floor in under 20 steps, so these 30 include collision and contact
    // solving as well as free fall.
    Steps(30);
    const b2Profile& profile = static_cast<b2World*>(world->Native())->GetProfile();
    // Box2D fills these fields from its timer. Exact zeros show that the timer gave no elapsed
    // time.
    EXPECT_EQ(profile.step, 0.0f);
    EXPECT_EQ(profile.solve, 0.0f);
    EXPECT_EQ(profile.collide, 0.0f);
}
