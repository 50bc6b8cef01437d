#pragma once
// The game's one scene, built in code: the container object with its services,
// the playfield, and the menus and the application's flow over it.
#include <filesystem>

namespace Engine { class Scene; }

namespace Vostrel::Skyrung::Content {

class GameScene {
public:
    static constexpr const char* AdsSettingsAsset = "Ads/Ads.json";
    // The game with its save database in `dataFolder` (the launcher gives its
    // data folder); Build leaves it to the running runtime's data folder.
    static void BuildIn(Engine::Scene& scene, const std::filesystem::path& dataFolder);
    static void Build(Engine::Scene& scene);
};

} // namespace Vostrel::Skyrung::Content
