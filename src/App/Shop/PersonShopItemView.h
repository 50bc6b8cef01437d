#pragma once
// One page of the shop: a character drawn by the skeleton runtime inside the
// interface, its localised name and description, and one action for its
// state: buy (the button shows the price) while it is not owned, choose while
// it is owned and not played, the chosen marker while it is played. A
// character not owned is a black silhouette in the setup pose; an owned one
// idles. The page in place also carries the widget names that scripts use
// (shop.name, shop.description, shop.buy, shop.choose, shop.chosen).
#include "Game/Products/PersonShopItem.h"
#include "App/Shop/IProductViewCallback.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <optional>

namespace Engine {
class Button;
class GameObject;
class SkeletonGraphic;
class TextLabel;
} // namespace Engine
namespace Vostrel::Mossgard::Library::View { class LocalizedText; }

namespace Vostrel::Skyrung::App::Shop {

class PersonShopItemView : public Engine::Cloneable<PersonShopItemView> {
public:
    using IProductViewCallback = Shop::IProductViewCallback;
    enum class State { None = 0, Blocked = 1, NotPurchased = 2, Inactive = 3, Active = 4 };

    static constexpr const char* EmergenceAnimation = "menu_emergence";
    static constexpr const char* IdleAnimation = "menu_emergence_idle";
    static constexpr float MixDuration = 0.05f;

    // The page's parts, as the scene builder made them.
    struct Parts {
        Engine::SkeletonGraphic* graphic = nullptr;
        Mossgard::Library::View::LocalizedText* nameText = nullptr;
        Mossgard::Library::View::LocalizedText* descriptionText = nullptr;
        Engine::TextLabel* priceText = nullptr;
        Engine::GameObject* blockedStateLockView = nullptr;
        Engine::GameObject* blockedStateView = nullptr;
        Engine::Button* blockedButton = nullptr;
        Engine::GameObject* notPurchasedStateView = nullptr;
        Engine::Button* notPurchasedButton = nullptr;
        Mossgard::Library::View::LocalizedText* notPurchasedButtonText = nullptr;
        Engine::GameObject* inactiveStateView = nullptr;
        Engine::Button* inactiveButton = nullptr;
        Engine::GameObject* activeStateView = nullptr;
        Engine::Button* activeButton = nullptr;
    };

    PersonShopItemView() = default;
    explicit PersonShopItemView(const Parts& parts);
    PersonShopItemView(const PersonShopItemView& other);

    // Shows the entry and takes the state its ownership and the current character give.
    void Setup(const Game::Products::PersonShopItem& personShopItem, IProductViewCallback* callback);
    // The emergence once, then the idle loop right after it.
    void PlayEmergeAnim();

    State GetState() const { return _state; }
    const std::optional<Game::Products::PersonShopItem>& Item() const { return _personShopItem; }
    const Parts& GetParts() const { return _parts; }
    // The button of the current state (nullptr before Setup).
    Engine::Button* StateButton() const;
    // Gives the page's widgets the script names (the page in place) or plain ones.
    void SetNamed(bool named);
    bool Named() const { return _named; }

protected:
    void OnStart() override;
    void RemapReferences(const Engine::CloneMap& map) override;

private:
    void Clicked(void (IProductViewCallback::*operation)(PersonShopItemView&, const Game::Products::PersonShopItem&));

    Parts _parts;
    std::optional<Game::Products::PersonShopItem> _personShopItem;
    IProductViewCallback* _callback = nullptr;
    State _state = State::None;
    bool _named = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Shop
