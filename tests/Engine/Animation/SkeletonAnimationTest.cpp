// Playing a skeleton: keyframes, tracks with queue and delay, loops,
// cross-fades, start notifications, speed, tint, setup pose, skins, and the
// quads it draws.
#include "Engine/Animation/SkeletonAnimation.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

// Builds a small skeleton of three bones from JSON text and checks the numbers it gives when time
// is moved on by hand. The fixture parses the text, puts the skeleton in a scene at (3, 4) with
// depth 2 and logs each start notification. A test then sets or queues animations on numbered
// tracks, calls Advance with seconds, and reads bones, slots or collected quads. The body's x
// offset often serves as the clock: "slide" moves it 2 units in one second, so 0.5 means 0.25 s
// were played. Many tests set the default mix to 0 first, since a cross-fade would blend the
// values they compare.
const char* TestSkeleton = R"({
  "bones": [
    { "name": "root" },
    { "name": "body", "parent": "root", "y": 0.5 },
    { "name": "arm", "parent": "body", "x": 0.5, "rotation": 90 }
  ],
  "slots": [
    { "name": "body", "bone": "body", "attachment": "box" },
    { "name": "arm", "bone": "arm", "attachment": "stick", "color": "#ffffff80" },
    { "name": "hat", "bone": "body" }
  ],
  "skins": {
    "Plain": { "attachments": {
      "body": { "box": { "width": 1, "height": 1 } },
      "arm": { "stick": { "x": 0.25, "width": 0.5, "height": 0.1 } },
      "hat": { "cap": { "y": 0.6, "width": 0.4, "height": 0.2, "color": "#00ff00" } } } },
    "Red": { "base": "Plain", "attachments": {
      "body": { "box": { "width": 1, "height": 1, "color": "#ff0000" } } } }
  },
  "animations": {
    "slide": { "bones": { "body": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 1, "x": 2, "y": 0 } ] } } },
    "curves": { "bones": { "body": { "translate": [
      { "time": 0, "x": 0, "curve": "smooth" }, { "time": 1, "x": 1, "curve": "stepped" },
      { "time": 2, "x": 2, "curve": "ease-in" }, { "time": 3, "x": 3, "curve": "ease-out" }, { "time": 4, "x": 4 } ] } } },
    "left": { "duration": 1, "bones": { "body": { "translate": [ { "time": 0, "x": -2 } ] } } },
    "right": { "duration": 1, "bones": { "body": { "translate": [ { "time": 0, "x": 2 } ] } } },
    "turn": { "bones": {
      "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 2, "angle": 360 } ] },
      "body": { "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 2, "x": 2, "y": 0.5 } ] } } },
    "hatOn": { "duration": 1, "slots": { "hat": {
      "attachment": [ { "time": 0.5, "name": "cap" } ],
      "color": [ { "time": 0, "color": "#ffffffff" }, { "time": 1, "color": "#ffffff00" } ] } } },
    "short": { "duration": 0.5, "bones": { "arm": { "rotate": [ { "time": 0, "angle": 10 } ] } } }
  }
})";

// Each test gets its own runtime, skeleton and log, because gtest builds the fixture anew for
// every TEST_F. Only the static log level and time scale outlive a test, so TearDown puts those
// back.
class SkeletonAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrLevel(LogLevel::Warning);
        // The null last argument means no pictures are loaded, so the quads are plain coloured
        // boxes with a null sprite. The name "test.json" matters: it opens the error text that the
        // skin test compares.
        data = SkeletonData::Parse(TestSkeleton, "test.json", nullptr);
        rt.GetScene().Load([&](Scene& s) {
            auto& o = s.CreateObject("skeleton");
            o.SetPosition({3, 4, 2});
            anim = &o.AddComponent<SkeletonAnimation>(data);
        });
        // The handler keeps firing after this statement ends, although what Add returned was only
        // a temporary; Release is called on it for that. It captures this, so it writes into the
        // log of the running test.
        anim->OnAnimationStart.Add([this](int track, const std::string& name) { starts.emplace_back(track, name); }).Release();
    }
    void TearDown() override {
        // The time scale is static and one test sets it to 0; left there, it would freeze the
        // frames of the tests that follow.
        Time::SetTimeScale(1);
        Log::SetStderrLevel(LogLevel::Info);
    }

    // The body's setup x is 0, so this is the animated offset alone. The object's own place at x =
    // 3 is not part of it.
    float BodyX() const { return anim->Bone("body").position.x; }

    Runtime rt;
    std::shared_ptr<SkeletonData> data;
    // Points into the scene that rt holds, and is not owned here. It stays valid as long as the
    // object created in SetUp is in that scene.
    SkeletonAnimation* anim = nullptr;
    // Track and name of each start, in the order they fired. Tests that check only a later stretch
    // clear it first.
    std::vector<std::pair<int, std::string>> starts;
};

