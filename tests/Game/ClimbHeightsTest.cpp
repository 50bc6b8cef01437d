// The climb far up: from a story height of 100 and of 50,000 up to a million
// floors, the same seeded run (the built-in player stacks three floors, then
// lets the next block hit the character) plays out alike over the real Box2D
// and the story rules: the blocks stack in the same frames with the character
// standing on them at the same height, and the break comes in the same frame.
// Also the scene's origin moving up a step at a reset, and the backgrounds laid
// out a million floors up.
#include "Game/RulesFixture.h"

#include "Game/Pictures.h"

#include "Content/Autoplay/AutoPlayer.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Physics/Rigidbody.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/GameStats.h"
#include "Game/Params.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"
#include "Game/StoryNormalBackground.h"
#include "Game/StoryParallaxBackground.h"
#include "Game/StorySkinsSpritesList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Vostrel::Skyrung;

namespace {

constexpr int RunFloors = 3;

struct ClimbRecord {
    std::vector<int> stackFrames;        // the frame of each stack-up
    std::vector<float> standing;         // the character's feet above the floor's top, at rest after each
    std::vector<float> cameraAboveFloor; // where the camera went after each, above the floor's top
    int breakFrame = -1;
    std::vector<std::pair<int64_t, int64_t>> results;
    int64_t lastProgress = 0;
    int64_t storyAfter = 0;
};

ClimbRecord ClimbFrom(int64_t storyHeight) {
    Testing::RulesFixture f;
    Game::GameStats::SetStoryStacks(storyHeight);
    f.Controller().ResetGame();
    f.Controller().StartNewGame();
    auto& o = f.Objects();
    Content::Autoplay::AutoPlayer player{[p = o.person](Engine::Runtime&) { p->TryJump(); }};
    player.SetRunLength(RunFloors);
    const float floorTop = o.person->Bot();
    ClimbRecord record;
    int64_t progress = f.Logic().GetProgress();
    bool waitingForRest = false;
    for (int frame = 0; frame < 60 * 30 && record.breakFrame < 0; ++frame) {
        player.BeforeFrame(f.Runtime());
        f.Frames(1);
        if (f.Logic().GetProgress() != progress) {
            progress = f.Logic().GetProgress();
            record.stackFrames.push_back(frame);
            waitingForRest = true;
        }
        // Once landed and still, the character's feet and the camera's destination.
        if (waitingForRest && !o.camera->Moving() &&
            std::fabs(o.person->Body()->Velocity().y) < Game::PersonController::StillVelocity) {
            record.standing.push_back(o.person->Bot() - floorTop);
            record.cameraAboveFloor.push_back(o.camera->CurrY() - floorTop);
            waitingForRest = false;
        }
        if (!f.Results().empty()) record.breakFrame = frame;
    }
    record.results = f.Results();
    record.lastProgress = f.Logic().GetProgress();
    record.storyAfter = Game::GameStats::GetStoryStacks();
    return record;
}

const ClimbRecord& AtOneHundred() {
    static const ClimbRecord record = ClimbFrom(100);
    return record;
}

class ClimbHeightsTest : public ::testing::TestWithParam<int64_t> {};

} // namespace

TEST_P(ClimbHeightsTest, TheRunStacksAndBreaksAsAtOneHundred) {
    const int64_t h = GetParam();
    const ClimbRecord& reference = AtOneHundred();
    // The run at 100 itself: three floors, then one break.
    ASSERT_EQ(reference.stackFrames.size(), static_cast<size_t>(RunFloors));
    ASSERT_EQ(reference.results.size(), 1u);
    ASSERT_EQ(reference.results[0].second, 100 + RunFloors);
    ASSERT_EQ(reference.standing.size(), static_cast<size_t>(RunFloors));

    const ClimbRecord record = ClimbFrom(h);
    ASSERT_EQ(record.stackFrames.size(), static_cast<size_t>(RunFloors)) << "from " << h;
    for (size_t i = 0; i < record.stackFrames.size(); ++i)
        EXPECT_LE(std::abs(record.stackFrames[i] - reference.stackFrames[i]), 1) << "stack " << i << " from " << h;
    ASSERT_EQ(record.standing.size(), static_cast<size_t>(RunFloors)) << "from " << h;
    for (size_t i = 0; i < record.standing.size(); ++i) {
        EXPECT_NEAR(record.standing[i], reference.standing[i], 1e-3f) << "stack " << i << " from " << h;
        EXPECT_NEAR(record.cameraAboveFloor[i], reference.cameraAboveFloor[i], 1e-3f) << "stack " << i << " from " << h;
    }
    // One break, after the run's floors, with the same score; the story height is kept.
    ASSERT_EQ(record.results.size(), 1u) << "from " << h;
    EXPECT_LE(std::abs(record.breakFrame - reference.breakFrame), 1) << "from " << h;
    EXPECT_EQ(record.results[0].first, reference.results[0].first) << "from " << h;
    EXPECT_EQ(record.results[0].second, h + RunFloors);
    EXPECT_EQ(record.lastProgress, h + RunFloors);
    EXPECT_EQ(record.storyAfter, h);
}

INSTANTIATE_TEST_SUITE_P(StoryHeights, ClimbHeightsTest,
                         ::testing::Values<int64_t>(100, 1000, 50000, 100000, 200000, 500000, 1000000),
                         [](const ::testing::TestParamInfo<int64_t>& info) { return "From" + std::to_string(info.param); });

