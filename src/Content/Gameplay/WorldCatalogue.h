#pragma once
// The designer's values of the six worlds, bottom to top: which block
// pictures they wear and how their precise-stack effect looks.
#include "Engine/Effects/ParticleSystem.h"
#include "Game/Skin.h"

#include <array>
#include <string>
#include <vector>

namespace Vostrel::Skyrung::Content::Gameplay {

struct WorldValues {
    Game::Skin skin;
    std::string folder;                      // under assets/Blocks
    std::array<std::string, 3> blockPictures;
    std::string sparkPicture;
    Engine::ParticleSettings effect;         // without its sprite, which comes with the art
};

class WorldCatalogue {
public:
    WorldCatalogue() = delete;
    // The worlds in climbing order, Hell first and Sky last.
    static const std::vector<WorldValues>& Worlds();
};

} // namespace Vostrel::Skyrung::Content::Gameplay
