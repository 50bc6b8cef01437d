#pragma once
// The designer's values of the six worlds, bottom to top: their background
// pictures and how often those repeat up the climb, which block pictures they
// wear and how their precise-stack effect looks.
#include "Engine/Effects/ParticleSystem.h"
#include "Game/Skin.h"

#include <array>
#include <string>
#include <vector>

namespace Vostrel::Skyrung::Content::Gameplay {

struct WorldValues {
    Game::Skin skin;
    std::string folder;                      // under assets/Blocks and assets/Backgrounds
    std::array<std::string, 3> blockPictures;
    std::string sparkPicture;
    Engine::ParticleSettings effect;         // without its sprite, which comes with the art
    // Near backs bottom to top, repeated storyCycles times; the picture that
    // leads in from the world below (empty for none); the far backs.
    std::vector<std::string> normalBacks;
    std::string transition;
    std::vector<std::string> parallaxBacks;
    int storyCycles = 1;
};

class WorldCatalogue {
public:
    WorldCatalogue() = delete;
    // The worlds in climbing order, Hell first and Sky last.
    static const std::vector<WorldValues>& Worlds();
};

} // namespace Vostrel::Skyrung::Content::Gameplay
