/*
 * Drives the panel shown during a run: its score, progress and coin numbers, and the coin and
 * bonus flights over it. OnCreate builds a pool from each template; ShowCoin and ShowBonus take a
 * copy, list it as active and send it off, and its arrival callback gives it back through Release.
 * A coin adds its value to the shown money on arrival, while a bonus changes no number. The pause
 * button, a lost focus and an application pause all lead to OnPauseClicked.
 */
#include "App/Ui/Menus/GameMenuController.h"

#include "App/SceneLookups.h"
#include "App/Ui/Menus/MenuAction.h"
#include "App/Ui/Menus/MenusController.h"
#include "App/Ui/MovingEffect.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"
#include "Game/GameController.h"
#include "Game/GameStats.h"

#include <algorithm>
#include <string>

namespace Vostrel::Skyrung::App::Ui::Menus {

GameMenuController::~GameMenuController() = default;

void GameMenuController::OnCreate() {
    // Without these parts no pool is made, and ShowCoin and ShowBonus then return at once.
    if (!_w.coin || !_w.bonus || !_w.parent) {
        Engine::Log::Error("[GameMenuController] '" + Object().Name() + "' needs its coin, its bonus and its rectangle");
        return;
    }
    auto& coin = _w.coin->Object();
    coin.SetActive(false);
    _coinsPool = std::make_unique<CoinsPool>(&coin, _w.parent);
    // Half the scaled width: a size of 2 at scale 0.5 gives 0.5. The bonus takes its own half
    // width with a minus sign.
    if (auto* rect = coin.GetComponent<Engine::LayoutRect>()) _coinShift = rect->Size().x * 0.5f * rect->LocalScale().x;
    auto& bonus = _w.bonus->Object();
    bonus.SetActive(false);
    _bonusesPool = std::make_unique<BonusPool>(&bonus, _w.parent);
    if (auto* rect = bonus.GetComponent<Engine::LayoutRect>())
        _bonusShift = rect->Size().x * -0.5f * rect->LocalScale().x;
}

void GameMenuController::OnStart() {
    _connections += MenuAction::Bind(_w.pauseButton, *this, {this, &GameMenuController::OnPauseClicked});
}

// Hiding releases the active copies one by one from the back of each list. If no pools were made,
// the lists are empty and the pools are not touched.
void GameMenuController::SetVisible(bool visible) {
    _visible = visible;
    if (_w.view) _w.view->SetActive(visible);
    if (visible) {
        SetCurrMoney(Skyrung::Game::GameStats::GetMoney());
        return;
    }
    // Flights in progress end where they are, unpaid: the shown money is read again on the next showing.
    while (!_activeCoins.empty()) Release(_activeCoins, *_coinsPool, _activeCoins.back());
    while (!_activeBonuses.empty()) Release(_activeBonuses, *_bonusesPool, _activeBonuses.back());
}

void GameMenuController::SetScore(int64_t score) {
    _score = score;
    if (_w.scoreText) _w.scoreText->SetText(std::to_string(score));
}

void GameMenuController::SetProgress(int64_t stacks) {
    _stacks = stacks;
    if (_w.progressText) _w.progressText->SetText(std::to_string(stacks));
}

void GameMenuController::SetCurrMoney(int64_t moneyCount) {
    _currentMoney = moneyCount;
    if (_w.moneyText) _w.moneyText->SetText(std::to_string(moneyCount));
}

template <class P>
void GameMenuController::Release(std::vector<MovingEffect*>& active, P& pool, MovingEffect* effect) {
    // The effect must still be in the list, since erase needs a real element; each flight is
    // therefore released once.
    active.erase(std::find(active.begin(), active.end(), effect));
    auto& element = effect->Object();
    pool.Free(&element);
    element.SetActive(false);
}

void GameMenuController::ShowCoin(Engine::Vec2 vector, int64_t coinsCount) {
    if (!_coinsPool) return;
    auto* coin = _coinsPool->Obtain()->GetComponent<MovingEffect>();
    _activeCoins.push_back(coin);
    Engine::Vec2 dest = _w.moneyIcon ? _w.moneyIcon->AnchoredPosition() : Engine::Vec2{};
    // The amount travels in the callback, so coins in flight together keep their own values.
    coin->Setup({vector.x + _coinShift, vector.y}, {FlightBend, vector.y}, dest,
                [this, coin, coinsCount] { OnCoinArrived(coin, coinsCount); });
    coin->Object().SetActive(true);
}

void GameMenuController::OnCoinArrived(MovingEffect* coin, int64_t coinsCount) {
    // Adds to the number shown, not to the stored money: with 10 shown, two coins of 5 give 15,
    // then 20.
    SetCurrMoney(_currentMoney + coinsCount);
    Release(_activeCoins, *_coinsPool, coin);
}

void GameMenuController::ShowBonus(Engine::Vec2 vector, int64_t value) {
    if (!_bonusesPool) return;
    auto* bonus = _bonusesPool->Obtain()->GetComponent<MovingEffect>();
    if (auto* label = bonus->Object().GetComponentInChildren<Engine::TextLabel>(true))
        label->SetText("+" + std::to_string(value));
    _activeBonuses.push_back(bonus);
    Engine::Vec2 dest = _w.scoreText ? _w.scoreText->GetComponent<Engine::LayoutRect>()->AnchoredPosition() : Engine::Vec2{};
    // The middle point has the opposite x to the coin's, so the two kinds of flight bend to
    // opposite sides.
    bonus->Setup({vector.x + _bonusShift, vector.y}, {-FlightBend, vector.y}, dest,
                 [this, bonus] { OnBonusArrived(bonus); });
    bonus->Object().SetActive(true);
}

void GameMenuController::OnBonusArrived(MovingEffect* bonus) { Release(_activeBonuses, *_bonusesPool, bonus); }

void GameMenuController::OnPauseClicked() {
    Engine::Log::Info("[GameMenuController] OnPauseClicked");
    if (auto* game = FindGameController(*this)) game->SetPaused(true);
    // The menu gets the last values passed to SetScore and SetProgress.
    if (auto* menus = FindMenus(*this)) menus->ShowPauseMenu(_score, _stacks);
}

void GameMenuController::OnApplicationFocus(bool focused) {
    // A hidden panel ignores the loss, so no pause menu opens over another screen.
    if (!focused && _visible) {
        Engine::Log::Info("[GameMenuController] OnApplicationFocus : lost, the run pauses");
        OnPauseClicked();
    }
}

void GameMenuController::OnApplicationPause(bool paused) {
    if (paused && _visible) {
        Engine::Log::Info("[GameMenuController] OnApplicationPause : the run pauses");
        OnPauseClicked();
    }
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
