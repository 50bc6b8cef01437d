// The stack's rules with real blocks: the generating timer, where and how fast
// blocks come, stack-ups and the speed-up, reset, floor shift, world pictures
// and the new floor's hold.
#include "Game/GameplayFixture.h"
#include "Game/GameplayRun.h"

#include "Game/Ui/GameMovingObject.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/Block.h"
#include "Game/PersonController.h"
#include "Game/SkinsContainer.h"
#include "Game/StackController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

using namespace Vostrel::Skyrung;
using Testing::GameplayFixture;
using Testing::GameplayRun;

namespace {

// The order of the members matters: the run and the stack reference are both taken from the
// fixture `f`, so it has to be declared, and thus built, first.
class StackControllerTest : public ::testing::Test {
protected:
    StackControllerTest() : run(f, false), stack(*f.Objects().stack) {
        // Nothing stops the blocks unless a test does.
        f.Objects().person->Object().SetActive(false);
    }
    // Runs until the next block is generated (the routine's timer is started by
    // StartStack); `level` is the top of the block generated before it, or of
    // the floor, at that moment.
    Game::Block& Next(float* level = nullptr) {
        // Both are taken before the first step. Afterwards the newest block is the new one, and
        // the block it was aimed at could no longer be told from it.
        size_t count = run.BlockCount();
        Game::Block* previous = run.NewestBlock();
        // Four seconds is twice the longest gap between blocks, so a stack that makes none ends in
        // a failed check instead of an endless loop.
        for (int i = 0; i < 4 * 60 && run.BlockCount() == count; ++i) {
            run.Step();
            // The level is written anew after each step, so the value left is the one from the
            // frame in which the block appeared; the previous block may still have been sinking
            // until then. Without a previous block it is the floor's top, 0.35 above the tile's
            // centre.
            if (level) *level = previous ? previous->Top() : stack.InitFloorPosition().y + stack.Shift() + 0.35f;
        }
        EXPECT_GT(run.BlockCount(), count);
        return *run.NewestBlock();
    }
    // Stacks a block without the player: it is moved sideways at its present height, in flight or
    // not, and then stopped as a success. The body is moved rather than the object, so that
    // physics agrees with the new place.
    void StackAt(Game::Block& block, float x) {
        block.GetComponent<Engine::Rigidbody>()->SetPosition({x, block.Object().Position().y});
        block.Stop(true);
    }

    GameplayFixture f;
    GameplayRun run;
    Game::StackController& stack;
};

} // namespace

TEST_F(StackControllerTest, TheFirstBlockComesOneSecondAfterTheStartAndTheNextOnesOnTheTimer) {
    double started = Engine::Time::GameTime();
    stack.StartStack();
    EXPECT_TRUE(stack.Active());
    Next();
    double first = Engine::Time::GameTime();
    // Blocks appear on whole frames, so the moment can be off by about one frame from the exact
    // second.
    EXPECT_NEAR(first - started, 1.0, 1.5 / 60);
    std::vector<double> gaps;
    double last = first;
    for (int i = 0; i < 12; ++i) {
        Next();
        gaps.push_back(Engine::Time::GameTime() - last);
        last = Engine::Time::GameTime();
    }
    // 1 / multiplier + r, r from 0.5 to 1, whether or not a block was stacked.
    for (double gap : gaps) {
        // Nothing is stacked here, so the multiplier stays 1 and a gap is 1 / 1 + r, from 1.5 to
        // 2.0 seconds. The margins allow for the timer ending between frames.
        EXPECT_GE(gap, 1.5 - 1.0 / 60);
        EXPECT_LE(gap, 2.0 + 1.5 / 60);
    }
    // A constant r would pass the bounds above. Rounding to frames spreads the gaps by some
    // hundredths of a second, so a spread above 0.1 shows that r really varies.
    EXPECT_GT(*std::max_element(gaps.begin(), gaps.end()) - *std::min_element(gaps.begin(), gaps.end()), 0.1);
}

