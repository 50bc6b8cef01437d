#pragma once
// The menu switcher as the game controller reaches it: it shows the in-game
// panel for a run, and the end-of-run result with the run's two figures.
// The panel and the result screen are the scene's; until the full set of
// menus is in the scene, a run's result is announced through OnResultShown.
#include "App/Ui/Menus/IGamePanelContoller.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <cstdint>

namespace Vostrel::Skyrung::App::Ui::Menus {

class MenusController : public Engine::Cloneable<MenusController> {
public:
    MenusController() = default;
    MenusController(const MenusController& other) : Cloneable(other), _gamePanel(other._gamePanel) {}

    // The scene's in-game panel.
    void SetGamePanel(IGamePanelContoller* panel) { _gamePanel = panel; }
    // Shows the in-game panel and returns it.
    IGamePanelContoller* ShowGameMenu();
    // Shows the end of a run with its score and progress.
    void ShowResultMenu(int64_t score, int64_t progress);

    // Raised by ShowResultMenu with (score, progress).
    Engine::Event<int64_t, int64_t> OnResultShown;

protected:
    void RemapReferences(const Engine::CloneMap& map) override { map.Remap(_gamePanel); }

private:
    IGamePanelContoller* _gamePanel = nullptr;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
