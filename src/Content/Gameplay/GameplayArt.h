#pragma once
// The pictures and the character skeleton the gameplay scene is dressed in:
// three block pictures, a particle picture and the background pictures per
// world (in climbing order), the floor tile, the tap hint and the character.
// A world may go without background pictures where nothing draws or lays
// out its backgrounds.
#include <array>
#include <memory>
#include <vector>

namespace Engine {
class Sprite;
class SkeletonData;
} // namespace Engine

namespace Vostrel::Skyrung::Content::Gameplay {

struct GameplayArt {
    static constexpr size_t WorldCount = 6;
    using SpritePtr = std::shared_ptr<Engine::Sprite>;

    std::array<std::vector<SpritePtr>, WorldCount> blocks;
    std::array<SpritePtr, WorldCount> sparks;
    struct Backgrounds {
        std::vector<SpritePtr> normal;
        SpritePtr transition;   // nullptr for none
        std::vector<SpritePtr> parallax;
    };
    std::array<Backgrounds, WorldCount> backgrounds;
    SpritePtr floorTile;
    SpritePtr tapHint;
    std::shared_ptr<Engine::SkeletonData> character;
};

} // namespace Vostrel::Skyrung::Content::Gameplay
