/*
 * Fills one character page of the shop and turns its button clicks into calls on the callback.
 * Setup stores the entry, dresses the skeleton and derives the page's state from ownership and the
 * current character; that state decides which button is shown and which one StateButton returns.
 * OnStart binds the buttons, and Clicked reads the entry and callback at the moment of the click,
 * so Setup can run again without rebinding.
 */
#include "App/Shop/PersonShopItemView.h"

#include "Game/Persons/PersonUtils.h"
#include "Game/Products/ShopUtils.h"
#include "App/Ui/Menus/MenuAction.h"
#include "Engine/Core/CloneMap.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/SkeletonGraphic.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Ui/WidgetName.h"
#include "Library/View/LocalizedText.h"

#include <stdexcept>
#include <string>

namespace Vostrel::Skyrung::App::Shop {
namespace {

void Show(Engine::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
// Switches the whole object that carries the component, so a button goes together with everything
// under it.
void Show(Engine::Component* c, bool shown) {
    if (c) c->Object().SetActive(shown);
}
void Rename(Engine::Component* c, const char* name, bool isNamed) {
    if (!c) return;
    if (auto* widget = c->Object().GetComponent<Engine::WidgetName>()) widget->SetName(isNamed ? name : "");
}

} // namespace

PersonShopItemView::PersonShopItemView(const Parts& parts) : _parts(parts) {}

// The connections are not copied: their handlers capture the original's this pointer, so the copy
// binds its own buttons in OnStart.
PersonShopItemView::PersonShopItemView(const PersonShopItemView& other)
    : Cloneable(other), _parts(other._parts), _personShopItem(other._personShopItem), _callback(other._callback),
      _state(other._state), _named(other._named) {}

// Until this runs, the copy's pointers are the original's, and a Setup on the copy would repaint
// the original page. A pointer added to Parts needs its own line here.
void PersonShopItemView::RemapReferences(const Engine::CloneMap& map) {
    map.Remap(_parts.graphic);
    map.Remap(_parts.nameText);
    map.Remap(_parts.descriptionText);
    map.Remap(_parts.priceText);
    map.Remap(_parts.blockedStateLockView);
    map.Remap(_parts.blockedStateView);
    map.Remap(_parts.blockedButton);
    map.Remap(_parts.notPurchasedStateView);
    map.Remap(_parts.notPurchasedButton);
    map.Remap(_parts.notPurchasedButtonText);
    map.Remap(_parts.inactiveStateView);
    map.Remap(_parts.inactiveButton);
    map.Remap(_parts.activeStateView);
    map.Remap(_parts.activeButton);
    map.Remap(_callback);
}

void PersonShopItemView::Setup(const Game::Products::PersonShopItem& personShopItem, IProductViewCallback* callback) {
    using Game::Persons::PersonUtils;
    // The product and who hears of presses.
    _personShopItem = personShopItem;
    _callback = callback;
    const auto& item = *_personShopItem;
    // Name and description.
    if (_parts.nameText) _parts.nameText->SetText(item.NameKey);
    if (_parts.descriptionText) _parts.descriptionText->SetText(item.DescriptionKey);
    // No price unless it is for sale.
    Show(_parts.priceText, false);
    // The character in its skin.
    if (!_parts.graphic) throw std::logic_error("[PersonShopItemView] '" + Object().Name() + "' has no skeleton graphic");
    auto& skeleton = _parts.graphic->Skeleton();
    skeleton.SetSkin(item.AnimSkinName);
    // Clears a pose left by an entry shown earlier; for a character not owned, this pose is what
    // stays on screen.
    skeleton.SetToSetupPose();
    if (Game::Products::ShopUtils::IsProductOwn(item.Person)) {
        // Owned: in colour, idling, chosen or not.
        _parts.graphic->SetColor(Engine::Color::White());
        skeleton.SetAnimation(0, IdleAnimation, true);
        // With Blue current, an owned Pink page becomes Inactive and the Blue page Active.
        _state = PersonUtils::GetCurrentPerson() == item.Person ? State::Active : State::Inactive;
    } else {
        // For sale: a silhouette that stands still in the setup pose.
        _parts.graphic->SetColor({0, 0, 0, 1});
        // Without this, an idle loop started by an earlier Setup would go on moving the
        // silhouette.
        skeleton.ClearTracks();
        // A number is not a text key, so it is set as exact text, unlike the name and description.
        if (_parts.notPurchasedButtonText) _parts.notPurchasedButtonText->SetExactText(std::to_string(item.Price));
        _state = State::NotPurchased;
    }
    // No page is locked.
    Show(_parts.blockedStateLockView, false);
    Show(_parts.blockedStateView, false);
    Show(_parts.blockedButton, false);
    // The views and the button of the page's state.
    Show(_parts.notPurchasedStateView, _state == State::NotPurchased);
    Show(_parts.notPurchasedButton, _state == State::NotPurchased);
    Show(_parts.inactiveStateView, _state == State::Inactive);
    Show(_parts.inactiveButton, _state == State::Inactive);
    Show(_parts.activeStateView, _state == State::Active);
    Show(_parts.activeButton, _state == State::Active);
}

void PersonShopItemView::PlayEmergeAnim() {
    if (!_parts.graphic) return;
    auto& skeleton = _parts.graphic->Skeleton();
    // Both animations use track 0, with the idle queued behind the emergence. Setup of an owned
    // character puts the idle there at once, so this must be called after Setup.
    skeleton.SetAnimation(0, EmergenceAnimation, false);
    skeleton.AddAnimation(0, IdleAnimation, true, 0);
}

void PersonShopItemView::OnStart() {
    if (_parts.graphic) _parts.graphic->Skeleton().SetDefaultMix(MixDuration);
    // Each click goes through the menu switcher, which lets one player's action through a frame.
    auto subscribe = [this](Engine::Button* button, auto operation) {
        if (button) _connections += Ui::Menus::MenuAction::Bind(button, *this, [this, operation] { Clicked(operation); });
    };
    subscribe(_parts.blockedButton, &IProductViewCallback::OnBlockedClicked);
    subscribe(_parts.notPurchasedButton, &IProductViewCallback::OnNotPurchasedClicked);
    subscribe(_parts.inactiveButton, &IProductViewCallback::OnInactiveclicked);
    subscribe(_parts.activeButton, &IProductViewCallback::OnActiveClicked);
}

void PersonShopItemView::Clicked(void (IProductViewCallback::*operation)(PersonShopItemView&,
                                                                         const Game::Products::PersonShopItem&)) {
    // A click before the first Setup has no entry to report and is dropped.
    if (!_callback || !_personShopItem) return;
    // The entry is copied: the callback may set this page up again.
    Game::Products::PersonShopItem item = *_personShopItem;
    (_callback->*operation)(*this, item);
}

Engine::Button* PersonShopItemView::StateButton() const {
    // The None state has no button, and a missing part gives null as well, so callers must check
    // the result.
    switch (_state) {
    case State::Blocked: return _parts.blockedButton;
    case State::NotPurchased: return _parts.notPurchasedButton;
    case State::Inactive: return _parts.inactiveButton;
    case State::Active: return _parts.activeButton;
    default: return nullptr;
    }
}

void PersonShopItemView::SetNamed(bool named) {
    _named = named;
    Rename(_parts.nameText, "shop.name", named);
    Rename(_parts.descriptionText, "shop.description", named);
    Rename(_parts.notPurchasedButton, "shop.buy", named);
    Rename(_parts.inactiveButton, "shop.choose", named);
    Rename(_parts.activeButton, "shop.chosen", named);
}

} // namespace Vostrel::Skyrung::App::Shop
