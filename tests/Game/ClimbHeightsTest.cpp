// The climb far up: from a story height of 100 and of 50,000 up to a million
// floors, the same seeded run (the built-in player stacks three floors, then
// lets the next block hit the character) plays out alike over the real Box2D
// and the story rules: the blocks stack in the same frames with the character
// standing on them at the same height, and the break comes in the same frame.
#include "Game/RulesFixture.h"

#include "Content/Autoplay/AutoPlayer.h"
#include "Engine/Physics/Rigidbody.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/GameStats.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

ClimbRecord Climb(int64_t storyHeight) {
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
    static const ClimbRecord record = Climb(100);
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

    const ClimbRecord record = Climb(h);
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