TEST_F(StackControllerTest, BlocksComeFromEitherSideOnTheTopOfTheLastBlockAtTheirSpeed) {
    stack.StartStack();
    std::set<int> sides;
    for (int i = 0; i < 16; ++i) {
        float level = 0;
        Game::Block& block = Next(&level);
        Engine::Vec3 p = block.Object().Position();
        // Next returns in the very frame the block appears, so it still stands exactly at its
        // starting distance.
        EXPECT_EQ(std::fabs(p.x), 5.8f);
        sides.insert(p.x < 0 ? -1 : 1);
        // Its level is the top of the last block generated, flying or not; it starts 0.7 above.
        EXPECT_NEAR(block.Bot() - 0.7f, level, 1e-4f);
        // Every second block is stacked below, so the range rises with the multiplier: at 1.01 it
        // runs from 0.505 to 0.606.
        EXPECT_GE(block.Speed(), 0.5f * stack.SpeedMultiplier());
        EXPECT_LE(block.Speed(), 0.6f * stack.SpeedMultiplier());
        // Let it arrive untouched: 0.6 past the centre line.
        ASSERT_TRUE(run.StepUntil([&] { return !block.Active(); }, 3));
        run.Step(2);
        // A block from the left starts at -5.8 and rests at 0.6, one from the right the other way
        // round.
        EXPECT_NEAR(block.Object().Position().x, p.x < 0 ? 0.6f : -0.6f, 1e-4f);
        // On its way the block sinks by the 0.7 it started above its level.
        EXPECT_NEAR(block.Bot(), level, 1e-4f);
        // Stacking every other block covers both cases for the next one: its level comes from the
        // block before it, whether that was stacked or merely came to rest.
        if (i % 2 == 0) StackAt(block, block.Object().Position().x);
    }
    EXPECT_EQ(sides.size(), 2u);
}

TEST_F(StackControllerTest, EachStackUpRaisesTheMultiplierAfterTheListenersSeeIt) {
    float seen = 0;
    stack.OnStackUp.Add([&](Game::Block*, bool) { seen = stack.SpeedMultiplier(); }).Release();
    stack.StartStack();
    StackAt(Next(), 0);
    // The listener saw 1.0 although the multiplier is 1.01 afterwards, so the event is raised
    // before the increase. Swapping the two would give listeners the next block's speed.
    EXPECT_EQ(seen, 1.0f);
    EXPECT_FLOAT_EQ(stack.SpeedMultiplier(), 1.01f);
    // 100 stacks in single precision.
    float expected = 1;
    // The sum is built by repeated addition, as the stack builds it, because the rounding errors
    // add up and 1 + 100 * 0.01f need not give the same float. The exact comparison below depends
    // on this.
    for (int i = 0; i < 100; ++i) expected += 0.01f;
    for (int i = 1; i < 100; ++i) StackAt(*run.NewestBlock(), 0);   // the same block stacks only once
    EXPECT_FLOAT_EQ(stack.SpeedMultiplier(), 1.01f);
    // Stopping and starting keeps the multiplier, unlike a reset. The one stack made so far
    // therefore counts, and 99 more make the hundred.
    stack.StopStack();
    stack.StartStack();
    for (int i = 1; i < 100; ++i) {
        Game::Block& block = Next();
        StackAt(block, 0);
    }
    EXPECT_EQ(stack.SpeedMultiplier(), expected);
    EXPECT_NEAR(stack.SpeedMultiplier(), 2.0f, 1e-4f);
}

TEST_F(StackControllerTest, BrokenStopsAndStopsAfterTheStackStoppedRaiseNothing) {
    stack.StartStack();
    // A stop with false is a broken block: no stack-up is raised and the speed stays as it was.
    Next().Stop(false);
    EXPECT_TRUE(run.stackUps.empty());
    EXPECT_EQ(stack.SpeedMultiplier(), 1.0f);
    Game::Block& second = Next();
    stack.StopStack();
    EXPECT_FALSE(stack.Active());
    // The block was generated while the stack was active, but what counts is the stack's state at
    // the moment the block stops.
    StackAt(second, 0);
    EXPECT_TRUE(run.stackUps.empty());
    EXPECT_EQ(stack.SpeedMultiplier(), 1.0f);
    // No more blocks once stopped; blocks in flight keep flying.
    size_t count = run.BlockCount();
    // Four seconds is well past the longest gap of two, so a timer still running would have made a
    // block.
    run.Seconds(4);
    EXPECT_EQ(run.BlockCount(), count);
}

