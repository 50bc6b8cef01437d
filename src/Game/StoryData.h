#pragma once
// The save points of the story climb: the story heights (in floors) at which
// the climb is stored.
#include <cstdint>
#include <vector>

namespace Vostrel::Skyrung::Game {

class StoryData {
public:
    StoryData() = delete;
    // The 250 save points 10, 21, 33, 46, ... 27630, built at first use.
    static const std::vector<int64_t>& SaveStacksPoints();
    // count points: each step one larger than the last, from 10 up to at most 150.
    static std::vector<int64_t> GeneratePoints(int32_t count);
    // Whether `stacks` is one of the save points.
    static bool IsSavePoint(int64_t stacks);
};

} // namespace Vostrel::Skyrung::Game
