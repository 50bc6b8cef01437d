// The character over real Box2D: jumping only when still, the landing test
// and its tolerance, breaking once, the mirrored crash, reset, the first jump,
// the animations and their speeds, and the touch area.
#include "Game/GameplayFixture.h"
#include "Game/GameplayRun.h"

#include "Engine/Animation/SkeletonAnimation.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/InputRouter.h"
#include "Engine/Core/Scene.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/PersonController.h"
#include "Game/PersonTouch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace Vostrel::Skyrung;
using Game::Persons::Person;
using Testing::GameplayFixture;
using Testing::GameplayRun;

namespace {

class PersonControllerTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared. The fixture must stay declared first,
    // because the run is built on it and `person` refers to one of its objects.
    PersonControllerTest() : run(f, false), person(*f.Objects().person) {}

    // A block standing still with its top `above` over the character's feet and
    // its edges from `left` to left + 2.2.
    Game::Block& BlockAt(float above, float left) {
        auto& o = f.Runtime().GetScene().Instantiate(*f.Objects().blockSample);
        auto* block = o.GetComponent<Game::Block>();
        // The tests read `stops` long after this method has returned, so the listener has to
        // outlive the call.
        block->OnStop.Add([this](Game::Block* b, bool stackUp) { stops.push_back({b, stackUp}); }).Release();
        // A block is 2.2 wide and 0.7 high, and its position is its centre, hence half of each.
        // BlockAt(0.7, -3) spans x from -3 to -0.8 with its centre at -1.9 and its underside level
        // with the feet.
        o.SetPosition({left + 1.1f, person.Bot() + above - 0.35f, 0});
        return *block;
    }
    // Handing this collider straight to OnCollide tests the character's decision alone, without a
    // physics step to produce the contact.
    Engine::Collider& ColliderOf(Game::Block& block) { return *block.GetComponent<Engine::BoxCollider>(); }

    GameplayFixture f;
    GameplayRun run;
    Game::PersonController& person;
    // One entry for each OnStop event: the block, and whether it was stopped as a stack (true) or
    // by a crash (false).
    std::vector<std::pair<Game::Block*, bool>> stops;
};

} // namespace

TEST_F(PersonControllerTest, ItJumpsOnlyWhileStandingStill) {
    // Half a second lets the character settle on the floor, so that the standing height read below
    // is a resting one.
    run.Seconds(0.5f);
    Engine::Rigidbody& body = *person.Body();
    float standY = person.Object().Position().y;
    person.TryJump();
    EXPECT_FLOAT_EQ(body.Velocity().y, 12.5f);   // 12 on 0.96 kg
    run.Step(3);
    float rising = body.Velocity().y;
    person.TryJump();
    // No step runs between the two readings, so exact equality holds unless the tap itself changed
    // the velocity.
    EXPECT_EQ(body.Velocity().y, rising);
    // The same refusal is tested on the way down, where the speed has the other sign.
    ASSERT_TRUE(run.StepUntil([&] { return body.Velocity().y < 0; }, 1));
    float falling = body.Velocity().y;
    person.TryJump();
    EXPECT_EQ(body.Velocity().y, falling);
    // Back on the floor it jumps again.
    run.Seconds(0.6f);
    EXPECT_NEAR(person.Object().Position().y, standY, 0.02f);
    person.TryJump();
    EXPECT_GT(body.Velocity().y, 10);
}

TEST_F(PersonControllerTest, ALandingIsATopWithinCollideLimitOfTheFeet) {
    struct Case {
        float above;
        bool stacked;
    };
    // `above` is the block's top minus the feet. The limit of 0.05 is included and 0.0501 is
    // already a crash. Only tops above the feet are held to it: -0.3 is further away and still
    // counts as a landing.
    for (auto c : {Case{-0.3f, true}, Case{0, true}, Case{0.05f, true}, Case{0.0501f, false}, Case{0.7f, false}}) {
        // The 0.0501 case breaks the character, and a broken one does not stop a block that hits
        // its side. Without the reset the 0.7 case would record no stop.
        person.ResetController();
        stops.clear();
        // The run's count keeps growing from case to case, so each case compares against its own
        // starting value.
        int brokeBefore = run.broke;
        Game::Block& block = BlockAt(c.above, -0.5f);
        person.OnCollide(ColliderOf(block));
        // Landing or crash, the block is stopped exactly once; only the flag differs.
        ASSERT_EQ(stops.size(), 1u) << c.above;
        EXPECT_EQ(stops[0].second, c.stacked) << c.above;
        EXPECT_EQ(run.broke - brokeBefore, c.stacked ? 0 : 1) << c.above;
        EXPECT_EQ(person.Broken(), !c.stacked) << c.above;
    }
}