using Starts = std::vector<std::pair<int, std::string>>;

} // namespace

TEST_F(SkeletonAnimationTest, KeysAreInterpolatedAlongTheirCurves) {
    anim->SetDefaultMix(0);
    struct Case {
        float time, x;
    };
    // Each segment of "curves" lasts one second and uses the curve named on its first key. At 0.25
    // the smooth curve gives 3 · 0.0625 − 2 · 0.015625 = 0.15625. At 2.5 ease-in gives 2 + 0.25,
    // and at 3.5 ease-out gives 3 + 1 − 0.25.
    const Case cases[] = {
        {0, 0},         {0.25f, 0.15625f},   // smooth: 3t² − 2t³
        {0.5f, 0.5f},   {1.5f, 1},           // stepped: holds
        {2.5f, 2.25f},                       // ease-in: t²
        {3.5f, 3.75f},                       // ease-out: 1 − (1 − t)²
        {4, 4},         {9, 4},              // after the last key: the last value
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.time);
        // Setting the same animation again restarts it at time 0, so c.time is an absolute time
        // and not a step on from the case before.
        anim->SetAnimation(0, "curves", false);
        anim->Advance(c.time);
        EXPECT_NEAR(BodyX(), c.x, 1e-5f);
        EXPECT_NEAR(anim->Bone("body").position.y, 0.5f, 1e-6f);   // offsets add to the setup position
    }
}

TEST_F(SkeletonAnimationTest, RotationAddsToTheSetupAndScaleMultipliesIt) {
    anim->SetAnimation(0, "turn", false);
    // Half of the two seconds: the arm has turned 180 of its 360 degrees, and the body's scale is
    // halfway from (1, 1) to (2, 0.5), which is (1.5, 0.75).
    anim->Advance(1);
    auto arm = anim->Bone("arm");
    EXPECT_NEAR(arm.rotation, 90 + 180, 1e-4f);
    auto body = anim->Bone("body");
    EXPECT_NEAR(body.scale.x, 1.5f, 1e-5f);
    EXPECT_NEAR(body.scale.y, 0.75f, 1e-5f);
    // The arm's origin follows the body's scale: 0.5 along x, scaled by 1.5.
    EXPECT_NEAR(arm.skeletonPosition.x, 0.75f, 1e-5f);
    // The arm has no y offset of its own, so the body's y scale changes nothing here: only the
    // body's own height of 0.5 remains.
    EXPECT_NEAR(arm.skeletonPosition.y, 0.5f, 1e-5f);
}

TEST_F(SkeletonAnimationTest, ALoopWrapsAndAOneShotHoldsItsLastFrame) {
    anim->SetDefaultMix(0);
    anim->SetAnimation(0, "slide", true);
    anim->Advance(1.25f);
    // 1.25 s wraps to 0.25 s of the second round, a quarter of the way to 2.
    EXPECT_NEAR(BodyX(), 0.5f, 1e-5f);
    EXPECT_FALSE(anim->IsComplete(0));
    anim->Advance(1.0f);
    // 2.25 s in all is again 0.25 s into a round. The tolerance is wider because rounding adds up
    // over the steps.
    EXPECT_NEAR(BodyX(), 0.5f, 1e-4f);

    anim->SetAnimation(0, "slide", false);
    anim->Advance(0.5f);
    EXPECT_FALSE(anim->IsComplete(0));
    anim->Advance(0.75f);
    // 1.25 s is past the end of a one-second animation, so the last key's value holds instead of
    // wrapping.
    EXPECT_NEAR(BodyX(), 2, 1e-5f);
    EXPECT_TRUE(anim->IsComplete(0));
    // A finished one-shot stays the current animation of its track until something replaces it or
    // the track is cleared.
    EXPECT_EQ(anim->CurrentAnimation(0), "slide");
}

TEST_F(SkeletonAnimationTest, AQueuedAnimationStartsItsDelayAfterThePreviousOneStarted) {
    anim->SetDefaultMix(0);
    anim->SetAnimation(0, "slide", false);
    // The 0.3 s count from the start of "slide", not from its end, so "short" cuts the slide off
    // after less than a third of it.
    anim->AddAnimation(0, "short", false, 0.3f);
    anim->Advance(0.29f);
    EXPECT_EQ(anim->CurrentAnimation(0), "slide");
    anim->Advance(0.02f);
    EXPECT_EQ(anim->CurrentAnimation(0), "short");
    EXPECT_NEAR(anim->TrackTime(0), 0.01f, 1e-5f);   // the time past the start carries over
    // The setup angle of 90 plus the 10 that "short" keys.
    EXPECT_NEAR(anim->Bone("arm").rotation, 100, 1e-4f);
    EXPECT_NEAR(BodyX(), 0, 1e-6f);                   // the slide no longer applies
}

