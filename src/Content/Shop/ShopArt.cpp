/*
 * Loads the shop's pictures and its character skeleton into one ShopArt. Each sprite is asked for
 * at the size that ShopLayout gives it, so the layout constants set the size of the loaded picture
 * as well as the rectangle it fills. The shop's builder then shares these pointers among its
 * widgets.
 */
#include "Content/Shop/ShopArt.h"

#include "Content/Shop/ShopLayout.h"
#include "Engine/Animation/SkeletonData.h"
#include "Engine/Assets/Assets.h"

namespace Vostrel::Skyrung::Content::Shop {

ShopArt ShopArt::Load() {
    using Engine::Assets;
    using L = ShopLayout;
    ShopArt art;
    art.backdrop = Assets::LoadSprite("Shop/backdrop.svg", L::ScreenSize);
    art.spotlight = Assets::LoadSprite("Shop/spotlight.svg", L::SpotlightSize);
    art.stage = Assets::LoadSprite("Shop/stage.svg", L::StageSize);
    art.roundButton = Assets::LoadSprite("Menus/button_round.svg", L::RoundSize);
    art.roundButtonPressed = Assets::LoadSprite("Menus/button_round_pressed.svg", L::RoundSize);
    art.pillButton = Assets::LoadSprite("Menus/button_pill.svg", L::ButtonSize);
    art.pillButtonPressed = Assets::LoadSprite("Menus/button_pill_pressed.svg", L::ButtonSize);
    art.iconBack = Assets::LoadSprite("Shop/icon_back.svg", L::RoundIconSize);
    art.iconLeft = Assets::LoadSprite("Shop/icon_arrow_left.svg", L::RoundIconSize);
    art.iconRight = Assets::LoadSprite("Shop/icon_arrow_right.svg", L::RoundIconSize);
    art.iconCheck = Assets::LoadSprite("Shop/icon_check.svg", L::ButtonIconSize);
    art.coin = Assets::LoadSprite("Menus/coin.svg", L::CoinSize);
    // The same file as the coin above; both sizes are 40 px, but each follows its own constant, so
    // the counter and the buy button can change apart.
    art.buttonCoin = Assets::LoadSprite("Menus/coin.svg", L::ButtonIconSize);
    art.counterPill = Assets::LoadSprite("Menus/hud_pill.svg", L::CounterSize);
    // PageTemplate passes the same CharacterScale to its SkeletonGraphic; keep the two in step.
    art.character = Engine::SkeletonData::LoadAsset("Characters/person.json", CharacterScale);
    return art;
}

} // namespace Vostrel::Skyrung::Content::Shop
