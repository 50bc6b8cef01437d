// Trigger contacts with real Box2D: one enter and one exit per pair, delivered
// after the step to every active component of both objects, also between
// kinematic and static bodies, and safe when a callback destroys things.
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Checks which trigger callbacks arrive, in what order and after which step, by having listeners
// append a line to one shared log that the tests compare as a whole. Gravity is switched off, so
// objects move just when a test places or slides them. When a pair meets or parts, the trigger's
// object is told first and the other one second, and the expected lists depend on that order.
// Later tests change, destroy or replace objects from inside a callback and check what is still
// delivered.
constexpr float ContactStep = Time::FixedDeltaTime;

// Shared by all listeners, so it keeps the order of calls across objects. It outlives each fixture
// and is emptied in SetUp.
std::vector<std::string> g_calls;

// Writes "<tag> enter <other>" and "<tag> exit <other>"; can run an action on enter.
class Listener : public Cloneable<Listener> {
public:
    explicit Listener(std::string tag = "l") : tag(std::move(tag)) {}
    std::string tag;
    std::function<void(Listener&, Collider&)> onEnter;

protected:
    void OnTriggerEnter(Collider& other) override {
        // The line is written before the action runs, so the call stays on record even if the
        // action throws or destroys this object.
        g_calls.push_back(tag + " enter " + other.Object().Name());
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(Collider& other) override { g_calls.push_back(tag + " exit " + other.Object().Name()); }
};

class PhysicsContactTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        Log::SetStderrLevel(LogLevel::None);
        world = &rt.AddModule<PhysicsWorld>();
        // Without gravity a dynamic body stays where it was put, and its contacts depend on the
        // test's own moves alone.
        world->SetGravity({0, 0});
        rt.GetScene().Load([](Scene&) {});
    }
    void TearDown() override { Log::SetStderrLevel(LogLevel::Info); }

    // An object with an optional body, a box and a listener tagged with its name.
    GameObject& Thing(const std::string& name, std::optional<BodyType> type, Vec2 at, bool trigger,
                      Vec2 size = {1, 1}) {
        auto& o = rt.GetScene().CreateObject(name);
        o.SetPosition(Vec3(at));
        // With no type the object gets a collider and no body. BodyOf must not be used on such an
        // object, as it dereferences the component.
        if (type) o.AddComponent<Rigidbody>(*type);
        o.AddComponent<BoxCollider>(size, Vec2{}, trigger);
        o.AddComponent<Listener>(name);
        return o;
    }
    Rigidbody& BodyOf(GameObject& o) { return *o.GetComponent<Rigidbody>(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(ContactStep);
    }
    // Moves `o` (kinematic) by `dx` per step for `n` steps.
    void Slide(GameObject& o, float dx, int n) {
        for (int i = 0; i < n; ++i) {
            // The target is relative to the position reached so far, so each move needs its own
            // step. Several requests before one step would leave just the last.
            BodyOf(o).MovePosition(BodyOf(o).Position() + Vec2{dx, 0});
            Steps(1);
        }
    }

    Runtime rt;
    PhysicsWorld* world = nullptr;
};

} // namespace

TEST_F(PhysicsContactTest, ATriggerMeetingABlockGetsOneEnterAndOneExitOnBothSides) {
    Thing("person", BodyType::Dynamic, {0, 0}, true);
    auto& block = Thing("block", BodyType::Kinematic, {-3, 0}, false);
    // Twenty-four steps of 0.25 take the block from -3 to 3. Both boxes are 1 wide, so they
    // overlap while the centres are less than 1 apart, and the pair is clear again by the end.
    Slide(block, 0.25f, 24);   // passes right through and out the other side
    EXPECT_EQ(g_calls, (std::vector<std::string>{"person enter block", "block enter person", "person exit block",
                                                 "block exit person"}));
}

TEST_F(PhysicsContactTest, ContactsArriveAfterTheStepThatMadeThem) {
    Thing("person", BodyType::Dynamic, {0, 0}, true);
    auto& block = Thing("block", BodyType::Kinematic, {-1.1f, 0}, false);
    // The block's right edge goes from -0.6 to -0.4, and the person's left edge is at -0.5. The
    // request alone must not report anything.
    BodyOf(block).MovePosition({-0.9f, 0});   // arrives overlapping
    EXPECT_TRUE(g_calls.empty());
    Steps(1);   // the move happens in this step; Box2D pairs the shapes in the next
    Steps(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"person enter block", "block enter person"}));
}

TEST_F(PhysicsContactTest, EveryActiveComponentOfBothObjectsHears) {
    auto& person = Thing("person", BodyType::Dynamic, {0, 0}, true);
    person.AddComponent<Listener>("second");
    person.AddComponent<Listener>("off").SetEnabled(false);
    Thing("block", BodyType::Kinematic, {0.5f, 0}, false);
    Steps(1);
    // Components of one object hear in the order they were added. The disabled listener is left
    // out.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"person enter block", "second enter block", "block enter person"}));
}

