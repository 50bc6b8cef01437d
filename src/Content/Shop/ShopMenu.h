#pragma once
// Builds the shop in its place on the menus' canvas, hidden: the showroom
// backdrop, the title, the back button, the coin counter, the pager with its
// page template (spotlight, stage, character, name, description and the three
// state buttons) and the two arrows, in the menus' look (candy buttons that
// sink when pressed and click, cream type, gold coins). The widgets carry the
// names scripts use (see ShopMenuController).
namespace Engine { class GameObject; }
namespace Vostrel::Skyrung::App::Shop { class ShopMenuController; }

namespace Vostrel::Skyrung::Content::Shop {

struct ShopArt;

class ShopMenu {
public:
    ShopMenu() = delete;
    // `place` is a full-view element of a canvas; the shop is its hidden child.
    static App::Shop::ShopMenuController& Create(Engine::GameObject& place, const ShopArt& art);
};

} // namespace Vostrel::Skyrung::Content::Shop
