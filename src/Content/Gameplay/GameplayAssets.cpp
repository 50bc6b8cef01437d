/*
 * Turns the world catalogue into the sprites and the skeleton the gameplay scene draws. Load walks
 * the worlds twice: the first pass collects names and sizes for the prefetch, the second loads the
 * pictures into the art slots with the world's own index. Both passes build their names through
 * WorldPicture and BackgroundPicture and use equal sizes, so a change to a name or a size in one
 * pass belongs in the other too.
 */
#include "Content/Gameplay/GameplayAssets.h"

#include "Content/Gameplay/GameplayLayout.h"
#include "Content/Gameplay/WorldCatalogue.h"
#include "Engine/Animation/SkeletonData.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Render/Camera.h"

namespace Vostrel::Skyrung::Content::Gameplay {

namespace {
// Particles are drawn at their own size by the particle system; the picture's size only sets its detail.
constexpr Engine::Vec2 SparkSize{0.5f, 0.5f};
// Backgrounds span the view's width; their height follows the picture (600 px = 9.6 units).
constexpr float BackgroundWidth = Engine::Camera::ViewWidth;

// The height keeps the picture's proportions: one of 900 by 600 px spans the view's width and is
// two thirds of that high.
std::shared_ptr<Engine::Sprite> LoadBackground(const std::string& name) {
    auto size = Engine::Assets::PictureSize(name);
    return Engine::Assets::LoadSprite(name, {BackgroundWidth, BackgroundWidth * size.y / size.x});
}
} // namespace

std::string GameplayAssets::BackgroundPicture(const std::string& folder, const std::string& picture) {
    return "Backgrounds/" + folder + "/" + picture;
}

std::string GameplayAssets::WorldPicture(const std::string& folder, const std::string& picture) {
    return "Blocks/" + folder + "/" + picture;
}

GameplayArt GameplayAssets::Load() {
    GameplayArt art;
    const auto& worlds = WorldCatalogue::Worlds();
    // The pictures the cache does not keep are drawn on worker threads, the
    // first world's (the first screen) first, while the rest is set up here.
    std::vector<Engine::PictureRequest> ahead;
    // Stops at the shorter of the catalogue and the art arrays; slots past the catalogue's end
    // stay empty.
    for (size_t i = 0; i < worlds.size() && i < GameplayArt::WorldCount; ++i) {
        auto background = [&](const std::string& picture) {
            const std::string name = BackgroundPicture(worlds[i].folder, picture);
            try {
                // Reading the size can throw, and a picture that fails here is only left out of
                // the prefetch; the other requests still go ahead.
                auto size = Engine::Assets::PictureSize(name);
                ahead.push_back({name, Engine::Vec2{BackgroundWidth, BackgroundWidth * size.y / size.x}});
            } catch (const Engine::AssetError&) {
                // Loading it below reports it.
            }
        };
        for (const auto& picture : worlds[i].normalBacks) background(picture);
        if (!worlds[i].transition.empty()) background(worlds[i].transition);
        for (const auto& picture : worlds[i].parallaxBacks) background(picture);
        for (const auto& picture : worlds[i].blockPictures)
            ahead.push_back({WorldPicture(worlds[i].folder, picture), GameplayLayout::BlockSize});
        ahead.push_back({WorldPicture(worlds[i].folder, worlds[i].sparkPicture), SparkSize});
        // The floor tile and the tap hint belong to no world, so they are requested once, right
        // after the first world's pictures and before the later worlds'.
        if (i == 0) {
            ahead.push_back({FloorTile, GameplayLayout::BlockSize});
            ahead.push_back({TapHint, GameplayLayout::TapHintSize});
        }
    }
    Engine::Assets::Prefetch(ahead);
    for (size_t i = 0; i < worlds.size() && i < GameplayArt::WorldCount; ++i) {
        for (const auto& picture : worlds[i].blockPictures)
            art.blocks[i].push_back(
                Engine::Assets::LoadSprite(WorldPicture(worlds[i].folder, picture), GameplayLayout::BlockSize));
        art.sparks[i] = Engine::Assets::LoadSprite(WorldPicture(worlds[i].folder, worlds[i].sparkPicture), SparkSize);
        auto& backs = art.backgrounds[i];
        for (const auto& picture : worlds[i].normalBacks)
            backs.normal.push_back(LoadBackground(BackgroundPicture(worlds[i].folder, picture)));
        // An empty name means the world has no transition picture, and the pointer stays null.
        if (!worlds[i].transition.empty())
            backs.transition = LoadBackground(BackgroundPicture(worlds[i].folder, worlds[i].transition));
        for (const auto& picture : worlds[i].parallaxBacks)
            backs.parallax.push_back(LoadBackground(BackgroundPicture(worlds[i].folder, picture)));
    }
    art.floorTile = Engine::Assets::LoadSprite(FloorTile, GameplayLayout::BlockSize);
    art.tapHint = Engine::Assets::LoadSprite(TapHint, GameplayLayout::TapHintSize);
    // The callback puts the character folder before each picture name the skeleton asks for and,
    // unlike the loads above, passes no size.
    art.character = Engine::SkeletonData::Load(
        Engine::Assets::Resolve(CharacterSkeleton),
        [](const std::string& picture) { return Engine::Assets::LoadSprite(CharacterPictures + picture); });
    return art;
}

} // namespace Vostrel::Skyrung::Content::Gameplay
