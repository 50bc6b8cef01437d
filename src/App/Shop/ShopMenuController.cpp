/*
 * Runs the shop screen between the list, the page scroller and the page views. OnCreate loads the
 * products, and OnStart hands this object to the list as its adapter; SetupView then records each
 * page view and gives it this object as callback. A click on a page comes back through the
 * callback methods, which change the stored state first and then ask the list to refresh, since
 * Setup reads that state anew. A product's index, its page view and its scroller position are the
 * same number throughout.
 */
#include "App/Shop/ShopMenuController.h"

#include "App/SceneLookups.h"
#include "Game/Persons/Person.h"
#include "Game/Persons/PersonUtils.h"
#include "Game/Products/PersonShopItemsContainer.h"
#include "Game/Products/ShopUtils.h"
#include "App/Shop/PageScroller.h"
#include "App/Shop/PersonShopItemView.h"
#include "Engine/Core/CloneMap.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/TextLabel.h"
#include "App/Ui/Menus/MenuAction.h"
#include "Game/AchievsUtils.h"
#include "App/AppController.h"
#include "Game/GameController.h"
#include "Game/GameStats.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"
#include "Library/Dialogs/DialogsContainer.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vostrel::Skyrung::App::Shop {

using Game::Persons::Person;
using Game::Persons::PersonUtils;
using Game::Products::PersonShopItem;
using Game::Products::ShopUtils;

// The list view and the page scroller are required because later code uses them unchecked; the
// other parts may be null.
void ShopMenuController::OnCreate() {
    if (!_parts.listView || !_parts.pageScroller)
        throw std::logic_error("[ShopMenuController] '" + Object().Name() + "' has no list view or page scroller");
    if (_parts.backButton)
        _connections += Ui::Menus::MenuAction::Bind(_parts.backButton, *this, {this, &ShopMenuController::OnBackClicked});
    _products = Game::Products::PersonShopItemsContainer::GetAll();
}

// The order matters: the adapter supplies the pages, the scroller lays them out, and only then is
// one of them put in place.
void ShopMenuController::OnStart() {
    auto& scroller = *_parts.pageScroller;
    // The arrows page the shop.
    if (_parts.leftButton)
        _connections += Ui::Menus::MenuAction::Bind(_parts.leftButton, *this, [this] {
            _parts.pageScroller->ScrollToPosition(_parts.pageScroller->GetCurrentPage() - 1);
        });
    if (_parts.rightButton)
        _connections += Ui::Menus::MenuAction::Bind(_parts.rightButton, *this, [this] {
            _parts.pageScroller->ScrollToPosition(_parts.pageScroller->GetCurrentPage() + 1);
        });
    // This controller fills the list's pages.
    _parts.listView->SetAdapter(this);
    // The arrows follow the page aimed at.
    _connections += scroller.OnPositionChanged.Add({this, &ShopMenuController::UpdateArrows});
    // The pages laid out in a row.
    scroller.OnChildrensUpdated();
    // The shop opens on the current character's page, or on the one asked for.
    Person current = PersonUtils::GetCurrentPerson();
    // Stays 0, the first page, when the shop does not sell the current character.
    int index = 0;
    for (size_t i = 0; i < _products.size(); ++i)
        if (_products[i].Person == current) index = static_cast<int>(i);
    // A request stored by ShowPerson wins: with 3 stored and the current character at 1, the shop
    // opens on page 3.
    scroller.SetPosition(_openingPage >= 0 ? _openingPage : index);
    UpdatePageNames();
}

bool ShopMenuController::ShowPerson(Person person) {
    for (size_t i = 0; i < _products.size(); ++i) {
        if (_products[i].Person != person) continue;
        // No page view is recorded yet, so the index is only remembered, and OnStart applies it.
        if (_pages.empty()) {
            _openingPage = static_cast<int>(i);
        } else {
            _parts.pageScroller->SetPosition(static_cast<int>(i));
            UpdatePageNames();
        }
        return true;
    }
    return false;
}

void ShopMenuController::OnUpdate() {
    HandleKeys();
    UpdatePageNames();
}

void ShopMenuController::SetVisible(bool visible) {
    Object().SetActive(visible);
    if (!visible) return;
    // The coins, and the ownership achievements reported again.
    UpdateMoneyCount();
    // Walks the enum values from Pink to Blue, so a character whose value lies outside that range
    // is not reported.
    for (int32_t v = static_cast<int32_t>(Person::Pink); v <= static_cast<int32_t>(Person::Blue); ++v) {
        auto person = static_cast<Person>(v);
        if (ShopUtils::IsProductOwn(person)) Skyrung::Game::AchievsUtils::OnPersonOwn(person);
    }
}

void ShopMenuController::OnBackClicked() {
    // A handler that is set replaces the main menu call entirely, for the button and the back key
    // alike.
    if (_backHandler) {
        _backHandler();
        return;
    }
    if (auto* app = FindAppController(*this)) app->ShowMainMenu();
    else Engine::Log::Warning("[ShopMenuController] OnBackClicked : no application controller to show the main menu");
}

