// The gameplay's sound effects through the container's sound player, at their
// volumes (the player doubles what is asked, up to 1): a block starting its
// flight, a jump, a landing and a crash.
#include "Game/GameplayFixture.h"
#include "Game/GameplayRun.h"

#include "Engine/Audio/SilentAudioOutput.h"
#include "Game/Block.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Vostrel::Skyrung;

namespace {

// The volume of the last voice of each clip started so far.
std::map<std::string, float> Heard(const Engine::SilentAudioOutput& audio) {
    std::map<std::string, float> heard;
    for (const auto& v : audio.Voices()) heard[v.clip] = v.volume;
    return heard;
}

} // namespace

TEST(GameplaySoundsTest, FlyingJumpLandingAndCrashPlayAtTheirVolumes) {
    Testing::GameplayFixture f(7, true);
    Testing::GameplayRun run(f);
    auto& o = f.Objects();
    auto& audio = *f.Audio();

    o.person->TryJump();
    EXPECT_FLOAT_EQ(Heard(audio).at("jump"), 0.1f);   // asked 0.05
    ASSERT_TRUE(run.StepUntil([&] { return run.BlockCount() == 1; }, 3));
    EXPECT_FLOAT_EQ(Heard(audio).at("flying"), 0.4f);   // asked 0.2
    Game::Block& first = *run.NewestBlock();
    ASSERT_TRUE(run.StepUntil([&] { return run.SecondsToArrival(first) <= 0.16f; }, 5));
    o.person->TryJump();
    ASSERT_TRUE(run.StepUntil([&] { return !run.stackUps.empty(); }, 3));
    EXPECT_FLOAT_EQ(Heard(audio).at("landing"), 1.0f);
    EXPECT_EQ(Heard(audio).count("crash"), 0u);

    // The next block, not jumped over, breaks the character.
    ASSERT_TRUE(run.StepUntil([&] { return run.broke > 0; }, 5));
    EXPECT_FLOAT_EQ(Heard(audio).at("crash"), 1.0f);
    EXPECT_EQ(audio.StartCount(), 6u);   // jump, flying, jump, landing, flying, crash
}
