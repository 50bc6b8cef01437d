// The two movers of flying effects and floor tiles: placing at the start at
// once, the timing and the path (curved or straight), arrival within one long
// frame, the completion callback, stopping, rewinding, and game time at scale 0.
#include "Game/Ui/GameMovingObject.h"
#include "App/Ui/MovingEffect.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/UiTestScene.h"

#include <gtest/gtest.h>

using Vostrel::Skyrung::Game::Ui::GameMovingObject;
using Vostrel::Skyrung::App::Ui::MovingEffect;

namespace {

class CurveMoversTest : public ::testing::Test {
protected:
    // The time scale is shared by the whole process. Resetting it here also covers a test that
    // stops early while the scale is 0.
    void TearDown() override { Engine::Time::SetTimeScale(1); }

    // A shown element of the canvas with a mover of the default flight time.
    MovingEffect& Effect() {
        auto& o = ui.Element("Coin", {20, 20});
        auto& effect = o.AddComponent<MovingEffect>();
        // Remembered so that tests can read the position; it points to the element of the latest
        // call.
        rect = o.GetComponent<Engine::LayoutRect>();
        return effect;
    }
    GameMovingObject& Tile() {
        auto& o = ui.Scene().CreateObject("Tile");
        // Deliberately off the zero plane, so that a test can see a move bring z to 0.
        o.SetPosition({3, 4, 5});
        return o.AddComponent<GameMovingObject>();
    }
    void Frames(int n, float seconds = 1.0f / 60) {
        for (int i = 0; i < n; ++i) ui.rt.Frame(seconds);
    }
    // The tolerance absorbs the rounding of many added frame times.
    static void ExpectNear(Engine::Vec2 actual, Engine::Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }

    UiTesting::UiTestScene ui;
    Engine::LayoutRect* rect = nullptr;
    int completed = 0;
};

} // namespace

TEST_F(CurveMoversTest, AnEffectStartsAtOnceFollowsItsCurveAndCallsBackEveryFrameItStaysShown) {
    auto& effect = Effect();
    EXPECT_FLOAT_EQ(effect.AnimDuration(), 0.6f);
    // The points are start, middle and destination. The middle one bends the path without lying on
    // it: halfway, x is (0 + 2 * 100 + 100) / 4 = 75 and y is (0 + 0 + 100) / 4 = 25.
    effect.Setup({0, 0}, {100, 0}, {100, 100}, [this] { ++completed; });
    ExpectNear(rect->AnchoredPosition(), {0, 0});
    Frames(18);   // 0.3 s: progress 0.5, (start + 2 middle + dest) / 4
    EXPECT_NEAR(effect.Progress(), 0.5f, 1e-4f);
    ExpectNear(rect->AnchoredPosition(), {75, 25});
    EXPECT_EQ(completed, 0);
    Frames(18);
    ExpectNear(rect->AnchoredPosition(), {100, 100});
    EXPECT_EQ(completed, 1);
    // Still shown: the owner has to hide it, or the callback comes again.
    Frames(2);
    // One call on arrival and one for each of the two extra frames.
    EXPECT_EQ(completed, 3);
    effect.Object().SetActive(false);
    Frames(2);
    EXPECT_EQ(completed, 3);
}

TEST_F(CurveMoversTest, AStraightMovePassesTheMidpointHalfway) {
    auto& effect = Effect();
    // Without a middle point the path is a line, so half the time gives the plain average: (-40 +
    // 40) / 2 = 0 and (10 + 30) / 2 = 20.
    effect.Setup({-40, 10}, {40, 30}, [this] { ++completed; });
    Frames(18);
    ExpectNear(rect->AnchoredPosition(), {0, 20});
    auto& tile = Tile();
    tile.Move({-4, 1}, {4, 3});
    Frames(18);
    EXPECT_NEAR(tile.Object().Position().x, 0, 1e-3f);
    EXPECT_NEAR(tile.Object().Position().y, 2, 1e-3f);
}

TEST_F(CurveMoversTest, AFrameLongerThanTheFlightEndsItAtTheDestination) {
    auto& effect = Effect();
    effect.Setup({0, 0}, {50, 50}, {100, 0}, [this] { ++completed; });
    auto& tile = Tile();
    int tileDone = 0;
    tile.Move({-7, -0.35f}, {-7, 0}, {-2.2f, 0}, [&] {
        ++tileDone;
        // Going idle first means that a callback can start the next move without having it
        // cancelled by the end of this one.
        EXPECT_FALSE(tile.Active());   // idle before its callback runs
    });
    // One second against a flight of 0.6 s: progress must stop at 1, or the object would shoot
    // past its destination.
    Frames(1, 1.0f);
    EXPECT_EQ(effect.Progress(), 1);
    ExpectNear(rect->AnchoredPosition(), {100, 0});
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(tile.Object().Position().x, -2.2f, 1e-5f);
    EXPECT_NEAR(tile.Object().Position().y, 0, 1e-5f);
    EXPECT_EQ(tileDone, 1);
    Frames(3);
    // Unlike the effect, a tile calls back once per move, however long it stays shown.
    EXPECT_EQ(tileDone, 1);
}

