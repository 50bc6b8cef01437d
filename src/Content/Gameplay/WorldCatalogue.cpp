/*
 * Holds the fixed table of worlds that the scene builder turns into skins, one row per world in
 * climbing order. Each row's effect is made by Burst, which sets what the effects share and leaves
 * colours, gravity, size, speeds and count to the row. The order of rows matters beyond the climb,
 * because art is matched to worlds by position.
 */
#include "Content/Gameplay/WorldCatalogue.h"

namespace Vostrel::Skyrung::Content::Gameplay {

namespace {

// A burst of `count` particles thrown upward in a wide fan that fade out.
Engine::ParticleSettings Burst(Engine::Color start, Engine::Color end, Engine::Vec2 gravity, float sizeStart,
                               float speedMin, float speedMax, int count) {
    Engine::ParticleSettings s;
    s.lifetime = 0.9f;
    s.speedMin = speedMin;
    s.speedMax = speedMax;
    s.directionDegrees = 90;
    s.spreadDegrees = 150;
    s.sizeStart = sizeStart;
    // Particles shrink to three tenths of their size: 0.3 becomes 0.09.
    s.sizeEnd = sizeStart * 0.3f;
    s.colorStart = start;
    // The fade comes from the caller's end colour, whose alpha has to be 0; nothing here forces
    // it.
    s.colorEnd = end;
    // With y up, a positive value such as Hell's 2.5 keeps lifting the particles, while Mine's -6
    // pulls them back down.
    s.gravity = gravity;
    s.burstCount = count;
    return s;
}

} // namespace

const std::vector<WorldValues>& WorldCatalogue::Worlds() {
    using Game::Skin;
    // Two pictures, doubled for the menu, just fill the four MenuBackRenderers.
    const std::vector<std::string> NormalBacks{"normal_0.svg", "normal_1.svg"};
    // One far back per cycle: the far strip is then half as tall as the
    // world's near backs and drifts at a little over half the camera's speed.
    const std::vector<std::string> FarBacks{"parallax_0.svg"};
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<WorldValues> worlds{
        {Skin::Hell, "Hell", {"block_1.svg", "block_2.svg", "block_3.svg"}, "spark.svg",
         Burst({1, 0.8f, 0.4f, 1}, {1, 0.3f, 0.05f, 0}, {0, 2.5f}, 0.28f, 1.5f, 3.0f, 26),
         NormalBacks, "", {}, 2},
        {Skin::Mine, "Mine", {"block_1.svg", "block_2.svg", "block_3.svg"}, "spark.svg",
         Burst({1, 0.95f, 0.5f, 1}, {1, 0.8f, 0.2f, 0}, {0, -6}, 0.3f, 2.0f, 3.5f, 22),
         NormalBacks, "transition.svg", {}, 3},
        {Skin::Canalization, "Canalization", {"block_1.svg", "block_2.svg", "block_3.svg"}, "spark.svg",
         Burst({0.85f, 1, 0.9f, 0.9f}, {0.7f, 0.95f, 1, 0}, {0, 1.5f}, 0.32f, 0.8f, 2.0f, 18),
         NormalBacks, "transition.svg", {}, 5},
        {Skin::Forest, "Forest", {"block_1.svg", "block_2.svg", "block_3.svg"}, "spark.svg",
         Burst({0.8f, 1, 0.6f, 1}, {0.5f, 0.85f, 0.3f, 0}, {0, -3}, 0.3f, 1.5f, 3.0f, 20),
         NormalBacks, "transition.svg", FarBacks, 8},
        {Skin::House, "House", {"block_1.svg", "block_2.svg", "block_3.svg"}, "spark.svg",
         Burst({1, 1, 0.6f, 1}, {1, 0.7f, 0.3f, 0}, {0, -5}, 0.3f, 2.0f, 3.5f, 24),
         NormalBacks, "transition.svg", FarBacks, 12},
        {Skin::Sky, "Sky", {"block_1.svg", "block_2.svg", "block_3.svg"}, "spark.svg",
         Burst({1, 1, 1, 1}, {0.7f, 0.9f, 1, 0}, {0, -1}, 0.3f, 1.2f, 2.6f, 24),
         NormalBacks, "transition.svg", FarBacks, 1},
    };
    return worlds;
}

} // namespace Vostrel::Skyrung::Content::Gameplay
