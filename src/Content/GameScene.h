#pragma once
// The game's one scene, built in code: the container object with its services,
// and everything the designer places in the scene.
namespace Engine { class Scene; }

namespace Vostrel::Skyrung::Content {

class GameScene {
public:
    static void Build(Engine::Scene& scene);
};

} // namespace Vostrel::Skyrung::Content