TEST_F(SkeletonAnimationTest, ADelayOfZeroWaitsForTheEndOrForTheEndOfTheLoopsRound) {
    struct Case {
        const char* what;
        bool loop;
        float playedBefore;   // seconds the first animation has played when the next is queued
        float startsAt;       // seconds after that at which the next begins
    };
    // "slide" lasts one second, so a one-shot that has played 0.4 s leaves 0.6 s to wait. A loop
    // that has played 1.5 s is halfway through its second round, which ends 0.5 s later.
    const Case cases[] = {
        {"one shot, queued at once", false, 0, 1.0f},
        {"one shot, queued later", false, 0.4f, 0.6f},
        {"loop, first round", true, 0, 1.0f},
        {"loop, second round", true, 1.5f, 0.5f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the track, so that no queued or looping animation from the previous case shifts
        // this one's start.
        anim->ClearTracks();
        anim->SetAnimation(0, "slide", c.loop);
        anim->Advance(c.playedBefore);
        anim->AddAnimation(0, "short", true, 0);
        // The two steps look 0.01 s before and 0.01 s after the expected start, which pins it to
        // within that margin.
        anim->Advance(c.startsAt - 0.01f);
        EXPECT_EQ(anim->CurrentAnimation(0), "slide");
        anim->Advance(0.02f);
        EXPECT_EQ(anim->CurrentAnimation(0), "short");
    }
}

TEST_F(SkeletonAnimationTest, QueuingOnAnEmptyTrackWaitsTheDelayFromNow) {
    // There is no earlier animation whose start the delay could count from, so it runs from the
    // moment of this call. Until then the track reports an empty name and the arm keeps its setup
    // angle of 90.
    anim->AddAnimation(1, "short", false, 0.5f);
    EXPECT_EQ(anim->CurrentAnimation(1), "");
    anim->Advance(0.49f);
    EXPECT_EQ(anim->CurrentAnimation(1), "");
    EXPECT_NEAR(anim->Bone("arm").rotation, 90, 1e-5f);
    anim->Advance(0.02f);
    EXPECT_EQ(anim->CurrentAnimation(1), "short");
    // The full 10 degrees apply 0.01 s after the start, although no default mix was set here: an
    // animation that begins on an empty track does not fade in.
    EXPECT_NEAR(anim->Bone("arm").rotation, 100, 1e-5f);
    // The notification comes when the animation begins, not when it is queued, so there is just
    // this one.
    EXPECT_EQ(starts, (Starts{{1, "short"}}));
}

TEST_F(SkeletonAnimationTest, ReplacingAnAnimationCrossFadesOverTheDefaultMix) {
    anim->SetDefaultMix(0.2f);
    anim->SetAnimation(0, "left", true);   // nothing to fade from: at once
    EXPECT_NEAR(BodyX(), -2, 1e-5f);
    anim->Advance(0.1f);
    anim->SetAnimation(0, "right", true);
    // At the moment of replacement the new animation has no weight yet, so the body has not
    // jumped.
    EXPECT_NEAR(BodyX(), -2, 1e-5f);
    anim->Advance(0.1f);
    // The weight grows evenly over the 0.2 s. Half of it gives the middle of −2 and 2; three
    // quarters, checked next, give −2 + 0.75 · 4 = 1.
    EXPECT_NEAR(BodyX(), 0, 1e-4f);
    anim->Advance(0.05f);
    EXPECT_NEAR(BodyX(), 1, 1e-4f);
    anim->Advance(0.05f);
    EXPECT_NEAR(BodyX(), 2, 1e-4f);
    anim->Advance(1.0f);
    EXPECT_NEAR(BodyX(), 2, 1e-5f);

    // The mix in force when an animation is queued is the one it fades with.
    anim->SetDefaultMix(0.4f);
    anim->AddAnimation(0, "left", true, 0.1f);
    anim->SetDefaultMix(0);
    anim->Advance(0.1f);   // "left" starts now
    anim->Advance(0.2f);
    // 0.2 s is half of the 0.4 s mix that was set when "left" was queued, so the body is midway
    // between 2 and −2. Had the later mix of 0 applied, it would already stand at −2.
    EXPECT_NEAR(BodyX(), 0, 1e-4f);

    anim->SetAnimation(0, "right", true);   // no mix any more: at once
    EXPECT_NEAR(BodyX(), 2, 1e-5f);
}

TEST_F(SkeletonAnimationTest, AFadeOutOfAPropertyTheNewAnimationDoesNotKeyGoesToTheSetupValue) {
    anim->SetDefaultMix(0.2f);
    anim->SetAnimation(0, "right", true);
    anim->Advance(0.1f);
    anim->SetAnimation(0, "short", true);   // keys only the arm
    anim->Advance(0.1f);
    // "short" has no key for the body, so its x fades from 2 towards the setup value 0 and is 1
    // halfway. The arm meanwhile fades in from 90 to 100, as "right" did not key it.
    EXPECT_NEAR(BodyX(), 1, 1e-4f);
    EXPECT_NEAR(anim->Bone("arm").rotation, 95, 1e-4f);
    anim->Advance(0.1f);
    EXPECT_NEAR(BodyX(), 0, 1e-5f);
    EXPECT_NEAR(anim->Bone("arm").rotation, 100, 1e-4f);
}

TEST_F(SkeletonAnimationTest, StartNotificationsComeInTheOrderAnimationsBegin) {
    anim->SetDefaultMix(0);
    std::vector<std::string> seenCurrent;
    // This second handler asks the component for its current animation from inside the
    // notification, so the track must already be switched over when handlers are called.
    anim->OnAnimationStart.Add([&](int track, const std::string&) { seenCurrent.push_back(anim->CurrentAnimation(track)); }).Release();
    anim->SetAnimation(0, "slide", false);
    // The track is empty and the delay is 0, so this starts within the call, without waiting for
    // an Advance.
    anim->AddAnimation(1, "short", false, 0);
    anim->AddAnimation(0, "short", false, 0.2f);
    // A delay of 0 after "short", which starts at 0.2 s and lasts 0.5 s, puts this start at 0.7 s.
    // It therefore falls in the second step below and not in the first.
    anim->AddAnimation(0, "right", false, 0);
    // "short" on track 1 began at 0 and lasts 0.5 s, so this starts at 0.5 s, after the switch on
    // track 0 at 0.2 s.
    anim->AddAnimation(1, "left", false, 0);
    EXPECT_EQ(starts, (Starts{{0, "slide"}, {1, "short"}}));
    anim->Advance(0.6f);
    EXPECT_EQ(starts, (Starts{{0, "slide"}, {1, "short"}, {0, "short"}, {1, "left"}}));
    anim->Advance(0.2f);
    EXPECT_EQ(starts, (Starts{{0, "slide"}, {1, "short"}, {0, "short"}, {1, "left"}, {0, "right"}}));
    // Each handler already sees the animation that started as the current one.
    EXPECT_EQ(seenCurrent, (std::vector<std::string>{"slide", "short", "short", "left", "right"}));

    // Two animations that begin within one step both notify, in order.
    starts.clear();
    anim->ClearTracks();
    anim->SetAnimation(0, "slide", false);
    anim->AddAnimation(0, "short", false, 0.1f);
    anim->AddAnimation(0, "right", false, 0);
    anim->Advance(1.0f);
    EXPECT_EQ(starts, (Starts{{0, "slide"}, {0, "short"}, {0, "right"}}));
    // "short" begins at 0.1 s and ends at 0.6 s, which leaves "right" 0.4 s of the one-second
    // step.
    EXPECT_NEAR(anim->TrackTime(0), 0.4f, 1e-5f);
}

TEST_F(SkeletonAnimationTest, AHandlerCanChangeTheSpeedOfWhatJustStarted) {
    anim->SetDefaultMix(0);
    // The handler runs inside SetAnimation, so the new speed is already in force when that call
    // returns and the very next Advance uses it.
    anim->OnAnimationStart.Add([&](int, const std::string& name) { anim->SetTimeScale(name == "slide" ? 1.0f : 2.0f); }).Release();
    anim->SetAnimation(0, "short", true);
    EXPECT_FLOAT_EQ(anim->TimeScale(), 2.0f);
    anim->Advance(0.1f);
    // 0.1 s at double speed.
    EXPECT_NEAR(anim->TrackTime(0), 0.2f, 1e-6f);
    anim->SetAnimation(0, "slide", false);
    anim->Advance(0.25f);
    EXPECT_NEAR(BodyX(), 0.5f, 1e-5f);
}

TEST_F(SkeletonAnimationTest, PlaybackSpeedScalesTimeAndFramesStandStillAtTimeScaleZero) {
    anim->SetDefaultMix(0);
    anim->SetTimeScale(2);
    anim->SetAnimation(0, "slide", true);
    anim->Advance(0.25f);
    // 0.25 s at speed 2 is 0.5 s of the slide, hence half of its 2 units.
    EXPECT_NEAR(BodyX(), 1, 1e-5f);

    anim->SetTimeScale(1);
    anim->SetAnimation(0, "slide", true);
    // Here time comes through the runtime's frames instead of a direct Advance. Fifteen frames of
    // 1/60 s make 0.25 s, and the summed rounding needs the wider tolerance.
    for (int i = 0; i < 15; ++i) rt.Frame(1.0f / 60);
    EXPECT_NEAR(BodyX(), 0.5f, 1e-3f);
    // The static time scale stops the frames from moving the skeleton. The component's own speed,
    // set to 0 further down, must do so by itself while the static one is back at 1.
    Time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60);
    EXPECT_NEAR(BodyX(), 0.5f, 1e-3f);
    Time::SetTimeScale(1);
    anim->SetTimeScale(0);
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60);
    EXPECT_NEAR(BodyX(), 0.5f, 1e-3f);
    anim->SetTimeScale(-1);   // taken as standing still
    anim->Advance(1);
    EXPECT_NEAR(BodyX(), 0.5f, 1e-3f);
}