TEST_F(PersonControllerTest, ContactsWithAnythingButABlockAreIgnored) {
    // A floor tile has a collider but is no block, so the character must neither land on it nor
    // break.
    person.OnCollide(*f.Objects().floors[2]->GetComponent<Engine::BoxCollider>());
    EXPECT_FALSE(person.Broken());
    EXPECT_EQ(run.broke, 0);
}

TEST_F(PersonControllerTest, ItBreaksOnceAndLandingsStillCountAfterwards) {
    Game::Block& side = BlockAt(0.7f, -3);
    person.OnCollide(ColliderOf(side));
    EXPECT_EQ(run.broke, 1);
    // A broken character is frozen on every axis, so physics can no longer move it.
    EXPECT_EQ(person.Body()->Constraints(), Engine::Freeze::All);
    Game::Block& another = BlockAt(0.7f, 1);
    person.OnCollide(ColliderOf(another));
    EXPECT_EQ(run.broke, 1);
    ASSERT_EQ(stops.size(), 1u);   // the second block was not stopped
    // This top is level with the feet, so it is a landing, and it is accepted although the
    // character is already broken.
    Game::Block& under = BlockAt(0, -1);
    person.OnCollide(ColliderOf(under));
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_TRUE(stops[1].second);
    // Landing again on a stacked block stops nothing more.
    person.OnCollide(ColliderOf(under));
    EXPECT_EQ(stops.size(), 2u);
}

TEST_F(PersonControllerTest, TheCrashFacesTheBlocksSide) {
    // From the left both edges are negative and |Left| > |Right|: mirrored.
    Game::Block& fromLeft = BlockAt(0.7f, -2.5f);
    // The edges are -2.5 and -0.3. The left one is further from the middle, so the crash is
    // mirrored to -1.
    person.OnCollide(ColliderOf(fromLeft));
    auto& crash = person.BrokeAnimation()->Object();
    EXPECT_FLOAT_EQ(crash.LocalScale().x, -1);
    EXPECT_TRUE(crash.ActiveSelf());
    EXPECT_FALSE(person.GameAnimation()->Object().ActiveSelf());
    EXPECT_EQ(person.BrokeAnimation()->CurrentAnimation(0), "game_collision_with_platform");
    // The character breaks only once until it is reset, so the second crash needs this. It also
    // hides the first crash picture.
    person.ResetController();
    EXPECT_FALSE(crash.ActiveSelf());
    // Here the edges are 0.3 and 2.5. The left one is nearer to the middle, which gives scale 1.
    Game::Block& fromRight = BlockAt(0.7f, 0.3f);
    person.OnCollide(ColliderOf(fromRight));
    EXPECT_FLOAT_EQ(crash.LocalScale().x, 1);
}