TEST_F(PhysicsContactTest, ATriggerOnAChildObjectMovesWithTheBodyAndReportsOnTheChild) {
    auto& person = rt.GetScene().CreateObject("person");
    person.AddComponent<Rigidbody>(BodyType::Dynamic);
    person.AddComponent<Listener>("person");
    auto& trigger = rt.GetScene().CreateObject("trigger", &person);
    // The trigger has no body of its own and uses the parent's. The contact is reported on the
    // object that holds the collider, so the parent's listener stays silent.
    trigger.SetLocalPosition({0, 2});
    trigger.AddComponent<BoxCollider>(Vec2{1, 1}, Vec2{}, true);
    trigger.AddComponent<Listener>("trigger");
    Thing("block", BodyType::Static, {0, 2}, false);
    Steps(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"trigger enter block", "block enter trigger"}));
    EXPECT_EQ(trigger.GetComponent<BoxCollider>()->AttachedRigidbody(), person.GetComponent<Rigidbody>());
    g_calls.clear();
    // The child keeps its offset of 2, so the trigger ends at y = -1, well clear of the block at
    // 2. The first step makes the move and the second one reports the exit.
    BodyOf(person).MovePosition({0, -3});
    Steps(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"trigger exit block", "block exit trigger"}));
}

// Box2D pairs shapes only when one body is dynamic; the world tests the rest itself.
struct BodyPair {
    const char* name;
    // An empty type stands for a collider without a body. The mover always needs one, because the
    // test reads its position through BodyOf.
    std::optional<BodyType> trigger, other;
};

// Reuses the contact fixture, so these cases run with the same empty scene and no gravity.
class PhysicsNonDynamicTriggerTest : public PhysicsContactTest, public ::testing::WithParamInterface<BodyPair> {};

TEST_P(PhysicsNonDynamicTriggerTest, TriggersMeetWhateverTheBodyTypes) {
    const auto& p = GetParam();
    // The trigger stands still; the other one comes by, a kinematic one by moves,
    // a static one by placement.
    auto& mover = Thing("mover", p.other, {-3, 0}, false);
    Thing("trigger", p.trigger, {0, 0}, true);
    // The path runs from -3 to 3 in steps of 0.25, through the trigger and out the other side, so
    // one enter and one exit are due.
    for (int i = 0; i < 24; ++i) {
        Vec2 next = BodyOf(mover).Position() + Vec2{0.25f, 0};
        if (BodyOf(mover).Type() == BodyType::Kinematic) BodyOf(mover).MovePosition(next);
        else mover.SetPosition(Vec3(next));
        Steps(1);
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"trigger enter mover", "mover enter trigger", "trigger exit mover",
                                                 "mover exit trigger"}))
        << p.name;
}

// The last pair has a dynamic body and is matched by Box2D itself, which holds both ways of
// finding contacts to the same result. The names already use underscores and need no conversion.
INSTANTIATE_TEST_SUITE_P(Types, PhysicsNonDynamicTriggerTest,
                         ::testing::Values(BodyPair{"kinematic_kinematic", BodyType::Kinematic, BodyType::Kinematic},
                                           BodyPair{"static_kinematic", BodyType::Static, BodyType::Kinematic},
                                           BodyPair{"collider_only_kinematic", std::nullopt, BodyType::Kinematic},
                                           BodyPair{"kinematic_static", BodyType::Kinematic, BodyType::Static},
                                           BodyPair{"dynamic_kinematic", BodyType::Dynamic, BodyType::Kinematic}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContactTest, ResizingATouchingTriggerKeepsTheContactWithoutANewEnter) {
    auto& person = Thing("person", BodyType::Dynamic, {0, 0}, true);
    Thing("block", BodyType::Kinematic, {0.8f, 0}, false);
    Steps(2);
    ASSERT_EQ(g_calls.size(), 2u);
    g_calls.clear();
    person.GetComponent<BoxCollider>()->SetSize({1.2f, 1.2f});
    // Together with the new size the box is 1.2 * 1.1 = 1.32 wide and still touches. If a reshape
    // replaces the Box2D fixture, the end and new start of that contact must not reach the
    // listeners.
    person.SetLocalScale({1.1f, 1, 1});
    Steps(3);
    EXPECT_TRUE(g_calls.empty());
    // The width is now 0.2 * 1.1 = 0.22, so the right edge is at 0.11 while the block starts at
    // 0.3.
    person.GetComponent<BoxCollider>()->SetSize({0.2f, 0.2f});   // now clear of the block
    Steps(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"person exit block", "block exit person"}));
}

TEST_F(PhysicsContactTest, TurningATriggerIntoASolidEndsItsContacts) {
    auto& person = Thing("person", BodyType::Dynamic, {0, 0}, true);
    Thing("block", BodyType::Static, {0.8f, 0}, false);
    Steps(1);
    g_calls.clear();
    // The boxes still overlap, but neither is a trigger any more. The contact ends with an exit on
    // both sides, unlike that of a disabled collider.
    person.GetComponent<BoxCollider>()->SetTrigger(false);
    Steps(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"person exit block", "block exit person"}));
}