TEST_F(SkeletonAnimationTest, SlotKeysShowAttachmentsAndFadeColours) {
    anim->SetDefaultMix(0);
    anim->SetAnimation(0, "hatOn", false);
    EXPECT_EQ(anim->SlotAttachment("hat"), "");   // before its first key the slot is left alone
    anim->Advance(0.5f);
    // The attachment key lies at exactly 0.5 s, so a key counts from its own time on, not only
    // after it.
    EXPECT_EQ(anim->SlotAttachment("hat"), "cap");
    EXPECT_NEAR(anim->SlotColor("hat").a, 0.5f, 1e-5f);
    RenderList list;
    anim->Collect(list);
    ASSERT_EQ(list.Items().size(), 3u);
    // Quads come in slot order: body, arm, hat. The cap is the third, and shows only because its
    // slot now has an attachment.
    const RenderItem& cap = list.Items()[2];
    EXPECT_NEAR(cap.center.x, 3, 1e-5f);
    // The object's y of 4, the body bone's 0.5 and the cap's own offset of 0.6 add up.
    EXPECT_NEAR(cap.center.y, 4 + 0.5f + 0.6f, 1e-5f);
    // The cap's own green is multiplied by the slot's colour, which is white with its alpha faded
    // to one half.
    EXPECT_NEAR(cap.color.g, 1, 1e-5f);
    EXPECT_NEAR(cap.color.r, 0, 1e-5f);
    EXPECT_NEAR(cap.color.a, 0.5f, 1e-5f);
}

