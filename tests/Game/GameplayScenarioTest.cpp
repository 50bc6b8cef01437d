// Whole runs of the gameplay with real Box2D and a fixed seed: a block that
// hits the character's side, a timed jump that lands on the block, precise
// stacks, the new floor at a save point, and the game paused and resumed.
#include "Game/GameplayFixture.h"
#include "Game/GameplayRun.h"

#include "Engine/Animation/SkeletonAnimation.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/Ui/GameMovingObject.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/Params.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vostrel::Skyrung;
using Testing::GameplayFixture;
using Testing::GameplayRun;

namespace {

// Jumps so that the character is near the top of its hop when `block` passes under it.
void JumpFor(GameplayRun& run, GameplayFixture& f, const Game::Block& block) {
    ASSERT_TRUE(run.StepUntil([&] { return run.SecondsToArrival(block) <= 0.16f; }, 5));
    f.Objects().person->TryJump();
}

} // namespace

TEST(GameplayScenarioTest, WithoutATapTheFirstBlockHitsTheCharactersSide) {
    GameplayFixture f;
    GameplayRun run(f, false);
    auto& o = f.Objects();
    o.stack->StartStack();

    ASSERT_TRUE(run.StepUntil([&] { return run.broke > 0; }, 5));
    run.Seconds(1);

    EXPECT_EQ(run.broke, 1);
    EXPECT_TRUE(o.person->Broken());
    ASSERT_EQ(run.BlockCount(), 1u);
    ASSERT_EQ(run.stops.size(), 1u);
    EXPECT_EQ(run.stops[0].block, run.NewestBlock());
    EXPECT_FALSE(run.stops[0].stackUp);
    EXPECT_TRUE(run.stackUps.empty());
    // The crash shows, mirrored toward the block's side; the block stays where it hit.
    EXPECT_FALSE(o.person->GameAnimation()->Object().ActiveSelf());
    EXPECT_TRUE(o.person->BrokeAnimation()->Object().ActiveSelf());
    EXPECT_EQ(o.person->BrokeAnimation()->CurrentAnimation(0), "game_collision_with_platform");
    Game::Block& block = *run.NewestBlock();
    float side = std::fabs(block.Left()) < std::fabs(block.Right()) ? 1.0f : -1.0f;
    EXPECT_FLOAT_EQ(o.person->BrokeAnimation()->Object().LocalScale().x, side);
    float x = block.Object().Position().x;
    run.Seconds(1);
    EXPECT_FLOAT_EQ(block.Object().Position().x, x);
    EXPECT_FALSE(block.Active());
}

TEST(GameplayScenarioTest, ATimedJumpLandsOnTheBlockAndTheNextComesAtTheNewLevel) {
    GameplayFixture f;
    GameplayRun run(f);
    auto& o = f.Objects();
    float floorTop = o.person->Bot();
    o.person->TryJump();   // the first tap starts the blocks
    EXPECT_EQ(run.firstJumps, 1);
    ASSERT_TRUE(run.StepUntil([&] { return run.BlockCount() == 1; }, 3));
    Game::Block& first = *run.NewestBlock();

    JumpFor(run, f, first);
    ASSERT_TRUE(run.StepUntil([&] { return !run.stackUps.empty() || run.broke; }, 3));
    ASSERT_TRUE(run.StepUntil([&] { return run.BlockCount() == 2; }, 3));
    Game::Block& second = *run.NewestBlock();

    EXPECT_EQ(run.broke, 0);
    ASSERT_EQ(run.stackUps.size(), 1u);
    EXPECT_EQ(run.stackUps[0].block, &first);
    EXPECT_FALSE(run.stackUps[0].hightAccuracy);   // the first stack never is
    ASSERT_EQ(run.stops.size(), 1u);
    EXPECT_TRUE(run.stops[0].stackUp);
    // It stops where the landing finds it: at its level, or a little above while still easing down.
    EXPECT_GE(first.Bot(), floorTop - 1e-4f);
    EXPECT_LT(first.Bot(), floorTop + 0.03f);
    // The character stands on the block, still.
    EXPECT_NEAR(o.person->Bot(), first.Top(), 0.02f);
    EXPECT_NEAR(o.person->Body()->Velocity().y, 0, 1e-3f);
    EXPECT_NEAR(o.stack->SpeedMultiplier(), 1.01f, 1e-6f);

    // The next block starts one block height above its resting level, the top of the first block.
    EXPECT_NEAR(second.Bot() - Game::Params::BlockHeight, first.Top(), 1e-4f);
    JumpFor(run, f, second);
    ASSERT_TRUE(run.StepUntil([&] { return run.stackUps.size() == 2 || run.broke; }, 3));
    EXPECT_EQ(run.broke, 0);
    EXPECT_EQ(run.stackUps.size(), 2u);
    run.Seconds(0.5f);
    EXPECT_NEAR(o.person->Bot(), second.Top(), 0.02f);
}

