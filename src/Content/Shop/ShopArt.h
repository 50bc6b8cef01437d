#pragma once
// The shop's pictures: its own showroom (assets/Shop: backdrop, spotlight,
// stage, the arrow, back and check icons), the menus' buttons, coin and
// counter pill (assets/Menus), and the character skeleton drawn at the shop's
// size, so that the characters on their stages are sharp.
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

    SpritePtr backdrop, spotlight, stage;
    SpritePtr roundButton, roundButtonPressed, pillButton, pillButtonPressed;
    SpritePtr iconBack, iconLeft, iconRight, iconCheck, coin, buttonCoin, counterPill;
    std::shared_ptr<Engine::SkeletonData> character;

    // Everything from the asset folder.
    static ShopArt Load();
};

} // namespace Vostrel::Skyrung::Content::Shop