TEST_F(SkeletonAnimationTest, SetupPoseResetsBonesAndSlotsAndTracksGoOnFromTheNextStep) {
    anim->SetDefaultMix(0);
    anim->SetAnimation(0, "slide", false);
    anim->SetAnimation(1, "hatOn", false);
    anim->Advance(0.5f);
    EXPECT_NEAR(BodyX(), 1, 1e-5f);
    EXPECT_EQ(anim->SlotAttachment("hat"), "cap");
    // Resets the pose but not the tracks' times. The 0.25 s that follow therefore lead to 0.75 s
    // of the slide and x = 1.5, not to 0.5.
    anim->SetToSetupPose();
    EXPECT_NEAR(BodyX(), 0, 1e-6f);
    EXPECT_NEAR(anim->Bone("body").position.y, 0.5f, 1e-6f);
    EXPECT_NEAR(anim->Bone("arm").rotation, 90, 1e-6f);
    EXPECT_EQ(anim->SlotAttachment("hat"), "");
    // The setup colour of this slot ends in 80, which is 128 of 255 for the alpha.
    EXPECT_EQ(anim->SlotColor("arm"), (Color{1, 1, 1, 128.0f / 255}));
    anim->Advance(0.25f);
    EXPECT_NEAR(BodyX(), 1.5f, 1e-5f);

    // With no tracks the pose stays where it was.
    anim->ClearTracks();
    anim->Advance(1);
    EXPECT_NEAR(BodyX(), 1.5f, 1e-5f);
    EXPECT_EQ(anim->CurrentAnimation(0), "");
    // An explicit reset is what brings the pose back; clearing the tracks and letting time pass
    // did not.
    anim->SetToSetupPose();
    EXPECT_NEAR(BodyX(), 0, 1e-6f);
}

