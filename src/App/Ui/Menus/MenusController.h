#pragma once
// The menu switcher: it owns the game's six full-screen menus (main menu,
// shop, game panel, pause, result, rate prompt) and keeps at most one of them
// on screen. Showing a menu hides the current one, shows the new one, makes it
// current and only then passes it its values. The rate prompt, when due, comes
// before the result menu; the back key goes to the current menu when it is
// released, and does nothing while no menu is current.
#include "Engine/Core/Component.h"
#include "Engine/Core/Delegate.h"

#include <cstdint>

namespace Engine { class GameObject; }

namespace Vostrel::Skyrung::App::Ui::Menus {

class IGamePanelContoller;
class IMenuController;
class GameMenuController;
class MainMenuController;
class PauseMenuController;
class RateMenuController;
class ResultMenuController;

class MenusController : public Engine::Cloneable<MenusController> {
public:
    MenusController() = default;
    MenusController(const MenusController& other);

    // The designer's menus. The shop is reached through the menu contract only.
    void SetMenus(MainMenuController* mainMenu, IMenuController* shopMenu, GameMenuController* gameMenu,
                  PauseMenuController* pauseMenu, ResultMenuController* resultMenu, RateMenuController* rateMenu);
    void SetShopMenu(IMenuController* shopMenu) { _shopMenu = shopMenu; }
    // An element shown while no menu is current, so that a press then reaches nothing.
    void SetNoMenuBlocker(Engine::GameObject* blocker);

    void ShowMainMenu();
    void ShowShopMenu();
    IGamePanelContoller* ShowGameMenu();
    void ShowPauseMenu(int64_t score, int64_t progress);
    void ShowResultMenu(int64_t score, int64_t progress);
    void ShowRateMenu(Engine::Delegate<void()> closeHandler);
    void HideCurrentMenu();

    IMenuController* CurrentMenu() const { return _currentMenu; }
    MainMenuController* MainMenu() const { return _mainMenu; }
    IMenuController* ShopMenu() const { return _shopMenu; }
    GameMenuController* GameMenu() const { return _gameMenu; }
    PauseMenuController* PauseMenu() const { return _pauseMenu; }
    ResultMenuController* ResultMenu() const { return _resultMenu; }
    RateMenuController* RateMenu() const { return _rateMenu; }

    // A player's action on a menu (a button, the back key) goes through here:
    // false when one has already been taken in this frame, so a double press
    // in one frame acts once.
    bool TakeAction();

protected:
    void OnUpdate() override;
    void RemapReferences(const Engine::CloneMap& map) override;

private:
    void Show(IMenuController* menu);
    void UpdateBlocker();

    MainMenuController* _mainMenu = nullptr;
    IMenuController* _shopMenu = nullptr;
    GameMenuController* _gameMenu = nullptr;
    PauseMenuController* _pauseMenu = nullptr;
    ResultMenuController* _resultMenu = nullptr;
    RateMenuController* _rateMenu = nullptr;
    IMenuController* _currentMenu = nullptr;
    Engine::GameObject* _noMenuBlocker = nullptr;
    uint64_t _actionFrame = UINT64_MAX;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
