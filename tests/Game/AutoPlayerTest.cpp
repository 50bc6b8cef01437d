// The built-in player on the real gameplay (Box2D, a fixed seed): it starts the
// run, climbs without breaking while the blocks speed up, waits out the new
// floors of the save points, and rests while the game is paused.
#include "Game/GameplayFixture.h"

#include "Content/Autoplay/AutoPlayer.h"
#include "Content/Gameplay/DirectRun.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Game/Block.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"
#include "Game/StoryData.h"

#include <gtest/gtest.h>

using namespace Vostrel::Skyrung;

namespace {

struct Climb {
    explicit Climb(uint64_t seed) : f(seed), run(Content::Gameplay::DirectRun::Attach(f.Runtime().GetScene(), f.Objects())) {}
    // Plays until `floors` are stacked in one run, a break, or `seconds` of game time.
    void Play(int floors, float seconds) {
        int frames = 0;
        while (run.StacksThisRun() < floors && run.RunsStarted() <= 1 && !f.Objects().person->Broken() &&
               frames < static_cast<int>(seconds * 60)) {
            player.BeforeFrame(f.Runtime());
            f.Frames(1);
            ++frames;
        }
    }
    Testing::GameplayFixture f;
    Content::Gameplay::DirectRun& run;
    Game::PersonController* person = f.Objects().person;
    Content::Autoplay::AutoPlayer player{[p = person](Engine::Runtime&) { p->TryJump(); }};
};

} // namespace

TEST(AutoPlayerTest, ClimbsThreeHundredFloorsWithNewFloorsAtTheSavePoints) {
    Climb climb(3);
    auto* stack = climb.f.Objects().stack;
    int holds = 0;
    // The new floor of every save point, as the story logic builds it.
    stack->OnStackUp.Add([&](Game::Block* block, bool) {
        if (Game::StoryData::IsSavePoint(climb.run.StacksThisRun() + 1)) {
            stack->SetFloorAroundBlock(*block);
            ++holds;
        }
    }).Release();
    climb.Play(300, 900);
    EXPECT_EQ(climb.run.RunsStarted(), 1);
    EXPECT_EQ(climb.run.StacksThisRun(), 300);
    EXPECT_FALSE(climb.person->Broken());
    EXPECT_EQ(holds, 16);   // 10, 21, 33, ... 280
    EXPECT_NEAR(stack->SpeedMultiplier(), 4.0f, 0.01f);
}

TEST(AutoPlayerTest, KeepsUpAtTheSpeedOfTheThousandthFloor) {
    Climb climb(5);
    climb.Play(1050, 1500);
    EXPECT_EQ(climb.run.StacksThisRun(), 1050);
    EXPECT_FALSE(climb.person->Broken());
    EXPECT_GT(climb.f.Objects().stack->SpeedMultiplier(), 11.4f);
}

TEST(AutoPlayerTest, TapsNothingWhileTheGameIsPaused) {
    Climb climb(9);
    climb.Play(3, 30);
    uint64_t taps = climb.player.Taps();
    Engine::Time::SetTimeScale(0);
    for (int i = 0; i < 300; ++i) {
        climb.player.BeforeFrame(climb.f.Runtime());
        climb.f.Frames(1);
    }
    EXPECT_EQ(climb.player.Taps(), taps);
    Engine::Time::SetTimeScale(1);
    climb.Play(6, 30);
    EXPECT_EQ(climb.run.StacksThisRun(), 6);
}

TEST(AutoPlayerTest, WithARunLengthItClimbsThatFarAndLetsTheNextBlockBreakTheCharacter) {
    Climb climb(4);
    climb.player.SetRunLength(7);
    climb.Play(100, 60);
    EXPECT_TRUE(climb.person->Broken());
    EXPECT_EQ(climb.run.StacksThisRun(), 7);
    EXPECT_EQ(climb.player.RunLength(), 7);
}

TEST(AutoPlayerTest, RunLengthsAreDrawnPerRunAndCheckedWhenSet) {
    Content::Autoplay::AutoPlayer player;
    EXPECT_THROW(player.SetRunLengths(-1, 5, 1), std::invalid_argument);
    EXPECT_THROW(player.SetRunLengths(9, 5, 1), std::invalid_argument);
    Climb climb(6);
    climb.player.SetRunLengths(3, 6, 42);
    climb.Play(100, 60);
    EXPECT_TRUE(climb.person->Broken());
    EXPECT_GE(climb.player.RunLength(), 3);
    EXPECT_LE(climb.player.RunLength(), 6);
    EXPECT_EQ(climb.run.StacksThisRun(), climb.player.RunLength());
}