TEST_F(SkeletonAnimationTest, DrawsOneQuadPerVisibleSlotAtItsBonesTransform) {
    RenderList list;
    anim->SetSortingLayer(3);
    anim->SetSortingOrder(4);
    // No animation was set and no time has passed, so this collects the plain setup pose of the
    // default skin.
    anim->Collect(list);
    ASSERT_EQ(list.Items().size(), 2u);   // the hat shows nothing in the setup pose
    const RenderItem& body = list.Items()[0];
    EXPECT_EQ(body.sprite, nullptr);
    EXPECT_NEAR(body.center.x, 3, 1e-5f);
    EXPECT_NEAR(body.center.y, 4.5f, 1e-5f);
    EXPECT_NEAR(body.size.x, 1, 1e-5f);
    EXPECT_NEAR(body.size.y, 1, 1e-5f);
    EXPECT_NEAR(body.rotation, 0, 1e-4f);
    EXPECT_FALSE(body.flipX);
    EXPECT_EQ(body.layer, 3);
    EXPECT_EQ(body.order, 4);
    // The depth is the z of the object's position set in SetUp.
    EXPECT_FLOAT_EQ(body.depth, 2);
    const RenderItem& arm = list.Items()[1];
    EXPECT_NEAR(arm.center.x, 3.5f, 1e-5f);    // the arm bone at (0.5, 0.5), turned up; the stick 0.25 along it
    EXPECT_NEAR(arm.center.y, 4.75f, 1e-5f);
    EXPECT_NEAR(arm.size.x, 0.5f, 1e-5f);
    EXPECT_NEAR(arm.size.y, 0.1f, 1e-5f);
    EXPECT_NEAR(arm.rotation, 90, 1e-4f);
    EXPECT_NEAR(arm.color.a, 128.0f / 255, 1e-5f);

    // The body box spans x from 2.5 to 3.5 and y from 4 to 5. The upright stick is 0.1 wide around
    // x = 3.5, so it reaches 3.55 and makes the width 1.05. Its height, from 4.5 to 5, lies within
    // the box.
    Rect b = anim->WorldBounds();
    EXPECT_NEAR(b.x, 2.5f, 1e-5f);
    EXPECT_NEAR(b.y, 4.0f, 1e-5f);
    EXPECT_NEAR(b.width, 1.05f, 1e-5f);
    EXPECT_NEAR(b.height, 1.0f, 1e-5f);
}