// Blocks are placed where the character would stop them, then stopped as a landing does.
class HightAccuracyTest : public ::testing::TestWithParam<std::tuple<float, float, bool>> {};

TEST_P(HightAccuracyTest, TheSecondOfTwoStacksWithin008IsPrecise) {
    auto [firstX, secondX, precise] = GetParam();
    GameplayFixture f;
    GameplayRun run(f, false);
    auto& o = f.Objects();
    o.stack->StartStack();
    for (float x : {firstX, secondX}) {
        size_t count = run.BlockCount();
        ASSERT_TRUE(run.StepUntil([&] { return run.BlockCount() == count + 1; }, 4));
        Game::Block& block = *run.NewestBlock();
        block.GetComponent<Engine::Rigidbody>()->SetPosition({x, block.Object().Position().y});
        block.Stop(true);
    }
    ASSERT_EQ(run.stackUps.size(), 2u);
    EXPECT_FALSE(run.stackUps[0].hightAccuracy);
    EXPECT_EQ(run.stackUps[1].hightAccuracy, precise);
}

INSTANTIATE_TEST_SUITE_P(Distances, HightAccuracyTest,
                         ::testing::Values(std::make_tuple(0.0f, 0.08f, true), std::make_tuple(0.0f, -0.08f, true),
                                           std::make_tuple(0.08f, 0.0f, true), std::make_tuple(0.0f, 0.0f, true),
                                           std::make_tuple(0.0f, 0.081f, false),
                                           std::make_tuple(0.0f, -0.081f, false),
                                           std::make_tuple(-0.6f, 0.6f, false)));

TEST(GameplayScenarioTest, ANewFloorSlidesInAroundTheBlockAndHoldsTheBlocksFor15Seconds) {
    GameplayFixture f;
    GameplayRun run(f);
    auto& o = f.Objects();
    o.person->TryJump();
    ASSERT_TRUE(run.StepUntil([&] { return run.BlockCount() == 1; }, 3));
    Game::Block& first = *run.NewestBlock();
    JumpFor(run, f, first);
    ASSERT_TRUE(run.StepUntil([&] { return !run.stackUps.empty(); }, 3));
    // Wait for the next block to be in flight, then build the new floor on the first.
    ASSERT_TRUE(run.StepUntil([&] { return run.BlockCount() == 2 && run.NewestBlock()->Progress() > 0.1f; }, 4));
    Game::Block& flying = *run.NewestBlock();

    o.stack->SetFloorAroundBlock(first);
    Engine::Vec3 at = first.Object().Position();
    const auto& floors = o.stack->Floors();
    ASSERT_EQ(floors.size(), 5u);
    for (auto* tile : floors) EXPECT_EQ(tile->GetSprite(), first.Renderer()->GetSprite());
    EXPECT_EQ(floors[2]->Object().Position(), at);
    // Tiles start 0.35 below the level, 7 and 14 units beside the block.
    EXPECT_NEAR(floors[0]->Object().Position().x, at.x - 14, 1e-4f);
    EXPECT_NEAR(floors[1]->Object().Position().x, at.x - 7, 1e-4f);
    EXPECT_NEAR(floors[3]->Object().Position().x, at.x + 7, 1e-4f);
    EXPECT_NEAR(floors[4]->Object().Position().x, at.x + 14, 1e-4f);
    EXPECT_NEAR(floors[0]->Object().Position().y, at.y - 0.35f, 1e-4f);
    EXPECT_TRUE(o.stack->Paused());

    float flyingProgress = flying.Progress();
    run.Seconds(0.3f);
    float flyingX = flying.Object().Position().x;   // its last move took effect at the next step
    // Halfway through its 0.6 s, a near tile is on its curve: 3/4 of the way to the level.
    EXPECT_NEAR(floors[1]->Object().Position().y, at.y - 0.35f * 0.25f, 0.01f);
    run.Seconds(0.3f);
    EXPECT_NEAR(floors[1]->Object().Position().x, at.x - 2.2f, 1e-4f);
    EXPECT_NEAR(floors[3]->Object().Position().x, at.x + 2.2f, 1e-4f);
    EXPECT_NEAR(floors[1]->Object().Position().y, at.y, 1e-4f);
    EXPECT_FALSE(floors[1]->GetComponent<Game::Ui::GameMovingObject>()->Active());
    EXPECT_TRUE(floors[0]->GetComponent<Game::Ui::GameMovingObject>()->Active());
    run.Seconds(0.6f);
    EXPECT_NEAR(floors[0]->Object().Position().x, at.x - 4.4f, 1e-4f);
    EXPECT_NEAR(floors[4]->Object().Position().x, at.x + 4.4f, 1e-4f);
    EXPECT_NEAR(floors[4]->Object().Position().y, at.y, 1e-4f);

    // 1.2 s in: still held, nothing new, the flying block where it stood.
    run.Seconds(0.25f);
    EXPECT_EQ(run.BlockCount(), 2u);
    EXPECT_EQ(flying.Object().Position().x, flyingX);
    EXPECT_EQ(flying.Progress(), flyingProgress);
    EXPECT_TRUE(o.stack->Paused());
    // After 1.5 s the blocks go on.
    run.Seconds(0.1f);
    EXPECT_FALSE(o.stack->Paused());
    run.Seconds(0.1f);
    EXPECT_GT(flying.Progress(), flyingProgress);
}

