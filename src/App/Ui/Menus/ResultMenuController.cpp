#include "App/Ui/Menus/ResultMenuController.h"

#include "App/Ui/Menus/MenuAction.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/FocusNavigator.h"
#include "Engine/Ui/TextLabel.h"
#include "App/AppController.h"
#include "Game/GameController.h"
#include "Game/GameStats.h"
#include "Library/View/CountdownTimer.h"

#include <string>

namespace Vostrel::Skyrung::App::Ui::Menus {

void ResultMenuController::RemapReferences(const Engine::CloneMap& map) {
    map.Remap(_w.view);
    map.Remap(_w.exitButton);
    map.Remap(_w.restartButton);
    map.Remap(_w.scoreText);
    map.Remap(_w.progressText);
    map.Remap(_w.restartCountdown);
    map.Remap(_w.newBest);
    map.Remap(_w.navigator);
}

void ResultMenuController::OnCreate() {
    if (_w.restartCountdown)
        _connections += _w.restartCountdown->OnCountdownEnd.Add({this, &ResultMenuController::OnCountdownEnd});
}

void ResultMenuController::OnStart() {
    _connections += MenuAction::Bind(_w.exitButton, *this, {this, &ResultMenuController::OnExitClicked});
    _connections += MenuAction::Bind(_w.restartButton, *this, {this, &ResultMenuController::OnRestartClicked});
    _highscoreBefore = Skyrung::Game::GameStats::GetHighscore();
}

void ResultMenuController::SetVisible(bool visible) {
    _visible = visible;
    if (_w.view) _w.view->SetActive(visible);
    // Every showing locks the restart for the countdown's time.
    if (_w.restartButton) _w.restartButton->SetInteractable(false);
    if (_w.restartCountdown) {
        _w.restartCountdown->Object().SetActive(true);
        _w.restartCountdown->StartCountdown(Engine::Time::UtcNowTicks(), CountdownDuration, std::nullopt,
                                            std::string(CountdownFormat));
    }
    if (_w.newBest) _w.newBest->SetActive(false);
    // The record the next run has to beat.
    if (!visible) _highscoreBefore = Skyrung::Game::GameStats::GetHighscore();
}

bool ResultMenuController::RestartLocked() const {
    return _w.restartButton && !_w.restartButton->Interactable();
}

bool ResultMenuController::ShowsNewBest() const { return _w.newBest && _w.newBest->ActiveSelf(); }

void ResultMenuController::OnCountdownEnd() {
    if (_w.restartButton) _w.restartButton->SetInteractable(true);
    if (_w.restartCountdown) _w.restartCountdown->Object().SetActive(false);
    if (_w.navigator && _w.restartButton) _w.navigator->Focus(_w.restartButton);
}

void ResultMenuController::SetScore(int64_t score) {
    if (_w.scoreText) _w.scoreText->SetText(std::to_string(score));
    // The run's score against the record as it stood before the run (the logic stores the new one first).
    if (_w.newBest) _w.newBest->SetActive(score > _highscoreBefore);
}

void ResultMenuController::SetProgress(int64_t stacks) {
    if (_w.progressText) _w.progressText->SetText(std::to_string(stacks));
}

void ResultMenuController::OnExitClicked() {
    auto* scene = GetScene();
    if (auto* game = scene->FindComponent<Skyrung::Game::GameController>()) game->ResetGame();
    if (auto* app = scene->FindComponent<Skyrung::App::AppController>()) app->ShowMainMenu();
}

void ResultMenuController::OnRestartClicked() {
    if (auto* game = GetScene()->FindComponent<Skyrung::Game::GameController>()) {
        game->ResetGame();
        game->StartNewGame();
    }
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
