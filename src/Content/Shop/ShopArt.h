#pragma once
// The shop's pictures (assets/Shop) and the character skeleton drawn at the
// shop's size, so that the characters on their stages are sharp.
#include <memory>

namespace Engine {
class Sprite;
class SkeletonData;
} // namespace Engine

namespace Vostrel::Skyrung::Content::Shop {

struct ShopArt {
    using SpritePtr = std::shared_ptr<Engine::Sprite>;

    // Skeleton units per canvas unit of a character on its stage.
    static constexpr float CharacterScale = 2.4f;

    SpritePtr backdrop, stage, spotlight, arrowLeft, arrowRight, back, coin, moneyPanel, buyButton, chooseButton, chosenMarker;
    std::shared_ptr<Engine::SkeletonData> character;

    // Everything from the asset folder.
    static ShopArt Load();
};

} // namespace Vostrel::Skyrung::Content::Shop