TEST_F(StackControllerTest, ResetDestroysEveryBlockAndForgetsTheLastStack) {
    stack.StartStack();
    for (int i = 0; i < 10; ++i) StackAt(Next(), 0);
    stack.StopStack();
    ASSERT_EQ(run.BlockCount(), 10u);
    std::vector<Engine::GameObject*> objects;
    // The objects are noted before the reset, which empties the list they are read from.
    for (auto* b : stack.StackBlocks()) objects.push_back(&b->Object());
    stack.ResetController();
    EXPECT_TRUE(stack.StackBlocks().empty());
    // The reset switches the objects off and marks them destroyed at once. These checks have to
    // come before the next step, after which the scene no longer holds the blocks and the pointers
    // must not be used.
    for (auto* o : objects) {
        EXPECT_FALSE(o->ActiveSelf());
        EXPECT_TRUE(o->IsDestroyed());
    }
    EXPECT_EQ(stack.SpeedMultiplier(), 1.0f);
    run.Step();
    EXPECT_TRUE(f.Runtime().GetScene().FindComponents<Game::Block>().empty());
    // The first stack after a reset is never precise.
    run.stackUps.clear();
    stack.StartStack();
    // This block stands at x = 0 like the ten before the reset, so a remembered last stack would
    // make it a precise one.
    StackAt(Next(), 0);
    ASSERT_EQ(run.stackUps.size(), 1u);
    EXPECT_FALSE(run.stackUps[0].hightAccuracy);
}

TEST_F(StackControllerTest, ElevationsStandOnTheShiftedFloor) {
    for (float shift : {0.0f, 7.0f, 23.1f}) {
        // Each shift starts from an empty stack; blocks left from the round before would raise the
        // elevations.
        stack.StopStack();
        stack.ResetController();
        stack.SetFloorShift(shift);
        for (auto* tile : stack.Floors()) EXPECT_FLOAT_EQ(tile->Object().Position().y, stack.InitFloorPosition().y + shift);
        for (int n = 1; n <= 3; ++n) {
            // Each block comes to rest before the next is generated.
            stack.StartStack();
            Game::Block& block = Next();
            // Stopping ends the generating but not the flight, so this block settles without a
            // second one joining it.
            stack.StopStack();
            ASSERT_TRUE(run.StepUntil([&] { return !block.Active(); }, 3));
            run.Step(2);
            stack.StartStack();   // stacks count only while the stack is active
            StackAt(block, block.Object().Position().x);
            stack.StopStack();
            // The elevation is that of the block's top, measured from the floor's first position.
            // The lowest top is 0.35 + 0.7 above the floor's centre, and each further block adds
            // 0.7: with a shift of 7 the second one gives 7 + 0.35 + 1.4 = 8.75.
            EXPECT_NEAR(stack.GetBlockElevation(block), shift + 0.35f + 0.7f * static_cast<float>(n), 1e-4f);
            if (n == 1) {
                EXPECT_NEAR(block.Object().Position().y, stack.InitFloorPosition().y + shift + 0.7f, 1e-4f);
                EXPECT_NEAR(stack.GetBlockElevation(block), shift + 1.05f, 1e-4f);
            }
        }
    }
}

TEST_F(StackControllerTest, AWorldDressesTheWholeTowerAndTheFloorOrOnlyTheBlocksToCome) {
    auto skins = f.Objects().skins->Skins();
    auto inWorld = [](const Game::SkinItem& world, const std::shared_ptr<Engine::Sprite>& sprite) {
        // The list is taken once, so that begin and end belong to the same container even if
        // Blocks() returns a copy. Pictures match by pointer, not by content.
        auto blocks = world.Blocks();
        return std::find(blocks.begin(), blocks.end(), sprite) != blocks.end();
    };
    stack.StartStack();
    Game::Block& first = Next();
    EXPECT_TRUE(inWorld(*skins[0], first.Renderer()->GetSprite()));
    // ChangeSkin leaves the standing blocks alone and dresses those generated from now on.
    stack.ChangeSkin(*skins[3]);
    EXPECT_TRUE(inWorld(*skins[0], first.Renderer()->GetSprite()));
    Game::Block& second = Next();
    EXPECT_TRUE(inWorld(*skins[3], second.Renderer()->GetSprite()));
    // ReplaseSkin repaints everything, including blocks that were dressed by two different worlds.
    stack.ReplaseSkin(*skins[5]);
    EXPECT_TRUE(inWorld(*skins[5], first.Renderer()->GetSprite()));
    EXPECT_TRUE(inWorld(*skins[5], second.Renderer()->GetSprite()));
    for (auto* tile : stack.Floors()) EXPECT_TRUE(inWorld(*skins[5], tile->GetSprite()));
}

