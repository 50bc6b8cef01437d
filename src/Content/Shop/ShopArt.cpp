#include "Content/Shop/ShopArt.h"

#include "Content/Shop/ShopLayout.h"
#include "Engine/Animation/SkeletonData.h"
#include "Engine/Assets/Assets.h"

namespace Vostrel::Skyrung::Content::Shop {

ShopArt ShopArt::Load() {
    using Engine::Assets;
    ShopArt art;
    art.backdrop = Assets::LoadSprite("Shop/backdrop.svg", ShopLayout::ScreenSize);
    art.stage = Assets::LoadSprite("Shop/stage.svg", ShopLayout::StageSize);
    art.spotlight = Assets::LoadSprite("Shop/spotlight.svg", ShopLayout::SpotlightSize);
    art.arrowLeft = Assets::LoadSprite("Shop/arrow_left.svg", ShopLayout::ArrowSize);
    art.arrowRight = Assets::LoadSprite("Shop/arrow_right.svg", ShopLayout::ArrowSize);
    art.back = Assets::LoadSprite("Shop/back.svg", ShopLayout::BackSize);
    art.coin = Assets::LoadSprite("Shop/coin.svg", ShopLayout::CoinSize);
    art.moneyPanel = Assets::LoadSprite("Shop/money_panel.svg", ShopLayout::MoneyPanelSize);
    art.buyButton = Assets::LoadSprite("Shop/button_buy.svg", ShopLayout::ButtonSize);
    art.chooseButton = Assets::LoadSprite("Shop/button_choose.svg", ShopLayout::ButtonSize);
    art.chosenMarker = Assets::LoadSprite("Shop/chosen.svg", ShopLayout::ButtonSize);
    art.character = Engine::SkeletonData::LoadAsset("Characters/person.json", CharacterScale);
    return art;
}

} // namespace Vostrel::Skyrung::Content::Shop
