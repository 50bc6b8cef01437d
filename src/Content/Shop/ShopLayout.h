#pragma once
// Where the shop's parts sit on the 9.6 x 12.8 canvas (positions as pixels of
// the 600 x 800 view, y down from the top, as the menus give theirs), its type
// sizes and colours (the menus' look: candy buttons, cream type, gold coins),
// and the paging settings.
#include "Engine/Core/Math.h"
#include "Engine/Render/Camera.h"

namespace Vostrel::Skyrung::Content::Shop {

struct ShopLayout {
    static constexpr float PixelsPerUnit = 62.5f;
    // A point of the view (pixels from the top-left) as an offset from its centre.
    static constexpr Engine::Vec2 At(float x, float y) { return {(x - 300) / PixelsPerUnit, (400 - y) / PixelsPerUnit}; }
    static constexpr Engine::Vec2 Px(float w, float h) { return {w / PixelsPerUnit, h / PixelsPerUnit}; }

    static constexpr Engine::Vec2 ScreenSize{Engine::Camera::ViewWidth, Engine::Camera::ViewHeight};

    // The top bar: back, title, the coin counter (as on the game panel).
    static constexpr float BackDiameter = 70;
    static constexpr Engine::Vec2 BackAt{52, 54};
    static constexpr Engine::Vec2 TitleAt{300, 56};
    static constexpr Engine::Vec2 TitleBox{240, 60};
    static constexpr Engine::Vec2 CounterSize{156 / PixelsPerUnit, 50 / PixelsPerUnit};
    static constexpr Engine::Vec2 CounterAt{508, 54};
    static constexpr Engine::Vec2 CoinSize{40 / PixelsPerUnit, 40 / PixelsPerUnit};
    static constexpr Engine::Vec2 CoinAt{562, 54};
    static constexpr Engine::Vec2 MoneyBox{100, 34};
    static constexpr Engine::Vec2 MoneyAt{489, 54};

    // The arrows, at the height of the character.
    static constexpr float ArrowDiameter = 64;
    static constexpr float ArrowY = 300;
    static constexpr float ArrowInset = 46;

    // The round buttons' and their icons' sizes (the rim takes the lowest 7 %).
    // (the pictures are drawn for the largest, the back button).
    static constexpr Engine::Vec2 RoundSize{70 / PixelsPerUnit, 75 / PixelsPerUnit};
    static constexpr Engine::Vec2 RoundIconSize{35 / PixelsPerUnit, 35 / PixelsPerUnit};

    // The pages: one a screen wide, side by side, in a view centred a little below the middle.
    static constexpr Engine::Vec2 PageSize{Engine::Camera::ViewWidth, 8.6f};
    static constexpr float PagerY = -0.2f;
    // Inside a page (its centre at 0, y up).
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
    static constexpr Engine::Vec2 ButtonSize{300 / PixelsPerUnit, 78 / PixelsPerUnit};
    static constexpr Engine::Vec2 ButtonIconSize{40 / PixelsPerUnit, 40 / PixelsPerUnit};
    static constexpr float ButtonY = -3.65f;

    // Type sizes of the menus.
    static constexpr float TitleFont = 0.72f;
    static constexpr float NameFont = 0.62f;
    static constexpr float ButtonFont = 0.42f;
    static constexpr float MoneyFont = 0.42f;
    static constexpr float DescriptionFont = 0.34f;

    // Colours of the menus.
    static constexpr Engine::Color Cream{1.0f, 0.98f, 0.93f, 1};
    static constexpr Engine::Color SoftCream{1.0f, 0.98f, 0.93f, 0.82f};
    static constexpr Engine::Color Gold{1.0f, 0.80f, 0.25f, 1};
    static constexpr Engine::Color Green{0.24f, 0.75f, 0.42f, 1};   // choose
    static constexpr Engine::Color Orange{0.98f, 0.63f, 0.16f, 1};  // the shop: buy
    static constexpr Engine::Color Blue{0.25f, 0.55f, 0.89f, 1};    // back, arrows, the chosen marker
    static constexpr Engine::Color Outline{0.04f, 0.03f, 0.08f, 0.85f};
    static constexpr float OutlineWidth = 0.035f;

    // Paging: a page's width in about a third of a second; a page away from
    // the snapping point is at the smallest scale.
    static constexpr float SnapSpeed = 30;
    static constexpr float MinScale = 0.8f;
    static constexpr float ScaleDistance = 9.6f;
    static constexpr float ScaleSpeed = 20;
};

} // namespace Vostrel::Skyrung::Content::Shop