TEST_F(StackControllerTest, PausingDuringTheNewFloorsHoldCancelsItsTimedResume) {
    stack.StartStack();
    Game::Block& first = Next();
    StackAt(first, 0);
    // Laying a new floor pauses the stack and starts a timed resume.
    stack.SetFloorAroundBlock(first);
    EXPECT_TRUE(stack.Paused());
    run.Seconds(0.5f);
    // A pause set by hand has to drop that timed resume. Otherwise it would fire during a later
    // pause and let the stack run while the game stands still.
    stack.SetPaused(true);    // the player pauses the game
    stack.SetPaused(false);   // and resumes at once: the stack goes on now
    EXPECT_FALSE(stack.Paused());
    stack.SetPaused(true);
    run.Seconds(2);           // no timed resume is left to release it
    EXPECT_TRUE(stack.Paused());
    EXPECT_EQ(run.BlockCount(), 1u);
    stack.SetPaused(false);
    Next();
}

TEST_F(StackControllerTest, WithFourTilesTheMiddleIsTheThirdAndTheFloorAnswersTheBlock) {
    // The scene's five tiles, of which the stack is given four, left to right.
    auto tiles = stack.Floors();
    // Floors() was copied into `tiles`, so the stack does not know of the shorter list until
    // SetFloors. The middle is index 4 / 2 = 2.
    tiles.pop_back();
    stack.SetFloors(tiles);
    stack.StartStack();
    Game::Block& first = Next();
    // The block stands off the centre line, so the distances below prove that the floor is laid
    // around the block and not around x = 0.
    StackAt(first, 0.3f);
    stack.SetFloorAroundBlock(first);
    Engine::Vec3 at = first.Object().Position();
    // The middle tile takes the block's place at once and its mover stays idle, while the others
    // travel.
    EXPECT_EQ(tiles[2]->Object().Position(), at);
    EXPECT_FALSE(tiles[2]->GetComponent<Game::Ui::GameMovingObject>()->Active());
    // This is just longer than the longest move of 1.2 seconds, so every tile has arrived.
    run.Seconds(1.3f);
    // Tiles lie 2.2 apart, counted from the middle: index 0 goes to (0 - 2) * 2.2 = -4.4 from the
    // block.
    EXPECT_NEAR(tiles[0]->Object().Position().x, at.x - 4.4f, 1e-4f);
    EXPECT_NEAR(tiles[1]->Object().Position().x, at.x - 2.2f, 1e-4f);
    EXPECT_NEAR(tiles[3]->Object().Position().x, at.x + 2.2f, 1e-4f);
    // A move takes 0.6 seconds for each place from the middle: two places make 1.2, one makes 0.6.
    EXPECT_FLOAT_EQ(tiles[0]->GetComponent<Game::Ui::GameMovingObject>()->Duration(), 1.2f);
    EXPECT_FLOAT_EQ(tiles[3]->GetComponent<Game::Ui::GameMovingObject>()->Duration(), 0.6f);
}

TEST_F(StackControllerTest, AWorldWithoutBlockPicturesIsRefusedAndTheTowerKeepsItsOwn) {
    auto skins = f.Objects().skins->Skins();
    // The world has an identity but no block pictures, and that alone has to be enough for a
    // refusal.
    Game::SkinItem bare;
    bare.SetSkin(Game::Skin::Mine);
    EXPECT_THROW(stack.ReplaseSkin(bare), std::invalid_argument);
    EXPECT_THROW(stack.ChangeSkin(bare), std::invalid_argument);
    stack.StartStack();
    auto blocks = skins[0]->Blocks();
    // Both calls were refused before anything changed, so the next block still wears the first
    // world.
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), Next().Renderer()->GetSprite()), blocks.end());
}