TEST_F(PhysicsContactTest, ADisabledColliderEndsSilentlyAndMeetsAgainWhenEnabled) {
    auto& person = Thing("person", BodyType::Dynamic, {0, 0}, true);
    Thing("block", BodyType::Kinematic, {0.5f, 0}, false);
    Steps(1);
    g_calls.clear();
    person.GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(2);
    // Disabling sends no exit, so a listener that counts enters and exits must allow for this.
    // Enabling while still overlapping sends a new enter.
    EXPECT_TRUE(g_calls.empty());
    person.GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"person enter block", "block enter person"}));
}

TEST_F(PhysicsContactTest, DestroyingTheOtherObjectInACallbackStopsEverythingToIt) {
    auto& person = Thing("person", BodyType::Dynamic, {0, 0}, true);
    auto& block = Thing("block", BodyType::Kinematic, {0.5f, 0}, false);
    block.AddComponent<Listener>("block2");
    person.GetComponent<Listener>()->onEnter = [this](Listener&, Collider& other) {
        // The block is destroyed while its own two calls are still due. Neither listener on it may
        // be called, and the person gets no exit for it either.
        rt.GetScene().Destroy(other.Object());
    };
    Steps(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"person enter block"}));
    EXPECT_EQ(rt.GetScene().FindObject("block"), nullptr);
    EXPECT_EQ(world->BodyCount(), 1u);
    EXPECT_EQ(world->ColliderCount(), 1u);
    (void)person;
}

TEST_F(PhysicsContactTest, DestroyingItsOwnObjectInACallbackSkipsItsOtherComponents) {
    auto& person = Thing("person", BodyType::Dynamic, {0, 0}, true);
    person.AddComponent<Listener>("second");
    Thing("block", BodyType::Kinematic, {0.5f, 0}, false);
    person.GetComponent<Listener>()->onEnter = [this](Listener& self, Collider&) {
        // The first listener removes the object it sits on. The second listener is then skipped,
        // and so is the block's side of the same contact.
        rt.GetScene().Destroy(self.Object());
    };
    Steps(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"person enter block"}));
}

TEST_F(PhysicsContactTest, LoadingANewSceneInACallbackDropsTheRestOfTheContacts) {
    // Three objects touch the trigger at once; the first enter replaces the whole scene.
    auto& person = Thing("person", BodyType::Dynamic, {0, 0}, true);
    Thing("a", BodyType::Kinematic, {0.5f, 0}, false);
    Thing("b", BodyType::Kinematic, {-0.5f, 0}, false);
    Thing("c", BodyType::Kinematic, {0, 0.5f}, false);
    bool loaded = false;
    person.GetComponent<Listener>()->onEnter = [&](Listener&, Collider&) {
        // Guards against loading again, should another enter still arrive; the size check below
        // then shows that none did.
        if (loaded) return;
        loaded = true;
        rt.GetScene().Load([](Scene& s) { s.CreateObject("fresh"); });
    };
    Steps(3);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(g_calls.size(), 1u);
    // The new scene holds one plain object, so any body or collider still counted would be left
    // over from the old scene.
    EXPECT_EQ(world->BodyCount(), 0u);
    EXPECT_EQ(world->ColliderCount(), 0u);
}

TEST_F(PhysicsContactTest, ACallbackMayChangeBodiesAndAFailingOneIsLogged) {
    LogCapture capture;
    auto& person = Thing("person", BodyType::Dynamic, {0, 0}, true);
    auto& block = Thing("block", BodyType::Kinematic, {0.5f, 0}, false);
    person.GetComponent<Listener>()->onEnter = [](Listener& self, Collider& other) {
        other.AttachedRigidbody()->Sleep();
        other.AttachedRigidbody()->SetPosition({10, 10});
        self.GetComponent<Rigidbody>()->SetConstraints(Freeze::All);
        // Thrown after the changes, so those stay in force. The error is caught and logged per
        // call, and the block still hears its enter.
        throw std::runtime_error("broken on purpose");
    };
    Steps(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"person enter block", "block enter person"}));
    EXPECT_TRUE(capture.Contains("broken on purpose", LogLevel::Error));
    // The placement made in the callback is in effect once the frame ends, even though the body
    // had just been put to sleep.
    EXPECT_EQ(block.Position(), Vec3(10, 10));
    Steps(2);
    // The block is now far from the person, so the contact ends in the following steps.
    EXPECT_EQ(g_calls.back(), "block exit person");
}

TEST_F(PhysicsContactTest, NoContactsAreDeliveredWhilePaused) {
    Thing("person", BodyType::Dynamic, {0, 0}, true);
    auto& block = Thing("block", BodyType::Kinematic, {-3, 0}, false);
    Time::SetTimeScale(0);
    // The block is placed right on the trigger, so an overlap exists during the pause, but no step
    // runs to find it.
    block.SetPosition({0, 0});
    Steps(10);
    EXPECT_TRUE(g_calls.empty());
    // This fixture does not reset the shared time scale in TearDown, so the test has to set it
    // back itself.
    Time::SetTimeScale(1);
    // One step is enough here because the block is already in place. A requested move would need a
    // step of its own first.
    Steps(1);
    EXPECT_EQ(g_calls.size(), 2u);
}
