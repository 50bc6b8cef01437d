#pragma once
// Gameplay constants shared by the stack, the character, the camera, the story
// logic and the menus: the playfield's size in world units, the block's size,
// the leaderboard identifiers and the store addresses.
#include "Engine/Render/Camera.h"

#include <string_view>

namespace Vostrel::Skyrung::Game {

class Params {
public:
    Params() = delete;

    static constexpr std::string_view RunLeaderboardId = "run";
    static constexpr std::string_view StoryLeaderboardId = "story";

    // The visible playfield; half the width (4.8) is the sideways step of the
    // floor tiles, half the height (6.4) the distance from the camera's height
    // to the top and bottom edges of the view.
    static constexpr float ScreenWidth = Engine::Camera::ViewWidth;
    static constexpr float ScreenHeight = Engine::Camera::ViewHeight;

    // One block, and so one floor: a story height of n floors lies at n x 0.7.
    static constexpr float BlockHeight = 0.7f;
    static constexpr float BlockWidth = 2.2f;

    static constexpr std::string_view GooglePlayUrl =
        "https://play.google.com/store/apps/details?id=com.vostrel.skyrung";
    static constexpr std::string_view AppStoreUrl = "https://apps.apple.com/app/skyrung/id6450012345";
};

} // namespace Vostrel::Skyrung::Game