TEST(StackControllerWithoutPicturesTest, NoBlockIsMadeAndTheErrorIsLogged) {
    // No world has dressed the stack yet.
    GameplayFixture f;
    auto& stack = *f.Objects().stack;
    Engine::LogCapture log;
    stack.StartStack();
    // The first block is due after one second and another no sooner than 1.5 seconds later, so
    // exactly one attempt, and one error, falls into this time.
    f.Seconds(1.5f);
    EXPECT_TRUE(stack.StackBlocks().empty());
    EXPECT_TRUE(f.Runtime().GetScene().FindComponents<Game::Block>().empty());
    EXPECT_EQ(log.Count("[StackController] GenerateBlock : no block pictures are set", Engine::LogLevel::Error), 1u);
}

TEST(StackControllerSetUpTest, AFloorTileWithoutItsMoverIsRefusedAtSetUp) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Engine::Runtime runtime;
    // The capture receives the error even though the output to stderr is switched off for it.
    Engine::LogCapture log;
    runtime.GetScene().Load([](Engine::Scene& scene) {
        auto sprite = Engine::Sprite::FromTexture(Engine::Texture::Solid(2, 2, 0xffffffff), {2.2f, 0.7f});
        auto& moving = scene.CreateObject("Tile0");
        auto& withMover = moving.AddComponent<Engine::SpriteRenderer>(sprite);
        moving.AddComponent<Game::Ui::GameMovingObject>();
        auto& bare = scene.CreateObject("Tile1");
        auto& withoutMover = bare.AddComponent<Engine::SpriteRenderer>(sprite);
        auto& stack = scene.CreateObject("Stack").AddComponent<Game::StackController>();
        // The tiles are set inside the load, so OnCreate finds them when it checks. Tile 0 has its
        // mover, so the error must name index 1, counted from zero.
        stack.SetFloors({&withMover, &withoutMover});
    });
    EXPECT_TRUE(log.Contains("[StackController] OnCreate : the floor tile 1 has no GameMovingObject", Engine::LogLevel::Error));
}

TEST_F(StackControllerTest, OnlyTheNewestBlocksTakePartInThePhysicsAndAResetClearsTheRest) {
    constexpr size_t Kept = Game::StackController::SimulatedBlocks;
    auto* world = Engine::PhysicsWorld::Current();
    ASSERT_NE(world, nullptr);
    // The scene has bodies of its own, so the checks below count from this number rather than from
    // zero.
    const size_t before = world->BodyCount();
    std::vector<Engine::Vec3> stackedAt;
    stack.StartStack();
    // Four blocks more than the limit, so that the player's stacking alone already pushes old
    // blocks out of the simulation.
    for (size_t i = 0; i < Kept + 4; ++i) {
        Game::Block& block = Next();
        StackAt(block, 0);
        stackedAt.push_back(block.Object().Position());
    }
    // Stacked by the player and put straight on the top alike.
    for (int i = 0; i < 20; ++i) stackedAt.push_back(stack.PlaceOnTop(0).Object().Position());
    stack.StopStack();
    // A second of physics gives a block that lost its support the time to fall before the
    // positions are compared.
    run.Seconds(1);
    const auto& blocks = stack.StackBlocks();
    ASSERT_EQ(blocks.size(), Kept + 24);
    for (size_t i = 0; i < blocks.size(); ++i) {
        auto* body = blocks[i]->GetComponent<Engine::Rigidbody>();
        // Written as a sum because the sizes are unsigned and a subtraction could wrap for a short
        // stack. With Kept + 24 blocks, indices 0 to 23 are out and 24 is the oldest still
        // simulated.
        bool newest = i + Kept >= blocks.size();
        EXPECT_EQ(body->Simulated(), newest) << "block " << i;
        // A block left out gives up its native body altogether, which is what keeps the world's
        // body count fixed however tall the tower grows.
        EXPECT_EQ(body->Native() != nullptr, newest) << "block " << i;
    }
    EXPECT_EQ(world->BodyCount(), before + Kept);
    // The blocks left out still stand where they were stacked.
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i]->Object().Position(), stackedAt[i]) << "block " << i;
    stack.ResetController();
    run.Step();
    // The bodies have to go with their blocks, or each new game would add to the world's count.
    EXPECT_EQ(world->BodyCount(), before);
    EXPECT_TRUE(f.Runtime().GetScene().FindComponents<Game::Block>().empty());
}