void ShopMenuController::UpdateMoneyCount() {
    if (_parts.moneyText) _parts.moneyText->SetText(std::to_string(Skyrung::Game::GameStats::GetMoney()));
}

void ShopMenuController::SetupView(int i, Engine::GameObject& itemObject) {
    auto* view = itemObject.GetComponent<PersonShopItemView>();
    if (!view) throw std::logic_error("[ShopMenuController] SetupView : page " + std::to_string(i) + " has no PersonShopItemView");
    // Pages may arrive in any order: a first call with 2 makes three slots and leaves 0 and 1
    // null, which is why readers of _pages check for null.
    if (_pages.size() <= static_cast<size_t>(i)) _pages.resize(static_cast<size_t>(i) + 1, nullptr);
    _pages[static_cast<size_t>(i)] = view;
    view->Setup(_products[static_cast<size_t>(i)], this);
}

// With 5 products, position 0 hides the left arrow and position 4 the right one, as 4 < 4 is
// false.
void ShopMenuController::UpdateArrows(int position) {
    if (_parts.leftButton) _parts.leftButton->Object().SetActive(position > 0);
    if (_parts.rightButton) _parts.rightButton->Object().SetActive(position < GetItemsCount() - 1);
}

void ShopMenuController::UpdatePageNames() {
    int inPlace = _pages.empty() ? -1 : _parts.pageScroller->GetPositionToSnap();
    // OnUpdate calls this each frame, so the renaming is done only when the page has changed.
    // Before a page exists both values are -1.
    if (inPlace == _namedPage) return;
    for (size_t i = 0; i < _pages.size(); ++i)
        if (_pages[i]) _pages[i]->SetNamed(static_cast<int>(i) == inPlace);
    _namedPage = inPlace;
}

void ShopMenuController::HandleKeys() {
    using Engine::Input;
    using Engine::Key;
    auto& scroller = *_parts.pageScroller;
    if (Input::TakeKeyPressed(Key::Left)) scroller.ScrollToPosition(scroller.GetCurrentPage() - 1);
    if (Input::TakeKeyPressed(Key::Right)) scroller.ScrollToPosition(scroller.GetCurrentPage() + 1);
    if (Input::TakeKeyPressed(Key::Press)) {
        int page = scroller.GetCurrentPage();
        // The key clicks the page's own button, which leaves the choice of action to the page's
        // state.
        if (page >= 0 && static_cast<size_t>(page) < _pages.size() && _pages[static_cast<size_t>(page)])
            if (auto* button = _pages[static_cast<size_t>(page)]->StateButton()) button->Click();
    }
}

void ShopMenuController::ShowToast(const char* key) {
    auto* dialogs = Mossgard::Library::Dialogs::DialogsContainer::In(GetScene());
    if (dialogs) dialogs->ShowToast(key);
    else Engine::Log::Warning(std::string("[ShopMenuController] ShowToast : no dialogs container for ") + key);
}

void ShopMenuController::OnBlockedClicked(PersonShopItemView&, const PersonShopItem&) { ShowToast(BlockedToast); }

void ShopMenuController::OnNotPurchasedClicked(PersonShopItemView& itemView, const PersonShopItem& item) {
    // Money equal to the price is enough.
    if (Skyrung::Game::GameStats::GetMoney() < item.Price) {
        ShowToast(NoEnoughMoneyToast);
        return;
    }
    // The coins taken and the character owned, stored as one unit: never the coins without the character, nor the character without the coins.
    {
        auto* data = Mossgard::Library::Common::StaticContainer::DataHelper();
        // Checked before anything is changed, so the exception leaves coins and ownership as they
        // were.
        if (!data) throw std::logic_error("[ShopMenuController] OnNotPurchasedClicked : the service container has no DataHelper");
        Mossgard::Library::Data::DataHelper::WriteUnit unit(*data);
        Skyrung::Game::GameStats::AppendMoney(-item.Price);
        ShopUtils::SetProductOwn(item.Person, true);
    }
    Engine::Log::Info("[ShopMenuController] OnNotPurchasedClicked : bought " + Game::Persons::PersonName(item.Person) +
                      " for " + std::to_string(item.Price));
    // The achievement, the pages and coins shown anew, and the new character emerging.
    Skyrung::Game::AchievsUtils::OnPersonOwn(item.Person);
    // The item is the copy made in Clicked, so it stays valid when the refresh sets its page up
    // again.
    _parts.listView->OnItemsChanged();
    UpdateMoneyCount();
    // Comes last, because Setup puts the idle on track 0 and would cut the emergence short.
    itemView.PlayEmergeAnim();
}

void ShopMenuController::OnInactiveclicked(PersonShopItemView&, const PersonShopItem& item) {
    // The chosen character becomes the current one, the pages show it, and
    // the game's character changes at once.
    PersonUtils::SetCurrentPerson(item.Person);
    // Setup compares its entry with the current character, so the refresh must follow the change
    // above.
    _parts.listView->OnItemsChanged();
    if (auto* game = FindGameController(*this)) game->SetPerson(item.Person);
}

void ShopMenuController::OnActiveClicked(PersonShopItemView&, const PersonShopItem&) { ShowToast(ActiveToast); }

} // namespace Vostrel::Skyrung::App::Shop
