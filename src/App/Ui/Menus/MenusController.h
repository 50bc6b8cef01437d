#pragma once
// The menu switcher: it owns the game's full-screen menus (main menu, shop,
// settings, game panel, pause, result, rate prompt) and keeps at most one of them
// on screen. Showing a menu hides the current one, shows the new one, makes it
// current and only then passes it its values. The rate prompt, when due, comes
// before the result menu; the back key goes to the current menu when it is
// released, and does nothing while no menu is current.
#include "Engine/Core/Component.h"
#include "Engine/Core/Delegate.h"
#include "Engine/Core/Event.h"
#include "Game/Menus/IGameMenus.h"

#include <cstdint>

namespace Engine { class GameObject; }
namespace Vostrel::Skyrung::Game::Menus { class IGameInfoPanel; }

namespace Vostrel::Skyrung::App::Ui::Menus {

using Game::Menus::IGameInfoPanel;
using Game::Menus::IGamePanelContoller;
class IMenuController;
class GameMenuController;
class MainMenuController;
class PauseMenuController;
class RateMenuController;
class ResultMenuController;

class MenusController : public Engine::Component, public Game::Menus::IGameMenus {
public:
    MenusController() = default;

    // The designer's menus, reached only through the menu and panel contracts
    // (and the rate prompt's own two operations). Any may be left out: a
    // menu that is not there is shown as no menu.
    void SetMenus(MainMenuController* mainMenu, IMenuController* shopMenu, GameMenuController* gameMenu,
                  PauseMenuController* pauseMenu, ResultMenuController* resultMenu, RateMenuController* rateMenu);
    void SetMainMenu(IMenuController* mainMenu) { _mainMenu = mainMenu; }
    void SetShopMenu(IMenuController* shopMenu) { _shopMenu = shopMenu; }
    void SetGameMenu(IMenuController* menu, IGamePanelContoller* panel);
    void SetPauseMenu(IMenuController* menu, IGameInfoPanel* panel);
    void SetResultMenu(IMenuController* menu, IGameInfoPanel* panel);
    void SetRateMenu(RateMenuController* rateMenu) { _rateMenu = rateMenu; }
    void SetSettingsMenu(IMenuController* settingsMenu) { _settingsMenu = settingsMenu; }
    // An element shown while no menu is current, so that a press then reaches nothing.
    void SetNoMenuBlocker(Engine::GameObject* blocker);

    void ShowMainMenu();
    void ShowShopMenu();
    void ShowSettingsMenu();
    IGamePanelContoller* ShowGameMenu() override;
    void ShowPauseMenu(int64_t score, int64_t progress);
    void ShowResultMenu(int64_t score, int64_t progress) override;
    void ShowRateMenu(Engine::Delegate<void()> closeHandler);
    void HideCurrentMenu();

    IMenuController* CurrentMenu() const { return _currentMenu; }
    IMenuController* MainMenu() const { return _mainMenu; }
    IMenuController* ShopMenu() const { return _shopMenu; }
    IMenuController* SettingsMenu() const { return _settingsMenu; }
    IMenuController* GameMenu() const { return _gameMenu; }
    IMenuController* PauseMenu() const { return _pauseMenu; }
    IMenuController* ResultMenu() const { return _resultMenu; }
    IMenuController* RateMenu() const;

    // Raised by ShowResultMenu with (score, progress), once a result, before the prompt or the result is shown.
    Engine::Event<int64_t, int64_t> OnResultShown;

    // A player's action on a menu (a button, the back key) goes through here:
    // false when one has already been taken in this frame, so a double press
    // in one frame acts once.
    bool TakeAction();

protected:
    void OnUpdate() override;

private:
    // The rate prompt when it is due, else the result menu itself.
    void ShowResultPanel(int64_t score, int64_t progress);
    void Show(IMenuController* menu);
    void UpdateBlocker();

    IMenuController* _mainMenu = nullptr;
    IMenuController* _shopMenu = nullptr;
    IMenuController* _settingsMenu = nullptr;
    IMenuController* _gameMenu = nullptr;
    IGamePanelContoller* _gamePanel = nullptr;
    IMenuController* _pauseMenu = nullptr;
    IGameInfoPanel* _pausePanel = nullptr;
    IMenuController* _resultMenu = nullptr;
    IGameInfoPanel* _resultPanel = nullptr;
    RateMenuController* _rateMenu = nullptr;
    IMenuController* _currentMenu = nullptr;
    Engine::GameObject* _noMenuBlocker = nullptr;
    uint64_t _actionFrame = UINT64_MAX;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
