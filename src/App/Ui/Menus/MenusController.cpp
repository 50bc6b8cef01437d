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
#include "Platform/GameServicesScreen.h"

#include <string>

namespace Vostrel::Skyrung::App::Ui::Menus {

MenusController::MenusController(const MenusController& other)
    : Cloneable(other), _mainMenu(other._mainMenu), _shopMenu(other._shopMenu), _gameMenu(other._gameMenu),
      _pauseMenu(other._pauseMenu), _resultMenu(other._resultMenu), _rateMenu(other._rateMenu),
      _noMenuBlocker(other._noMenuBlocker) {}

void MenusController::SetMenus(MainMenuController* mainMenu, IMenuController* shopMenu, GameMenuController* gameMenu,
                               PauseMenuController* pauseMenu, ResultMenuController* resultMenu,
                               RateMenuController* rateMenu) {
    _mainMenu = mainMenu;
    _shopMenu = shopMenu;
    _gameMenu = gameMenu;
    _pauseMenu = pauseMenu;
    _resultMenu = resultMenu;
    _rateMenu = rateMenu;
}

void MenusController::SetNoMenuBlocker(Engine::GameObject* blocker) {
    _noMenuBlocker = blocker;
    UpdateBlocker();
}

void MenusController::RemapReferences(const Engine::CloneMap& map) {
    map.Remap(_mainMenu);
    map.Remap(_gameMenu);
    map.Remap(_pauseMenu);
    map.Remap(_resultMenu);
    map.Remap(_rateMenu);
    map.Remap(_noMenuBlocker);
}

void MenusController::UpdateBlocker() {
    if (_noMenuBlocker) _noMenuBlocker->SetActive(_currentMenu == nullptr);
}

void MenusController::Show(IMenuController* menu) {
    if (_currentMenu) _currentMenu->SetVisible(false);
    if (menu) menu->SetVisible(true);
    _currentMenu = menu;
    UpdateBlocker();
}

void MenusController::ShowMainMenu() { Show(_mainMenu); }

void MenusController::ShowShopMenu() {
    if (!_shopMenu) {
        Engine::Log::Warning("[MenusController] ShowShopMenu : the scene has no shop");
        return;
    }
    Show(_shopMenu);
}

IGamePanelContoller* MenusController::ShowGameMenu() {
    Show(_gameMenu);
    return _gameMenu;
}

void MenusController::ShowPauseMenu(int64_t score, int64_t progress) {
    Show(_pauseMenu);
    _pauseMenu->SetScore(score);
    _pauseMenu->SetProgress(progress);
}

void MenusController::ShowResultMenu(int64_t score, int64_t progress) {
    Engine::Log::Info("[MenusController] ShowResultMenu : score=" + std::to_string(score) +
                      "; progress=" + std::to_string(progress));
    if (RateMenuController::NeedToShow()) {
        ShowRateMenu([this, score, progress] { ShowResultMenu(score, progress); });
        return;
    }
    Show(_resultMenu);
    _resultMenu->SetScore(score);
    _resultMenu->SetProgress(progress);
}

void MenusController::ShowRateMenu(Engine::Delegate<void()> closeHandler) {
    Show(_rateMenu);
    _rateMenu->SetCloseHandler(std::move(closeHandler));
}

void MenusController::HideCurrentMenu() { Show(nullptr); }

bool MenusController::TakeAction() {
    uint64_t frame = Engine::Time::FrameCount();
    if (frame == _actionFrame) return false;
    _actionFrame = frame;
    return true;
}

void MenusController::OnUpdate() {
    if (!Engine::Input::BackKeyReleased() || !_currentMenu) return;
    // A game-services screen over the menus is the platform's: the back key closes it.
    if (auto* screen = GetScene()->FindComponent<Platform::GameServicesScreen>(); screen && !screen->Closed()) {
        screen->Close();
        return;
    }
    if (!TakeAction()) return;
    _currentMenu->OnBackKey();
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
