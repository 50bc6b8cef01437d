#include "App/Ui/Menus/MenusController.h"

#include "App/Ui/Menus/IGamePanelContoller.h"
#include "Engine/Core/Log.h"

namespace Vostrel::Skyrung::App::Ui::Menus {

IGamePanelContoller* MenusController::ShowGameMenu() { return _gamePanel; }

void MenusController::ShowResultMenu(int64_t score, int64_t progress) {
    Engine::Log::Info("[MenusController] ShowResultMenu : score=" + std::to_string(score) +
                      "; progress=" + std::to_string(progress));
    OnResultShown.Raise(score, progress);
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