TEST(GameplayScenarioTest, TimeScaleZeroFreezesBlocksCameraAndRoutinesAndResumingContinues) {
    // The same seed twice: once straight through, once with a pause in the middle.
    auto spawnTimes = [](bool pause, float& progressBefore, float& progressAfter) {
        GameplayFixture f(11);
        GameplayRun run(f, false);
        auto& o = f.Objects();
        o.stack->StartStack();
        std::vector<double> times;
        auto record = [&] {
            if (run.BlockCount() > times.size()) times.push_back(Engine::Time::GameTime());
        };
        for (int i = 0; i < 60 + 20; ++i) {
            run.Step();
            record();
        }
        Game::Block& block = *run.NewestBlock();
        if (pause) {
            o.camera->MoveCamera(5, 8);
            run.Step();
            float cameraY = o.camera->CurrY();
            Engine::Vec3 blockAt = block.Object().Position();
            progressBefore = block.Progress();
            size_t routines = f.Runtime().Routines().Count();
            Engine::Time::SetTimeScale(0);
            for (int i = 0; i < 180; ++i) {
                run.Step();
                record();
            }
            EXPECT_EQ(block.Progress(), progressBefore);
            EXPECT_EQ(block.Object().Position(), blockAt);
            EXPECT_EQ(o.camera->CurrY(), cameraY);
            EXPECT_EQ(run.BlockCount(), 1u);
            EXPECT_EQ(f.Runtime().Routines().Count(), routines);
            Engine::Time::SetTimeScale(1);
            run.Step();
            progressAfter = block.Progress();
            EXPECT_NEAR(progressAfter - progressBefore, block.Speed() / 60, 1e-5f);
            EXPECT_GT(o.camera->CurrY(), cameraY);
            o.camera->MoveCamera(0, 0);
        }
        // Keep the character out of the way, so that blocks keep coming.
        o.person->Object().SetActive(false);
        while (times.size() < 4) {
            run.Step();
            record();
        }
        return times;
    };
    float before = 0, after = 0;
    auto straight = spawnTimes(false, before, after);
    auto paused = spawnTimes(true, before, after);
    ASSERT_EQ(straight.size(), paused.size());
    for (size_t i = 0; i < straight.size(); ++i) EXPECT_NEAR(paused[i], straight[i], 1e-6) << "block " << i;
}
