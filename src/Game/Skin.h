#pragma once
// The six worlds of the climb, bottom to top.
#include <cstdint>

namespace Vostrel::Skyrung::Game {

enum class Skin : int32_t {
    Hell = 0,
    Mine = 1,
    Canalization = 2,
    Forest = 3,
    House = 4,
    Sky = 5,
};

} // namespace Vostrel::Skyrung::Game
