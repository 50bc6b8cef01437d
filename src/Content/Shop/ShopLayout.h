#pragma once
// Where the shop's parts sit on the 9.6 x 12.8 canvas, in canvas units (y up),
// its type sizes and colours, and the paging settings.
#include "Engine/Core/Math.h"

namespace Vostrel::Skyrung::Content::Shop {

struct ShopLayout {
    static constexpr Engine::Vec2 ScreenSize{9.6f, 12.8f};
    static constexpr Engine::Vec2 TitleBox{3.8f, 1.0f};
    // The pages: one a screen wide, side by side, in a view centred a little below the middle.
    static constexpr Engine::Vec2 PageSize{9.6f, 8.6f};
    static constexpr float PagerY = -0.2f;
    // Inside a page (its centre at 0).
    static constexpr Engine::Vec2 SpotlightSize{4.6f, 4.6f};
    static constexpr float SpotlightY = 1.9f;
    static constexpr Engine::Vec2 StageSize{3.6f, 1.4f};
    static constexpr float StageY = 0.1f;
    static constexpr float FeetY = 0.38f;            // the stage's top face
    static constexpr Engine::Vec2 CharacterBox{3.0f, 3.2f};
    static constexpr Engine::Vec2 NameBox{8.0f, 0.9f};
    static constexpr float NameY = -1.15f;
    static constexpr Engine::Vec2 DescriptionBox{7.8f, 1.45f};
    static constexpr float DescriptionY = -2.3f;
    static constexpr Engine::Vec2 ButtonSize{4.2f, 1.1f};
    static constexpr float ButtonY = -3.65f;
    // On the screen.
    static constexpr Engine::Vec2 ArrowSize{1.1f, 1.1f};
    static constexpr float ArrowX = 3.95f;
    static constexpr float ArrowY = 1.7f;
    static constexpr Engine::Vec2 BackSize{1.1f, 1.1f};
    static constexpr Engine::Vec2 CoinSize{0.62f, 0.62f};
    static constexpr Engine::Vec2 MoneyPanelSize{2.6f, 0.88f};

    // Type sizes.
    static constexpr float TitleFont = 0.58f;
    static constexpr float NameFont = 0.62f;
    static constexpr float DescriptionFont = 0.36f;
    static constexpr float ButtonFont = 0.46f;
    static constexpr float MoneyFont = 0.46f;

    // Colours.
    static constexpr Engine::Color Title{1, 1, 1, 1};
    static constexpr Engine::Color Name{1, 0.92f, 0.62f, 1};
    static constexpr Engine::Color Description{0.86f, 0.89f, 0.96f, 1};
    static constexpr Engine::Color OnGold{0.36f, 0.21f, 0.02f, 1};
    static constexpr Engine::Color OnGreen{1, 1, 1, 1};
    static constexpr Engine::Color Coins{1, 0.86f, 0.3f, 1};

    // Paging: a page's width in about a third of a second; a page away from
    // the snapping point is at the smallest scale.
    static constexpr float SnapSpeed = 30;
    static constexpr float MinScale = 0.8f;
    static constexpr float ScaleDistance = 9.6f;
    static constexpr float ScaleSpeed = 20;
};

} // namespace Vostrel::Skyrung::Content::Shop
