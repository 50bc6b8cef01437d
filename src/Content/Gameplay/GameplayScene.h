#pragma once
// The gameplay part of the scene, built in code: the camera, the floor of five
// tiles, the block object every block is copied from, the character with its
// body, trigger, skeletons and tap hint, the touch area over the view, and the
// catalogue of the six worlds with their block pictures and effects.
#include "Content/Gameplay/GameplayObjects.h"


namespace Engine { class Scene; }

namespace Vostrel::Skyrung::Content::Gameplay {

struct GameplayArt;

class GameplayScene {
public:
    // The gameplay objects dressed in `art`, not yet running.
    static GameplayObjects Build(Engine::Scene& scene, const GameplayArt& art);
    // The gameplay objects of a built scene (the same pointers Build returned).
    static GameplayObjects Find(const Engine::Scene& scene);
};

} // namespace Vostrel::Skyrung::Content::Gameplay
