/*
 * Asks the player to rate the game and remembers the answer in one stored number: a count of
 * checks while unanswered, -1 once answered. NeedToShow both advances that count and decides
 * whether the prompt is due. Each button ends in OnCloseClicked, which hides the prompt and hands
 * control back to whoever showed it through the close handler.
 */
#include "App/Ui/Menus/RateMenuController.h"

#include "App/SceneLookups.h"
#include "App/Ui/Menus/MenuAction.h"
#include "App/Ui/Menus/MenusController.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "App/AppLinks.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"

#include <limits>

namespace Vostrel::Skyrung::App::Ui::Menus {

using Mossgard::Library::Common::StaticContainer;

bool RateMenuController::NeedToShow() {
    auto* data = StaticContainer::DataHelper();
    if (!data) return false;
    try {
        int64_t counter = data->GetLong(RatePref);
        if (counter < 0) return false;
        // At the largest value the counter stays where it is instead of wrapping to "answered".
        int64_t n = counter == std::numeric_limits<int64_t>::max() ? counter : data->AppendLong(RatePref, 1);
        // True for n of 3, 8, 13 and so on. A plain close leads to another check for the same
        // result, so after a prompt at 3 that check takes 4, and the next prompt comes at 8, four
        // results later.
        return n % 5 == 3;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("[RateMenuController] NeedToShow : ") + e.what());
        return false;
    }
}

void RateMenuController::SetAnswered() {
    auto* data = StaticContainer::DataHelper();
    if (!data) return;
    try {
        data->SetLong(RatePref, -1);
    } catch (const std::exception& e) {
        // The damaged value has been reset; the answer is stored over it.
        Engine::Log::Error(std::string("[RateMenuController] SetAnswered : ") + e.what());
        data->SetLong(RatePref, -1);
    }
}

void RateMenuController::OnStart() {
    _connections += MenuAction::Bind(_w.closeButton, *this, {this, &RateMenuController::OnCloseClicked});
    _connections += MenuAction::Bind(_w.noButton, *this, {this, &RateMenuController::OnNoClicked});
    _connections += MenuAction::Bind(_w.yesButton, *this, {this, &RateMenuController::OnYesClicked});
}

void RateMenuController::SetVisible(bool visible) {
    _visible = visible;
    if (_w.view) _w.view->SetActive(visible);
}

void RateMenuController::OnCloseClicked() {
    if (auto* menus = FindMenus(*this)) menus->HideCurrentMenu();
    // Moved out and cleared before it runs, because the handler may show the prompt again and set
    // a new handler, which clearing afterwards would wipe.
    CloseHandler handler = std::move(_closeHandler);
    _closeHandler = {};
    if (handler) handler();
}

void RateMenuController::OnNoClicked() {
    // Stored before closing, since the close handler may call NeedToShow again and must find the
    // answer there.
    SetAnswered();
    OnCloseClicked();
}

void RateMenuController::OnYesClicked() {
    SetAnswered();
    Skyrung::App::AppLinks::Open(_storeUrl);
    OnCloseClicked();
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
