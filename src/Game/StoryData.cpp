/*
 * Builds the rising table of save heights once and looks heights up in it by binary search.
 */
#include "Game/StoryData.h"

#include <algorithm>

namespace Vostrel::Skyrung::Game {

const std::vector<int64_t>& StoryData::SaveStacksPoints() {
    static const std::vector<int64_t> points = GeneratePoints(250);
    return points;
}

std::vector<int64_t> StoryData::GeneratePoints(int32_t count) {
    std::vector<int64_t> points;
    if (count > 0) points.reserve(static_cast<size_t>(count));
    int64_t sum = 0;
    int64_t step = 10;
    for (int32_t i = 0; i < count; ++i) {
        // Added before the push, so the first point is 10, not 0.
        sum += step;
        points.push_back(sum);
        step = std::min<int64_t>(step + 1, 150);
    }
    return points;
}

bool StoryData::IsSavePoint(int64_t stacks) {
    const auto& points = SaveStacksPoints();
    // The search needs ascending points, which the positive steps guarantee.
    return std::binary_search(points.begin(), points.end(), stacks);
}

} // namespace Vostrel::Skyrung::Game
