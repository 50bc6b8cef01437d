// One block's flight over real Box2D: its timing and curve, arriving silently,
// stopping once, pausing, and its edges.
#include "Game/GameplayFixture.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/Block.h"
#include "Game/PersonController.h"
#include "Library/Utils/MathA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Vostrel::Skyrung;
using Vostrel::Mossgard::Library::Utils::MathA;

namespace {

class BlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The character stands aside, so that nothing stops the blocks.
        f.Objects().person->Object().SetActive(false);
    }
    Game::Block& NewBlock(Engine::Vec2 start, Engine::Vec2 dest, float speed) {
        auto& o = f.Runtime().GetScene().Instantiate(*f.Objects().blockSample);
        auto* block = o.GetComponent<Game::Block>();
        block->OnStop.Add([this](Game::Block* b, bool stackUp) { stops.push_back({b, stackUp}); }).Release();
        sprite = Testing::GameplayFixture::PlainArt().blocks[2][1];
        block->Setup(sprite, start, dest, speed);
        return *block;
    }

    Testing::GameplayFixture f;
    std::shared_ptr<Engine::Sprite> sprite;
    std::vector<std::pair<Game::Block*, bool>> stops;
};

} // namespace

TEST_F(BlockTest, SetupPlacesItOneBlockAboveItsStartAndShowsThePicture) {
    auto& block = NewBlock({-5.8f, 1}, {0.6f, 1}, 0.5f);
    EXPECT_EQ(block.Object().Position().XY(), Engine::Vec2(-5.8f, 1.7f));
    EXPECT_EQ(block.Renderer()->GetSprite(), sprite);
    EXPECT_EQ(block.GetComponent<Engine::Rigidbody>()->Constraints(), Engine::Freeze::Rotation);
    EXPECT_FALSE(block.Active());
    f.Frames(30);
    EXPECT_EQ(block.Object().Position().XY(), Engine::Vec2(-5.8f, 1.7f));   // prepared, not moving
}

TEST_F(BlockTest, ItFliesAlongTheEasedCurveAndArrivesSilently) {
    auto& block = NewBlock({-5.8f, 1}, {0.6f, 1}, 0.5f);
    block.Move();
    EXPECT_TRUE(block.Active());
    f.Frames(60);   // 1 s: progress 0.5, curve parameter 0.75
    EXPECT_NEAR(block.Progress(), 0.5f, 1e-5f);
    // The body shows the move of the frame before (or the one before that when
    // a frame had no physics step): at most two frames of motion short of the point.
    f.Frames(1);
    Engine::Vec2 expected = MathA::Bezier({-5.8f, 1.7f}, {-5.8f, 1}, {0.6f, 1}, 0.75f);
    Engine::Vec3 at = block.Object().Position();
    EXPECT_NEAR(at.x, expected.x, 0.17f);
    EXPECT_LE(at.x, expected.x);
    // And it lies on the curve: x = -5.8 + 6.4 u^2, y = 1 + 0.7 (1 - u)^2.
    float u = std::sqrt((at.x + 5.8f) / 6.4f);
    EXPECT_NEAR(at.y, 1 + 0.7f * (1 - u) * (1 - u), 1e-4f);
    f.Frames(60);   // 2 s in all
    EXPECT_FALSE(block.Active());
    EXPECT_EQ(block.Progress(), 1);
    f.Frames(2);
    EXPECT_NEAR(block.Object().Position().x, 0.6f, 1e-4f);
    EXPECT_NEAR(block.Object().Position().y, 1.0f, 1e-4f);
    EXPECT_TRUE(stops.empty());
    EXPECT_FALSE(block.StopApplied());
    // A landing later still stacks it.
    block.Stop(true);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_TRUE(stops[0].second);
}

TEST_F(BlockTest, FlightsLastTheInverseOfTheSpeed) {
    for (float speed : {0.5f, 0.6f, 1.2f}) {
        auto& block = NewBlock({5.8f, 0}, {-0.6f, 0}, speed);
        block.Move();
        int frames = 0;
        while (block.Active() && frames < 400) {
            f.Frames(1);
            ++frames;
        }
        EXPECT_NEAR(frames / 60.0f, 1 / speed, 1.5f / 60) << speed;
    }
}

TEST_F(BlockTest, StopReportsOnceAndABrokenBlockNeverStacks) {
    auto& block = NewBlock({-5.8f, 0}, {0.6f, 0}, 0.5f);
    block.Move();
    f.Frames(20);
    block.Stop(false);
    block.Stop(true);
    block.Stop(false);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].first, &block);
    EXPECT_FALSE(stops[0].second);
    EXPECT_FALSE(block.Active());
    EXPECT_TRUE(block.GetComponent<Engine::Rigidbody>()->IsSleeping());
    float x = block.Object().Position().x;
    f.Frames(30);
    EXPECT_NEAR(block.Object().Position().x, x, 0.3f);   // at most the one pending step
    float settled = block.Object().Position().x;
    f.Frames(30);
    EXPECT_EQ(block.Object().Position().x, settled);
}

TEST_F(BlockTest, PausedOrAtTimeScaleZeroItHoldsItsProgress) {
    auto& block = NewBlock({-5.8f, 0}, {0.6f, 0}, 0.5f);
    block.Move();
    f.Frames(20);
    float progress = block.Progress();
    block.SetPaused(true);
    f.Frames(30);
    EXPECT_EQ(block.Progress(), progress);
    block.SetPaused(false);
    Engine::Time::SetTimeScale(0);
    f.Frames(30);
    EXPECT_EQ(block.Progress(), progress);
    Engine::Time::SetTimeScale(1);
    f.Frames(1);
    EXPECT_NEAR(block.Progress(), progress + 0.5f / 60, 1e-5f);
}

TEST_F(BlockTest, EdgesComeFromTheColliderAndTheWorldPosition) {
    auto& block = NewBlock({1, 2}, {1, 2}, 0.5f);
    EXPECT_FLOAT_EQ(block.TopOffset(), 0.35f);
    EXPECT_FLOAT_EQ(block.BotOffset(), -0.35f);
    EXPECT_FLOAT_EQ(block.RightOffset(), 1.1f);
    EXPECT_FLOAT_EQ(block.LeftOffset(), -1.1f);
    EXPECT_FLOAT_EQ(block.Top() - block.Bot(), 0.7f);
    EXPECT_FLOAT_EQ(block.Right() - block.Left(), 2.2f);
    EXPECT_FLOAT_EQ(block.Top(), 2.7f + 0.35f);
    EXPECT_FLOAT_EQ(block.Left(), 1 - 1.1f);
    // An off-centre collider moves the edges, the object's scale does not.
    auto* box = block.GetComponent<Engine::BoxCollider>();
    box->SetOffset({0.2f, -0.1f});
    block.Object().SetLocalScale({2, 2, 1});
    EXPECT_FLOAT_EQ(block.TopOffset(), 0.25f);
    EXPECT_FLOAT_EQ(block.RightOffset(), 1.3f);
    // The designer's block object answers its offsets without being in the scene.
    EXPECT_FLOAT_EQ(f.Objects().blockSample->GetComponent<Game::Block>()->TopOffset(), 0.35f);
}
