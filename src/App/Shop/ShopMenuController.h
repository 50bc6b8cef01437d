#pragma once
// The shop: one page per character in shop order, scrolled and snapped by a
// PageScroller, with arrows to the previous and next page, the player's coins
// and a back button. A page's button buys its character (when the coins are
// enough: the coins taken and the ownership stored reach the store as one
// unit), chooses it (the game's character changes at once) or, on the chosen
// character, only says so. Every opening re-reports the ownership
// achievements of the characters owned. The shop reopens on the page where it
// was left.
//
// Scripts reach its widgets by name: shop.back, shop.left, shop.right,
// shop.money, and on the page in place shop.name, shop.description, shop.buy
// (its text is the price), shop.choose, shop.chosen. With the keyboard, Left
// and Right page the shop and Enter presses the button of the target page.
#include "Game/Products/PersonShopItem.h"
#include "App/Shop/IProductViewCallback.h"
#include "App/Ui/Menus/IMenuController.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Library/View/ListView.h"

#include <functional>
#include <vector>

namespace Engine {
class Button;
class TextLabel;
} // namespace Engine

namespace Vostrel::Skyrung::App::Shop {

class PageScroller;
class PersonShopItemView;

class ShopMenuController : public Engine::Component,
                           public Ui::Menus::IMenuController,
                           public Mossgard::Library::View::ListView::IListAdapter,
                           public IProductViewCallback {
public:
    static constexpr const char* NoEnoughMoneyToast = "shop_no_enough_money";
    static constexpr const char* ActiveToast = "shop_active_toast";
    static constexpr const char* BlockedToast = "shop_blocked_toast";

    // The shop's parts, as the scene builder made them.
    struct Parts {
        Engine::Button* backButton = nullptr;
        Engine::TextLabel* moneyText = nullptr;
        Mossgard::Library::View::ListView* listView = nullptr;
        PageScroller* pageScroller = nullptr;
        Engine::Button* leftButton = nullptr;
        Engine::Button* rightButton = nullptr;
    };
    // What the back button and the back key do instead of asking the scene's
    // application controller to show the main menu (for tools and tests).
    using BackHandler = std::function<void()>;

    ShopMenuController() = default;
    explicit ShopMenuController(const Parts& parts) : _parts(parts) {}

    void SetBackHandler(BackHandler handler) { _backHandler = std::move(handler); }

    // IMenuController.
    void SetVisible(bool visible) override;
    void OnBackKey() override { OnBackClicked(); }

    void OnBackClicked();
    void UpdateMoneyCount();
    // Puts the page of `person` in place at once (before the shop's first
    // frame: the shop opens on it); false when the shop does not sell `person`.
    bool ShowPerson(Game::Persons::Person person);

    // ListView::IListAdapter.
    int GetItemsCount() override { return static_cast<int>(_products.size()); }
    void SetupView(int i, Engine::GameObject& itemObject) override;

    // IProductViewCallback.
    void OnBlockedClicked(PersonShopItemView& itemView, const Game::Products::PersonShopItem& item) override;
    void OnNotPurchasedClicked(PersonShopItemView& itemView, const Game::Products::PersonShopItem& item) override;
    void OnInactiveclicked(PersonShopItemView& itemView, const Game::Products::PersonShopItem& item) override;
    void OnActiveClicked(PersonShopItemView& itemView, const Game::Products::PersonShopItem& item) override;

    const Parts& GetParts() const { return _parts; }
    const std::vector<Game::Products::PersonShopItem>& Products() const { return _products; }
    // The page views by shop position (empty before the shop's first frame).
    const std::vector<PersonShopItemView*>& Pages() const { return _pages; }
    // The page that carries the script names now (-1 before the first frame).
    int NamedPage() const { return _namedPage; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowToast(const char* key);
    void UpdateArrows(int position);
    void UpdatePageNames();
    void HandleKeys();

    Parts _parts;
    std::vector<Game::Products::PersonShopItem> _products;
    std::vector<PersonShopItemView*> _pages;
    BackHandler _backHandler;
    int _namedPage = -1;
    int _openingPage = -1;   // the page the first frame puts in place, -1: the current character's
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Shop
