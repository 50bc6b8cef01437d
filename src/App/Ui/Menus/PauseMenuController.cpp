/*
 * Shows a paused run's score and progress and ends the pause in one of two ways: resuming the run,
 * or dropping it for the main menu. The buttons pass the switcher's check inside MenuAction, while
 * the pause key is polled in OnUpdate and has to make that check itself.
 */
#include "App/Ui/Menus/PauseMenuController.h"

#include "App/SceneLookups.h"
#include "App/Ui/Menus/MenuAction.h"
#include "App/Ui/Menus/MenusController.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/TextLabel.h"
#include "App/AppController.h"
#include "Game/GameController.h"

#include <string>

namespace Vostrel::Skyrung::App::Ui::Menus {

void PauseMenuController::OnStart() {
    _connections += MenuAction::Bind(_w.exitButton, *this, {this, &PauseMenuController::OnExitClicked});
    _connections += MenuAction::Bind(_w.resumeButton, *this, {this, &PauseMenuController::OnResumeClicked});
}

void PauseMenuController::OnUpdate() {
    if (!_visible || !Engine::Input::KeyPressed(Engine::Key::Pause)) return;
    // Taken before the check below, so the press is used up even when another action has already
    // claimed this frame.
    Engine::Input::TakeKeyPressed(Engine::Key::Pause);
    auto* menus = FindMenus(*this);
    if (menus && !menus->TakeAction()) return;
    OnResumeClicked();
}

void PauseMenuController::SetVisible(bool visible) {
    _visible = visible;
    if (_w.view) _w.view->SetActive(visible);
}

void PauseMenuController::SetScore(int64_t score) {
    if (_w.scoreText) _w.scoreText->SetText(std::to_string(score));
}

void PauseMenuController::SetProgress(int64_t stacks) {
    if (_w.progressText) _w.progressText->SetText(std::to_string(stacks));
}

void PauseMenuController::OnExitClicked() {
    Engine::Log::Info("[PauseMenuController] OnExitClicked");
    // The run is stopped and reset before the main menu appears, so no paused run is left behind
    // it.
    if (auto* game = FindGameController(*this)) {
        game->StopGame();
        game->ResetGame();
    }
    if (auto* app = FindAppController(*this)) app->ShowMainMenu();
}

void PauseMenuController::OnResumeClicked() {
    Engine::Log::Info("[PauseMenuController] OnResumeClicked");
    // The run is unpaused first, then the game panel replaces this menu.
    if (auto* game = FindGameController(*this)) game->SetPaused(false);
    if (auto* menus = FindMenus(*this)) menus->ShowGameMenu();
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
