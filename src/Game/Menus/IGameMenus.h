#pragma once
// What a run needs of the menus: the in-game panel shown when a run starts,
// and the result shown when the character breaks. The menu switcher above the
// game implements it; the game controller finds it in the scene.
#include <cstdint>

namespace Vostrel::Skyrung::Game::Menus {

class IGamePanelContoller;

class IGameMenus {
public:
    virtual ~IGameMenus() = default;
    // Shows the in-game panel and returns it (null when the scene has none).
    virtual IGamePanelContoller* ShowGameMenu() = 0;
    // Shows the result of a run (or the rate prompt first, when it is due).
    virtual void ShowResultMenu(int64_t score, int64_t progress) = 0;
};

} // namespace Vostrel::Skyrung::Game::Menus
