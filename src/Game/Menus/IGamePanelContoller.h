#pragma once
// The in-game panel as the game logic drives it: the two figures, and coins
// and bonus labels that fly to their counters. Points are in the panel's own
// units: a world x, and a world y minus the camera's current height.
#include "Game/Menus/IGameInfoPanel.h"
#include "Engine/Core/Math.h"

namespace Vostrel::Skyrung::Game::Menus {

class IGamePanelContoller : public IGameInfoPanel {
public:
    // Flies one coin from `vector` to the money display; on arrival the shown money grows by coinsCount.
    virtual void ShowCoin(Engine::Vec2 vector, int64_t coinsCount) = 0;
    // Flies a label "+value" from `vector` to the score display.
    virtual void ShowBonus(Engine::Vec2 vector, int64_t value) = 0;
};

} // namespace Vostrel::Skyrung::Game::Menus
