/*
 * Switches between the menus by hiding the current one and showing the next, all through Show,
 * which also keeps the blocker and the meaning of the pause key in step. The methods that show a
 * run's numbers pass them on after the switch, through a panel pointer kept beside the menu
 * pointer. A finished run goes through ShowResultPanel, which may put the rate prompt first and is
 * entered again when that prompt closes. Button clicks and the back key share TakeAction, so
 * together they act at most once a frame.
 */
#include "App/Ui/Menus/MenusController.h"

#include "App/Ui/Menus/GameMenuController.h"
#include "App/Ui/Menus/IMenuController.h"
#include "App/Ui/Menus/MainMenuController.h"
#include "App/Ui/Menus/PauseMenuController.h"
#include "App/Ui/Menus/RateMenuController.h"
#include "App/Ui/Menus/ResultMenuController.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/FocusNavigation.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/StaticContainer.h"

#include <string>

namespace Vostrel::Skyrung::App::Ui::Menus {

using Mossgard::Library::Common::StaticContainer;

// The game, pause and result menus are each passed twice, since one object serves as both the menu
// to show and the panel that receives the values.
void MenusController::SetMenus(MainMenuController* mainMenu, IMenuController* shopMenu, GameMenuController* gameMenu,
                               PauseMenuController* pauseMenu, ResultMenuController* resultMenu,
                               RateMenuController* rateMenu) {
    _mainMenu = mainMenu;
    _shopMenu = shopMenu;
    SetGameMenu(gameMenu, gameMenu);
    SetPauseMenu(pauseMenu, pauseMenu);
    SetResultMenu(resultMenu, resultMenu);
    _rateMenu = rateMenu;
}

void MenusController::SetGameMenu(IMenuController* menu, IGamePanelContoller* panel) {
    _gameMenu = menu;
    _gamePanel = panel;
}

void MenusController::SetPauseMenu(IMenuController* menu, IGameInfoPanel* panel) {
    _pauseMenu = menu;
    _pausePanel = panel;
}

void MenusController::SetResultMenu(IMenuController* menu, IGameInfoPanel* panel) {
    _resultMenu = menu;
    _resultPanel = panel;
}

IMenuController* MenusController::RateMenu() const { return _rateMenu; }

void MenusController::SetNoMenuBlocker(Engine::GameObject* blocker) {
    // Applied at once, so a blocker set while no menu is current is active straight away.
    _noMenuBlocker = blocker;
    UpdateBlocker();
}

void MenusController::UpdateBlocker() {
    if (_noMenuBlocker) _noMenuBlocker->SetActive(_currentMenu == nullptr);
}

// A null menu just hides the current one. Showing the menu that is already current hides it and
// shows it again, so its SetVisible work is repeated. _currentMenu changes only after both
// SetVisible calls, so CurrentMenu() still gives the old menu during them. In the pause key test,
// the check for a null _shopMenu stops "no menu" from being taken for the shop in a scene without
// one.
void MenusController::Show(IMenuController* menu) {
    if (_currentMenu) _currentMenu->SetVisible(false);
    if (menu) menu->SetVisible(true);
    _currentMenu = menu;
    // The pause key pauses play; on the shop (no focus navigator of its own) it means nothing.
    Engine::FocusNavigation::SetPauseActsAsBack(menu != _shopMenu || !_shopMenu);
    UpdateBlocker();
}

void MenusController::ShowMainMenu() { Show(_mainMenu); }

void MenusController::ShowShopMenu() {
    // Returns before Show, so the current menu stays up instead of being replaced by no menu.
    if (!_shopMenu) {
        Engine::Log::Warning("[MenusController] ShowShopMenu : the scene has no shop");
        return;
    }
    Show(_shopMenu);
}

void MenusController::ShowSettingsMenu() {
    if (!_settingsMenu) {
        Engine::Log::Warning("[MenusController] ShowSettingsMenu : the scene has no settings");
        return;
    }
    Show(_settingsMenu);
}

// The caller gets the panel to send the score, coins and bonuses to; it is null when no panel was
// set.
IGamePanelContoller* MenusController::ShowGameMenu() {
    Show(_gameMenu);
    return _gamePanel;
}

void MenusController::ShowPauseMenu(int64_t score, int64_t progress) {
    Show(_pauseMenu);
    if (!_pausePanel) return;
    _pausePanel->SetScore(score);
    _pausePanel->SetProgress(progress);
}

void MenusController::ShowResultMenu(int64_t score, int64_t progress) {
    Engine::Log::Info("[MenusController] ShowResultMenu : score=" + std::to_string(score) +
                      "; progress=" + std::to_string(progress));
    // Raised here rather than in ShowResultPanel, which runs twice for one result when the prompt
    // comes in between.
    OnResultShown.Raise(score, progress);
    ShowResultPanel(score, progress);
}

void MenusController::ShowResultPanel(int64_t score, int64_t progress) {
    // The order matters: NeedToShow advances a stored counter, so it must not be called when there
    // is no prompt to show.
    if (_rateMenu && RateMenuController::NeedToShow()) {
        // Closing the prompt comes back here (the prompt's counter counts that
        // too): the result of this same run, not a new one to announce.
        ShowRateMenu([this, score, progress] { ShowResultPanel(score, progress); });
        return;
    }
    Show(_resultMenu);
    if (!_resultPanel) return;
    _resultPanel->SetScore(score);
    _resultPanel->SetProgress(progress);
}

void MenusController::ShowRateMenu(Engine::Delegate<void()> closeHandler) {
    Show(_rateMenu);
    if (_rateMenu) _rateMenu->SetCloseHandler(std::move(closeHandler));
}

void MenusController::HideCurrentMenu() { Show(nullptr); }

bool MenusController::TakeAction() {
    uint64_t frame = Engine::Time::FrameCount();
    // _actionFrame starts at UINT64_MAX, a number no real frame reaches, so the first action is
    // let through.
    if (frame == _actionFrame) return false;
    _actionFrame = frame;
    return true;
}

void MenusController::OnUpdate() {
    if (!Engine::Input::BackKeyReleased() || !_currentMenu) return;
    // A game-services screen over the menus is the platform's: the back key closes it.
    if (auto* services = StaticContainer::ServicesHelper(); services && services->IsScreenOpen()) {
        services->CloseScreen();
        return;
    }
    // A button click already taken in this frame wins, and the back key is then dropped. Closing a
    // services screen above doesn't use up the frame's action.
    if (!TakeAction()) return;
    _currentMenu->OnBackKey();
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
