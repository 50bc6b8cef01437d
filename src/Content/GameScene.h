#pragma once
// The game's one scene, built in code: the container object with its services,
// the playfield, and the menus and the application's flow over it.
namespace Engine { class Scene; }

namespace Vostrel::Skyrung::Content {

class GameScene {
public:
    static constexpr const char* AdsSettingsAsset = "Ads/Ads.json";
    static void Build(Engine::Scene& scene);
};

} // namespace Vostrel::Skyrung::Content