TEST_F(PersonControllerTest, ResetStandsItAtTheShiftedStartUnbroken) {
    Engine::Vec3 start = person.Object().Position();
    person.OnCollide(ColliderOf(BlockAt(0.7f, -3)));
    // The shift is set while the character is broken, and the reset then places it 7 above the
    // height it had at the start.
    person.SetShift(7);
    person.ResetController();
    EXPECT_EQ(person.Object().Position(), start + Engine::Vec3(0, 7, 0));
    EXPECT_FALSE(person.Broken());
    // In play only vertical movement is left free. This replaces the full freeze set by the crash;
    // if that stayed, the character could not jump again.
    EXPECT_EQ(person.Body()->Constraints(), Engine::Freeze::PositionX | Engine::Freeze::Rotation);
    EXPECT_EQ(person.Body()->Velocity(), Engine::Vec2(0, 0));
    EXPECT_TRUE(person.GameAnimation()->Object().ActiveSelf());
    EXPECT_FALSE(person.BrokeAnimation()->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(person.GameAnimation()->DefaultMix(), 0.05f);
    EXPECT_EQ(person.GameAnimation()->CurrentAnimation(0), "game_idle");
}

TEST_F(PersonControllerTest, TheFirstJumpAfterTheHintIsReportedOnce) {
    EXPECT_TRUE(person.Help()->ActiveSelf());
    person.TryJump();
    EXPECT_EQ(run.firstJumps, 1);
    EXPECT_FALSE(person.Help()->ActiveSelf());
    // The wait lets the hop finish. In the air TryJump does nothing, so the count would stay at 1
    // without proving that a real second jump goes unreported.
    run.Seconds(0.8f);
    person.TryJump();
    EXPECT_EQ(run.firstJumps, 1);
    run.Seconds(0.8f);
    // OnGameStart shows the hint again and lets the next jump be reported once more, with no reset
    // needed.
    person.OnGameStart();
    EXPECT_TRUE(person.Help()->ActiveSelf());
    person.TryJump();
    EXPECT_EQ(run.firstJumps, 2);
}

TEST_F(PersonControllerTest, AnimationsPlayAtTheirSpeeds) {
    auto* living = person.GameAnimation();
    EXPECT_FLOAT_EQ(person.BrokeAnimation()->TimeScale(), 1.5f);
    EXPECT_FLOAT_EQ(living->TimeScale(), 1);
    person.TryJump();
    EXPECT_EQ(living->CurrentAnimation(0), "game_jump");
    EXPECT_FLOAT_EQ(living->TimeScale(), 1.4f);
    // The idle loop is queued to start 0.1 s (of the track) before the 0.5 s jump ends.
    float realSeconds = (0.5f - 0.1f) / 1.4f;
    // The wait is 0.4 / 1.4, about 0.286 s. The checks fall 0.05 s on either side: the jump still
    // plays at about 0.236 s, and the idle loop has taken over at about 0.336 s.
    run.Seconds(realSeconds - 0.05f);
    EXPECT_EQ(living->CurrentAnimation(0), "game_jump");
    run.Seconds(0.1f);
    EXPECT_EQ(living->CurrentAnimation(0), "game_idle");
    // The faster speed belongs to the jump alone and must not carry over into the idle loop.
    EXPECT_FLOAT_EQ(living->TimeScale(), 1);
}

TEST_F(PersonControllerTest, DressingTakesTheSkinOfThePersonsTable) {
    person.SetPerson(Person::Devil);
    EXPECT_EQ(person.GetPerson(), Person::Devil);
    EXPECT_EQ(person.GameAnimation()->Skin(), "Devil");
    // The living and the crash skeleton are separate objects that replace each other, so both have
    // to be dressed.
    EXPECT_EQ(person.BrokeAnimation()->Skin(), "Devil");
    EXPECT_EQ(person.GameAnimation()->CurrentAnimation(0), "game_idle");
    // None is refused, and the check after it shows that the earlier choice survives the failed
    // call.
    EXPECT_THROW(person.SetPerson(Person::None), std::invalid_argument);
    EXPECT_EQ(person.GetPerson(), Person::Devil);
}

TEST_F(PersonControllerTest, TheTouchAreaFollowsTheCameraAndAsksForAJump) {
    auto& touch = *f.Objects().touch;
    f.Objects().camera->MoveCamera(35, 0);
    EXPECT_EQ(touch.Object().Position().y, 35);
    EXPECT_EQ(touch.Object().Position().x, 0);
    // HitTest takes scene coordinates. With the area centred at y 35, points 6.3 above and below
    // are inside and 6.5 below is outside.
    EXPECT_TRUE(touch.HitTest({-4.7f, 35 + 6.3f}));
    EXPECT_TRUE(touch.HitTest({4.7f, 35 - 6.3f}));
    EXPECT_FALSE(touch.HitTest({0, 35 - 6.5f}));
    // The scene's origin is now 35 below the centre, so a touch area left behind there would fail
    // here.
    EXPECT_FALSE(touch.HitTest({0, 0}));
}

TEST_F(PersonControllerTest, APressOnTheTouchAreaWhereverTheCameraIsMakesTheCharacterJump) {
    // This test goes through real pointer events instead of calling TryJump, so it adds the router
    // that handles them.
    f.Runtime().AddModule<Engine::InputRouter>();
    f.Objects().camera->MoveCamera(35, 0);
    run.Seconds(0.5f);
    Engine::Vec2 centre{Engine::Input::ViewWidth / 2, Engine::Input::ViewHeight / 2};
    Engine::Input::PushPointer(Engine::PointerPhase::Down, centre);
    // Press and release are both queued before the single step below, which must still make the
    // character jump.
    Engine::Input::PushPointer(Engine::PointerPhase::Up, centre);
    run.Step();
    // A lower bound is used because the step that handles the press may already have slowed the
    // 12.5 of the jump.
    EXPECT_GT(person.Body()->Velocity().y, 10);
    EXPECT_EQ(run.firstJumps, 1);
}

TEST_F(PersonControllerTest, TheTriggerLogsEachContactAndHandsItToTheCharacter) {
    Engine::LogCapture log;
    // The block reaches from -1.1 to 1.1 and from the feet up to 0.7, so it overlaps the character
    // at once. OnCollide is not called here: the contact has to come from the physics steps.
    BlockAt(0.7f, -1.1f);   // across the character's middle
    run.Step(2);
    EXPECT_EQ(run.broke, 1);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FALSE(stops[0].second);
    size_t lines = 0;
    // rfind with start position 0 can match only at the beginning, so this counts the lines that
    // start with the tag.
    for (const auto& line : log.Lines()) lines += line.text.rfind("[PersonTrigger]", 0) == 0 ? 1 : 0;
    // The number of contacts is left open, while the break and the stop above must each happen
    // exactly once.
    EXPECT_GE(lines, 1u);
}