// A reset after a save point one step of the origin higher: the scene's origin
// moves up a step, the camera keeps its place on the climb, and the next run's
// tower, character and camera stand above the new origin as the first did.
TEST(ClimbOriginTest, AResetPastAStepMovesTheOriginAndTheCameraKeepsItsPlaceOnTheClimb) {
    Testing::RulesFixture f;
    auto& o = f.Objects();
    Game::GameStats::SetStoryStacks(1990);
    f.Controller().ResetGame();
    f.Controller().StartNewGame();
    EXPECT_DOUBLE_EQ(o.camera->Origin(), 1000 * static_cast<double>(Game::Params::BlockHeight));
    const float floorTop = o.person->Bot();
    EXPECT_FLOAT_EQ(o.camera->CurrY(), 990 * Game::Params::BlockHeight);
    for (int i = 0; i < 45; ++i) {   // up to 2035, a save point
        auto& block = f.MakeBlock({0, o.camera->CurrY()});
        f.Logic().OnStackUp(&block, false);
    }
    ASSERT_EQ(Game::GameStats::GetStoryStacks(), 2035);
    f.Controller().OnPersonBroken();
    const double climbY = o.camera->ClimbY();
    f.Controller().ResetGame();
    EXPECT_DOUBLE_EQ(o.camera->Origin(), 2000 * static_cast<double>(Game::Params::BlockHeight));
    EXPECT_NEAR(o.camera->ClimbY(), climbY, 1e-3);
    f.Controller().StartNewGame();
    EXPECT_FLOAT_EQ(o.camera->CurrY(), 35 * Game::Params::BlockHeight);
    EXPECT_NEAR(o.person->Bot() - floorTop, (35.0f - 990.0f) * Game::Params::BlockHeight, 1e-3f);
    EXPECT_NEAR(o.camera->ClimbY(), 2035 * static_cast<double>(Game::Params::BlockHeight), 1e-3);
    EXPECT_EQ(f.Logic().GetProgress(), 2035);
}

// The near and far layers a million floors up, the scene's origin 700,000 below
// the camera: the near pictures join edge to edge over the whole view and the
// far strip is laid out as from the origin 0, a height of the climb's pictures
// further up (pictures of 12.8 and a transition of 6.4, as the game's).
TEST(ClimbOriginTest, TheBackgroundsFarUpJoinEdgeToEdgeAroundTheOrigin) {
    Engine::Runtime rt;
    Game::CameraController* camera = nullptr;
    Game::StoryNormalBackground* near = nullptr;
    Game::StoryParallaxBackground* far = nullptr;
    rt.GetScene().Load([&](Engine::Scene& s) {
        camera = &s.CreateObject("Camera").AddComponent<Game::CameraController>();
        auto& nearObject = s.CreateObject("Near");
        auto& farObject = s.CreateObject("Far");
        for (int i = 0; i < 3; ++i) {
            s.CreateObject("n" + std::to_string(i), &nearObject).AddComponent<Engine::SpriteRenderer>();
            s.CreateObject("f" + std::to_string(i), &farObject).AddComponent<Engine::SpriteRenderer>();
        }
        near = &nearObject.AddComponent<Game::StoryNormalBackground>();
        near->SetCameraController(camera);
        far = &farObject.AddComponent<Game::StoryParallaxBackground>();
        far->SetCameraController(camera);
    });
    rt.Frame(1.0f / 60);
    auto world = [](Game::Skin skin, int backs, bool transition, int farBacks) {
        auto item = std::make_shared<Game::SkinItem>();
        item->SetSkin(skin);
        std::vector<std::shared_ptr<Engine::Sprite>> normal, parallax;
        for (int i = 0; i < backs; ++i) normal.push_back(Testing::Picture(12.8f));
        for (int i = 0; i < farBacks; ++i) parallax.push_back(Testing::Picture(12.8f));
        item->SetNormalBacks(normal);
        item->SetParallaxBacks(parallax);
        if (transition) item->SetNormalBackTransition(Testing::Picture(6.4f));
        return std::shared_ptr<const Game::SkinItem>(item);
    };
    std::vector<std::shared_ptr<const Game::SkinItem>> worlds{world(Game::Skin::Hell, 3, false, 0),
                                                             world(Game::Skin::Sky, 5, true, 3)};
    auto column = std::make_shared<Game::StorySkinsSpritesList>(worlds);
    near->Setup(worlds, column);
    far->Setup(worlds, column);
    const double origin = 1000000 * static_cast<double>(Game::Params::BlockHeight);
    camera->SetOrigin(origin);
    int checked = 0;
    for (float cameraY = 0; cameraY < 200; cameraY += 0.35f, ++checked) {
        camera->MoveCamera(cameraY, 0);
        const float v = cameraY - 6.4f;
        const auto& n = near->SpriteRenderers();
        auto bounds = [](Engine::SpriteRenderer* r) { return r->WorldBounds(); };
        ASSERT_LE(bounds(n[0]).Bottom(), v + 1e-3f) << cameraY;
        for (int i = 1; i < 3; ++i) ASSERT_NEAR(bounds(n[i]).Bottom(), bounds(n[i - 1]).Top(), 1e-3f) << cameraY;
        ASSERT_GE(bounds(n[2]).Top(), v + 12.8f - 1e-3f) << cameraY;
        // The far pictures that are on lie edge to edge and cover the view from its bottom.
        std::vector<Engine::Rect> on;
        for (auto* r : far->SpriteRenderers())
            if (r->Object().ActiveSelf()) on.push_back(bounds(r));
        ASSERT_FALSE(on.empty()) << cameraY;
        for (size_t i = 1; i < on.size(); ++i) ASSERT_NEAR(on[i].Bottom(), on[i - 1].Top(), 1e-3f) << cameraY;
        ASSERT_LE(on.front().Bottom(), v + 1e-3f) << cameraY;
    }
    EXPECT_GT(checked, 500);
}
