// A landing that scores must leave the character standing on the block it
// landed on: taps swept frame by frame across the arrival of each of the first
// blocks of several seeds, real Box2D underneath. Every tap that stacks the
// block is followed until the next block appears; the block stacked on must
// not break the character meanwhile.
#include "Game/GameplayFixture.h"
#include "Game/GameplayRun.h"

#include "Game/Block.h"
#include "Game/PersonController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vostrel::Skyrung;
using Testing::GameplayFixture;
using Testing::GameplayRun;

namespace {

struct LandingCase {
    uint64_t seed;
    size_t block;   // 0: the first block
};

// Frames between "the block is this far off" and the tap, over the whole arrival.
constexpr float SweepFrom = 0.45f;
constexpr int SweepFrames = 30;

class LandingSweepTest : public ::testing::TestWithParam<LandingCase> {};

TEST_P(LandingSweepTest, EveryLandingThatScoresIsSafeFromItsBlock) {
    const LandingCase c = GetParam();
    int scored = 0, missed = 0;
    for (int delay = 0; delay < SweepFrames; ++delay) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + ", block " + std::to_string(c.block) + ", tap " +
                     std::to_string(delay) + " frames after the block was " + std::to_string(SweepFrom) + " s off");
        GameplayFixture f(c.seed);
        GameplayRun run(f);
        auto* person = f.Objects().person;
        person->TryJump();   // starts the blocks
        // The blocks before the swept one are stacked with a jump known to land.
        for (size_t b = 0; b <= c.block; ++b) {
            ASSERT_TRUE(run.StepUntil([&] { return run.BlockCount() == b + 1; }, 5));
            Game::Block& block = *run.NewestBlock();
            bool swept = b == c.block;
            ASSERT_TRUE(run.StepUntil([&] { return run.SecondsToArrival(block) <= (swept ? SweepFrom : 0.16f); }, 5));
            if (swept) run.Step(delay);
            person->TryJump();
            ASSERT_TRUE(run.StepUntil([&] { return run.stackUps.size() == b + 1 || run.broke; }, 3));
            if (!swept) {
                ASSERT_EQ(run.broke, 0) << "a jump known to land did not, block " << b;
            }
        }
        if (run.broke) {
            ++missed;
            continue;
        }
        ++scored;
        // Until the next block comes, only the block stacked on is near the character.
        size_t blocks = run.BlockCount();
        run.StepUntil([&] { return run.BlockCount() > blocks || run.broke; }, 4);
        EXPECT_EQ(run.broke, 0) << "the block it landed on broke the character";
        EXPECT_FALSE(person->Broken());
    }
    // The sweep covers both outcomes, so the edge of the landing window is crossed.
    EXPECT_GT(scored, 0);
    EXPECT_GT(missed, 0);
}

// The first block of seeds 1 to 12, the second and third of seeds 1 to 4.
std::vector<LandingCase> Cases() {
    std::vector<LandingCase> cases;
    for (uint64_t seed = 1; seed <= 12; ++seed) cases.push_back({seed, 0});
    for (uint64_t seed = 1; seed <= 4; ++seed) cases.insert(cases.end(), {{seed, 1}, {seed, 2}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FirstBlocks, LandingSweepTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             return "Seed" + std::to_string(info.param.seed) + "Block" + std::to_string(info.param.block);
                         });

} // namespace