TEST_F(SkeletonAnimationTest, TheObjectsTransformPlacesTurnsAndMirrorsTheSkeleton) {
    struct Case {
        const char* what;
        float rotation;
        Vec3 scale;
        Vec2 body, arm;
        float armRotation;
        bool flip;
    };
    // From the object's origin the stick's centre is at (0.5, 0.75). A quarter turn makes that
    // (−0.75, 0.5), and so (2.25, 4.5) in the world. Mirroring negates x only: the picture is
    // flipped, and a flipped stick needs −90 degrees to still point up.
    const Case cases[] = {
        {"plain", 0, {1, 1, 1}, {3, 4.5f}, {3.5f, 4.75f}, 90, false},
        {"mirrored", 0, {-1, 1, 1}, {3, 4.5f}, {2.5f, 4.75f}, -90, true},
        {"turned", 90, {1, 1, 1}, {2.5f, 4}, {2.25f, 4.5f}, 180, false},
        {"doubled", 0, {2, 2, 1}, {3, 5}, {4, 5.5f}, 90, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        anim->Object().SetLocalRotation(c.rotation);
        anim->Object().SetLocalScale(c.scale);
        RenderList list;
        anim->Collect(list);
        ASSERT_EQ(list.Items().size(), 2u);
        auto& body = list.Items()[0];
        auto& arm = list.Items()[1];
        EXPECT_NEAR(body.center.x, c.body.x, 1e-4f);
        EXPECT_NEAR(body.center.y, c.body.y, 1e-4f);
        EXPECT_EQ(body.flipX, c.flip);
        EXPECT_NEAR(arm.center.x, c.arm.x, 1e-4f);
        EXPECT_NEAR(arm.center.y, c.arm.y, 1e-4f);
        // Compares angles as directions: 270 and −90 differ by a full turn and count as equal.
        EXPECT_NEAR(std::remainder(arm.rotation - c.armRotation, 360.0f), 0, 1e-3f);
        EXPECT_EQ(arm.flipX, c.flip);
        // The size stays positive under a negative scale; the mirroring is carried by flipX alone.
        EXPECT_NEAR(arm.size.x, 0.5f * std::fabs(c.scale.x), 1e-4f);
    }
}

TEST_F(SkeletonAnimationTest, TintMultipliesEveryQuadsColour) {
    anim->SetTint({0.5f, 0.25f, 1, 1});
    RenderList list;
    anim->Collect(list);
    ASSERT_EQ(list.Items().size(), 2u);
    // The box is white in a white slot, so its quad shows the tint itself.
    EXPECT_EQ(list.Items()[0].color, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_NEAR(list.Items()[1].color.a, 128.0f / 255, 1e-5f);

    anim->SetTint(Color::Black());   // a silhouette keeps its alpha
    // Empties the list before it is filled again, so that items 0 and 1 below are the newly tinted
    // quads.
    list.Clear();
    anim->Collect(list);
    for (auto& item : list.Items()) {
        EXPECT_EQ(item.color.r, 0);
        EXPECT_EQ(item.color.g, 0);
        EXPECT_EQ(item.color.b, 0);
    }
    EXPECT_NEAR(list.Items()[1].color.a, 128.0f / 255, 1e-5f);
}

TEST_F(SkeletonAnimationTest, SkinsChangeThePicturesAndFallBackOnTheirBase) {
    // No skin has been chosen yet, so this is the default one.
    EXPECT_EQ(anim->Skin(), "Plain");
    anim->SetSkin("Red");
    EXPECT_EQ(anim->Skin(), "Red");
    RenderList list;
    anim->Collect(list);
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(list.Items()[0].color, (Color{1, 0, 0, 1}));   // the Red box
    EXPECT_NEAR(list.Items()[1].size.x, 0.5f, 1e-5f);        // the stick from Plain

    // Caught by hand and not with EXPECT_THROW, because the text counts too: it must name the
    // source given to Parse and the skin that was asked for.
    try {
        anim->SetSkin("Blue");
        FAIL() << "no error for an unknown skin";
    } catch (const SkeletonError& e) {
        EXPECT_STREQ(e.what(), "test.json: unknown skin 'Blue'");
    }
    // The failed call must leave the earlier choice in place.
    EXPECT_EQ(anim->Skin(), "Red");
    anim->SetSkin("Plain");
    list.Clear();
    anim->Collect(list);
    EXPECT_EQ(list.Items()[0].color, Color::White());
}

TEST_F(SkeletonAnimationTest, BadRequestsAreErrorsThatChangeNothing) {
    anim->SetAnimation(0, "slide", true);
    EXPECT_THROW(anim->SetAnimation(0, "fly", true), SkeletonError);
    EXPECT_THROW(anim->AddAnimation(0, "fly", true, 0), SkeletonError);
    // Track numbers run from 0 to MaxTracks − 1. One outside that range is a different kind of
    // error from a name the skeleton does not have.
    EXPECT_THROW(anim->SetAnimation(-1, "slide", true), std::out_of_range);
    EXPECT_THROW(anim->SetAnimation(SkeletonAnimation::MaxTracks, "slide", true), std::out_of_range);
    EXPECT_THROW(anim->Bone("leg"), SkeletonError);
    EXPECT_THROW(anim->SlotAttachment("leg"), SkeletonError);
    EXPECT_EQ(anim->CurrentAnimation(0), "slide");
    // Reading a track is more lenient than setting one: a number on which nothing was ever played
    // gives an empty name instead of an exception.
    EXPECT_EQ(anim->CurrentAnimation(99), "");

    SkeletonAnimation empty;   // no data: nothing to draw, no crash
    EXPECT_THROW(empty.SetSkin("Plain"), SkeletonError);
    EXPECT_THROW(empty.SetAnimation(0, "slide", true), SkeletonError);
    empty.Advance(1);
    empty.SetToSetupPose();
    empty.ClearTracks();
    EXPECT_EQ(empty.CurrentAnimation(0), "");
}

TEST_F(SkeletonAnimationTest, ACopyPlaysOnFromTheSamePoseWithoutTheOriginalsHandlers) {
    anim->SetDefaultMix(0);
    anim->SetSkin("Red");
    anim->SetAnimation(0, "slide", true);
    anim->AddAnimation(0, "short", false, 0.8f);
    anim->Advance(0.5f);
    // Drops the original's own start of "slide", so that the empty log further down shows that the
    // copy's start of "short" did not reach this handler.
    starts.clear();
    auto& copyObject = rt.GetScene().Instantiate(anim->Object());
    auto* copy = copyObject.GetComponent<SkeletonAnimation>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Skin(), "Red");
    EXPECT_EQ(copy->CurrentAnimation(0), "slide");
    EXPECT_NEAR(copy->Bone("body").position.x, 1, 1e-5f);
    // The queue and the time played were copied as well: 0.5 + 0.4 s passes the delay of 0.8 s, so
    // the copy moves on to "short". The original gets no Advance and stays on "slide".
    copy->Advance(0.4f);
    EXPECT_EQ(copy->CurrentAnimation(0), "short");
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(anim->CurrentAnimation(0), "slide");   // the original is untouched
}

// The pose is worked out when read: a skeleton read only at the end of a
// sequence stands exactly as one read after every change.
TEST_F(SkeletonAnimationTest, APoseReadLateIsTheOneReadAfterEveryChange) {
    using Action = std::function<void(SkeletonAnimation&)>;
    // Takes the seconds by value, because the action is stored in the table and runs long after
    // this lambda has returned.
    auto advance = [](float s) { return Action([s](SkeletonAnimation& a) { a.Advance(s); }); };
    const std::vector<std::pair<const char*, std::vector<Action>>> cases = {
        {"loop", {[](SkeletonAnimation& a) { a.SetAnimation(0, "slide", true); }, advance(0.3f), advance(0.3f),
                  advance(0.45f), advance(0.3f)}},
        {"fades and a queue",
         {[](SkeletonAnimation& a) { a.SetDefaultMix(0.2f); }, [](SkeletonAnimation& a) { a.SetAnimation(0, "left", true); },
          advance(0.1f), [](SkeletonAnimation& a) { a.SetAnimation(0, "right", true); }, advance(0.05f),
          [](SkeletonAnimation& a) { a.AddAnimation(0, "turn", false, 0.1f); }, advance(0.05f), advance(0.3f),
          [](SkeletonAnimation& a) { a.SetAnimation(1, "hatOn", false); }, advance(0.6f)}},
        {"cleared tracks keep the last pose",
         {[](SkeletonAnimation& a) { a.SetAnimation(0, "slide", false); }, advance(0.4f),
          [](SkeletonAnimation& a) { a.ClearTracks(); }, advance(0.2f)}},
        {"one track cleared", {[](SkeletonAnimation& a) { a.SetAnimation(0, "turn", true); },
                               [](SkeletonAnimation& a) { a.SetAnimation(1, "slide", true); }, advance(0.5f),
                               [](SkeletonAnimation& a) { a.ClearTrack(1); }, advance(0.25f)}},
        {"setup pose", {[](SkeletonAnimation& a) { a.SetAnimation(0, "turn", true); }, advance(0.5f),
                        [](SkeletonAnimation& a) { a.SetToSetupPose(); }, advance(0)}},
    };
    for (const auto& [name, actions] : cases) {
        SCOPED_TRACE(name);
        // Both components share the same data and go through the same actions; the only difference
        // is when their pose is read.
        auto& eager = rt.GetScene().CreateObject("eager").AddComponent<SkeletonAnimation>(data);
        auto& late = rt.GetScene().CreateObject("late").AddComponent<SkeletonAnimation>(data);
        for (const auto& act : actions) {
            // The read after each action forces this skeleton's pose to be worked out at every
            // step. The late one has to catch up over all the actions at once.
            act(eager);
            (void)eager.Bone("arm");
            act(late);
        }
        for (const char* bone : {"root", "body", "arm"}) {
            auto e = eager.Bone(bone), l = late.Bone(bone);
            // Compared exactly, without a tolerance: putting off the work must not change even the
            // rounding.
            EXPECT_EQ(e.position, l.position) << bone;
            EXPECT_EQ(e.rotation, l.rotation) << bone;
            EXPECT_EQ(e.scale, l.scale) << bone;
            EXPECT_EQ(e.skeletonPosition, l.skeletonPosition) << bone;
        }
        EXPECT_EQ(eager.SlotAttachment("hat"), late.SlotAttachment("hat"));
        EXPECT_EQ(eager.SlotColor("arm").a, late.SlotColor("arm").a);
        // Both objects go before the next case, so the scene does not fill up with skeletons from
        // finished cases.
        rt.GetScene().Destroy(eager.Object());
        rt.GetScene().Destroy(late.Object());
    }
    // A pose left at the end of a slide stays when its track is cleared.
    anim->SetAnimation(0, "slide", false);
    anim->Advance(0.4f);
    // Nothing has read the pose since the Advance, so clearing must still keep what 0.4 s of the
    // slide amount to: 0.4 · 2 = 0.8.
    anim->ClearTracks();
    anim->Advance(0.2f);
    EXPECT_NEAR(BodyX(), 0.8f, 1e-5f);
}
