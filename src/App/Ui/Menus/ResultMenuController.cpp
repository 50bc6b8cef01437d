/*
 * Fills and runs the menu shown after a run. Creation and start connect the countdown and the
 * buttons. SetScore has to follow SetVisible(true), because SetVisible hides the new-best mark
 * that SetScore may switch on. The countdown that SetVisible starts ends in OnCountdownEnd, which
 * unlocks the restart. _highscoreBefore carries the old record from one hiding of the menu to the
 * next showing.
 */
#include "App/Ui/Menus/ResultMenuController.h"

#include "App/SceneLookups.h"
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
#include "Game/StoryData.h"
#include "Library/View/CountdownTimer.h"
#include "Library/View/LocalizedText.h"

#include <algorithm>

#include <string>

namespace Vostrel::Skyrung::App::Ui::Menus {

void ResultMenuController::OnCreate() {
    if (_w.restartCountdown)
        _connections += _w.restartCountdown->OnCountdownEnd.Add({this, &ResultMenuController::OnCountdownEnd});
}

void ResultMenuController::OnStart() {
    _connections += MenuAction::Bind(_w.exitButton, *this, {this, &ResultMenuController::OnExitClicked});
    _connections += MenuAction::Bind(_w.restartButton, *this, {this, &ResultMenuController::OnRestartClicked});
    _highscoreBefore = Skyrung::Game::GameStats::GetHighscore();
}

// Hiding runs the same steps as showing, so it also locks the restart and starts the countdown
// again; only the reading of the record is kept for hiding alone.
void ResultMenuController::SetVisible(bool visible) {
    _visible = visible;
    if (_w.view) _w.view->SetActive(visible);
    // Every showing locks the restart for the countdown's time.
    if (_w.restartButton) _w.restartButton->SetInteractable(false);
    if (_w.restartCountdown) {
        _w.restartCountdown->Object().SetActive(true);
        _w.restartCountdown->SetSecondsLeftMode(true);
        // With ticks of 100 ns, the 30000000 of CountdownDuration make the three seconds of the
        // lock.
        _w.restartCountdown->StartCountdown(Engine::Time::UtcNowTicks(), CountdownDuration);
    }
    if (_w.newBest) _w.newBest->SetActive(false);
    // The record the next run has to beat.
    if (!visible) _highscoreBefore = Skyrung::Game::GameStats::GetHighscore();
}

bool ResultMenuController::RestartLocked() const {
    // A menu without a restart button counts as not locked.
    return _w.restartButton && !_w.restartButton->Interactable();
}

bool ResultMenuController::ShowsNewBest() const { return _w.newBest && _w.newBest->ActiveSelf(); }

void ResultMenuController::OnCountdownEnd() {
    // The unlock comes before the focus, so that the keys land on a button that can already be
    // pressed.
    if (_w.restartButton) _w.restartButton->SetInteractable(true);
    if (_w.restartCountdown) _w.restartCountdown->Object().SetActive(false);
    if (_w.navigator && _w.restartButton) _w.navigator->Focus(_w.restartButton);
}

// A tie is no new best: with 120 as the earlier record, a score of 120 leaves the mark hidden and
// 121 shows it.
void ResultMenuController::SetScore(int64_t score) {
    if (_w.scoreText) _w.scoreText->SetText(std::to_string(score));
    // The logic has stored the record before the menu shows: it counts this run.
    if (_w.bestText) _w.bestText->SetText(std::to_string(Skyrung::Game::GameStats::GetHighscore()));
    // The run's score against the record as it stood before the run (the logic stores the new one first).
    if (_w.newBest) _w.newBest->SetActive(score > _highscoreBefore);
}

void ResultMenuController::SetProgress(int64_t stacks) {
    if (_w.progressText) _w.progressText->SetText(std::to_string(stacks));
    if (_w.nextSaveText) {
        int64_t floors = FloorsToNextSave(stacks);
        if (floors > 0) _w.nextSaveText->SetText(NextSaveKey, {floors});
        else _w.nextSaveText->SetExactText("");   // above the last save point of the climb
    }
    if (_w.earnedText) {
        // Stays 0, shown as "+0", when there is no scene, game controller or game logic to ask.
        int64_t earned = 0;
        if (auto* game = GetScene() ? GetScene()->FindComponent<Skyrung::Game::GameController>() : nullptr)
            if (auto* logic = game->GameLogic()) earned = logic->GetCoinsEarned();
        _w.earnedText->SetText("+" + std::to_string(earned));
    }
}

int64_t ResultMenuController::FloorsToNextSave(int64_t stacks) {
    // The search needs the points in ascending order. It finds the first point strictly above
    // `stacks`, so standing on a point counts towards the following one: with points 10 and 25, 10
    // gives 15, 12 gives 13 and 25 gives 0.
    const auto& points = Skyrung::Game::StoryData::SaveStacksPoints();
    auto next = std::upper_bound(points.begin(), points.end(), stacks);
    return next != points.end() ? *next - stacks : 0;
}

void ResultMenuController::OnExitClicked() {
    if (auto* game = FindGameController(*this)) game->ResetGame();
    if (auto* app = FindAppController(*this)) app->ShowMainMenu();
}

// The lock is not tested here: it acts through the button's interactable state, so a direct call
// restarts at once.
void ResultMenuController::OnRestartClicked() {
    if (auto* game = FindGameController(*this)) {
        game->ResetGame();
        game->StartNewGame();
    }
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
