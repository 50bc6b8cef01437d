#pragma once
// Builds the shop on its own canvas, hidden: the backdrop, the title, the back
// button, the coin counter, the pager with its page template (spotlight,
// stage, character, name, description and the three state buttons) and the
// two arrows. The widgets carry the names scripts use (see ShopMenuController).
namespace Engine { class Scene; }
namespace Vostrel::Skyrung::App::Shop { class ShopMenuController; }

namespace Vostrel::Skyrung::Content::Shop {

struct ShopArt;

class ShopMenu {
public:
    ShopMenu() = delete;
    static App::Shop::ShopMenuController& Create(Engine::Scene& scene, const ShopArt& art);
};

} // namespace Vostrel::Skyrung::Content::Shop
