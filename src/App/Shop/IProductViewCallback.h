#pragma once
// Where a shop page reports the clicks on its state buttons, with the page
// and the catalogue entry it shows.
namespace Vostrel::Skyrung::Game::Products { struct PersonShopItem; }

namespace Vostrel::Skyrung::App::Shop {

class PersonShopItemView;

class IProductViewCallback {
public:
    virtual ~IProductViewCallback() = default;
    virtual void OnBlockedClicked(PersonShopItemView& itemView, const Game::Products::PersonShopItem& item) = 0;
    virtual void OnNotPurchasedClicked(PersonShopItemView& itemView, const Game::Products::PersonShopItem& item) = 0;
    virtual void OnInactiveclicked(PersonShopItemView& itemView, const Game::Products::PersonShopItem& item) = 0;
    virtual void OnActiveClicked(PersonShopItemView& itemView, const Game::Products::PersonShopItem& item) = 0;
};

} // namespace Vostrel::Skyrung::App::Shop
