#pragma once
// Which asset goes where in the gameplay scene: the block and background
// pictures of each world, the particle pictures, the floor tile, the tap hint and the
// character skeleton, all loaded through the engine's asset catalogue.
#include "Content/Gameplay/GameplayArt.h"

#include <string>

namespace Vostrel::Skyrung::Content::Gameplay {

class GameplayAssets {
public:
    GameplayAssets() = delete;

    static constexpr const char* FloorTile = "Floor/floor_tile.svg";
    static constexpr const char* TapHint = "Hints/tap_hint.svg";
    static constexpr const char* CharacterSkeleton = "Characters/person.json";
    static constexpr const char* CharacterPictures = "Characters/";

    // Asset name of a world's block or particle picture.
    static std::string WorldPicture(const std::string& folder, const std::string& picture);
    // Asset name of a world's background picture.
    static std::string BackgroundPicture(const std::string& folder, const std::string& picture);

    // Loads the art from the asset catalogue (its root is set to the build's
    // asset folder when none is set yet); throws Engine::AssetError or
    // Engine::SkeletonError naming the file that is missing or broken.
    static GameplayArt Load();
};

} // namespace Vostrel::Skyrung::Content::Gameplay