TEST_F(CurveMoversTest, AtTimeScaleZeroNeitherMoverAdvances) {
    auto& effect = Effect();
    effect.Setup({0, 0}, {100, 0}, {100, 100}, [this] { ++completed; });
    auto& tile = Tile();
    tile.Move({0, 0}, {5, 5}, {10, 0});
    // A tenth of a second, so both are under way, at about a sixth of their flight, when time
    // stops.
    Frames(6);
    float effectProgress = effect.Progress();
    float tileProgress = tile.Progress();
    Engine::Vec2 at = rect->AnchoredPosition();
    Engine::Vec3 tileAt = tile.Object().Position();
    Engine::Time::SetTimeScale(0);
    Frames(60);
    // Exact comparison is right here: a step of zero must not change the values at all.
    EXPECT_EQ(effect.Progress(), effectProgress);
    EXPECT_EQ(tile.Progress(), tileProgress);
    EXPECT_EQ(rect->AnchoredPosition(), at);
    EXPECT_EQ(tile.Object().Position(), tileAt);
    EXPECT_TRUE(tile.Active());
    EXPECT_EQ(completed, 0);
    Engine::Time::SetTimeScale(1);
    // Both go on from where they stood, so a pause doesn't end or restart a flight.
    Frames(1);
    EXPECT_GT(effect.Progress(), effectProgress);
    EXPECT_GT(tile.Progress(), tileProgress);
}

TEST_F(CurveMoversTest, AMovedObjectStartsAtOnceOnTheZeroPlaneAndTakesItsDuration) {
    auto& tile = Tile();
    EXPECT_FLOAT_EQ(tile.Duration(), 0.6f);
    EXPECT_FALSE(tile.Active());
    Frames(3);
    EXPECT_EQ(tile.Object().Position(), Engine::Vec3(3, 4, 5));   // idle until moved
    tile.SetDuration(1.2f);
    int done = 0;
    tile.Move({-14, -0.35f}, {-14, 0}, {-4.4f, 0}, [&] { ++done; });
    // Checked before any frame runs. Move places the object itself, and z drops from 5 to 0.
    EXPECT_EQ(tile.Object().Position(), Engine::Vec3(-14, -0.35f, 0));
    EXPECT_TRUE(tile.Active());
    // With the default duration the move would already be over here; at 1.2 s it is half done.
    Frames(36);   // 0.6 s of 1.2
    EXPECT_NEAR(tile.Progress(), 0.5f, 1e-4f);
    EXPECT_TRUE(tile.Active());
    Frames(36);
    EXPECT_FALSE(tile.Active());
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(tile.Object().Position().x, -4.4f, 1e-5f);
    EXPECT_EQ(tile.Object().Position().z, 0);
}

TEST_F(CurveMoversTest, StoppingAMoveLeavesTheObjectWhereItIsWithoutTheCallback) {
    auto& tile = Tile();
    int done = 0;
    tile.Move({0, 0}, {0, 5}, {10, 5}, [&] { ++done; });
    // 0.2 s of 0.6, so the tile stops partway and a late arrival would show in the 60 frames that
    // follow.
    Frames(12);
    tile.Stop();
    Engine::Vec3 at = tile.Object().Position();
    Frames(60);
    EXPECT_FALSE(tile.Active());
    EXPECT_EQ(tile.Object().Position(), at);
    EXPECT_EQ(done, 0);
    // Without a callback a move simply ends idle at its destination.
    tile.Move({0, 0}, {10, 0});
    Frames(40);
    EXPECT_FALSE(tile.Active());
    EXPECT_NEAR(tile.Object().Position().x, 10, 1e-5f);
}

TEST_F(CurveMoversTest, RewindingSetsTheProgressBackToTheStart) {
    auto& effect = Effect();
    effect.Setup({0, 0}, {10, 0}, [this] { ++completed; });
    auto& tile = Tile();
    tile.Move({0, 0}, {10, 0});
    Frames(12);
    EXPECT_GT(effect.Progress(), 0);
    EXPECT_GT(tile.Progress(), 0);
    // No frame runs between the rewind and the checks, so the progress has to be 0 at once.
    effect.Reset();
    tile.Reset();
    EXPECT_EQ(effect.Progress(), 0);
    EXPECT_EQ(tile.Progress(), 0);
}
