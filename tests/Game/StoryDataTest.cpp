/*
 * Checks the climb's save heights: a gap that grows by one per point, then holds at 150 until the
 * list ends.
 */
#include "Game/StoryData.h"

#include <gtest/gtest.h>

using Vostrel::Skyrung::Game::StoryData;

TEST(StoryDataTest, TheTwoHundredFiftySavePoints) {
    const auto& p = StoryData::SaveStacksPoints();
    ASSERT_EQ(p.size(), 250u);
    const std::vector<int64_t> first{10, 21, 33, 46, 60, 75, 91, 108, 126, 145, 165, 186, 208};
    EXPECT_TRUE(std::equal(first.begin(), first.end(), p.begin()));
    EXPECT_EQ(p[140], 11280);          // the step reaches 150 at the 141st point
    EXPECT_EQ(p[141] - p[140], 150);
    // 109 more steps of 150 follow index 140: 11280 + 16350 = 27630.
    EXPECT_EQ(p.back(), 27630);
    EXPECT_TRUE(StoryData::IsSavePoint(33));
    EXPECT_FALSE(StoryData::IsSavePoint(34));
    // One further step of 150, past the end.
    EXPECT_FALSE(StoryData::IsSavePoint(27780));
    EXPECT_TRUE(StoryData::GeneratePoints(0).empty());
    EXPECT_EQ(StoryData::GeneratePoints(3), (std::vector<int64_t>{10, 21, 33}));
}
