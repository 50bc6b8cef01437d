#pragma once
// The display of a run's two figures.
#include <cstdint>

namespace Vostrel::Skyrung::Game::Menus {

class IGameInfoPanel {
public:
    virtual ~IGameInfoPanel() = default;
    virtual void SetScore(int64_t score) = 0;
    virtual void SetProgress(int64_t progress) = 0;
};

} // namespace Vostrel::Skyrung::Game::Menus
