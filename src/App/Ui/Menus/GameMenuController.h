#pragma once
// The game panel, shown while a run is in progress: the run's score, its
// progress (the climb's height in floors), the player's money, a pause
// button, and coins and "+N" bonus labels that fly from the character to the
// money and to the score. The flying elements are pooled copies of two hidden
// templates; hiding the panel cancels every flight without paying it, and
// showing it reads the money from the store again. The window losing the
// focus, or being minimised, pauses a run as the pause button does.
#include "App/Ui/Menus/BonusPool.h"
#include "App/Ui/Menus/CoinsPool.h"
#include "Game/Menus/IGamePanelContoller.h"
#include "App/Ui/Menus/IMenuController.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class LayoutRect;
class TextLabel;
} // namespace Engine

namespace Vostrel::Skyrung::App::Ui { class MovingEffect; }

namespace Vostrel::Skyrung::App::Ui::Menus {

class GameMenuController : public Engine::Component,
                           public Game::Menus::IGamePanelContoller,
                           public IMenuController {
public:
    // The x of the control points of the coins' (right) and the bonuses' (left) curves.
    static constexpr float FlightBend = 3.4f;

    struct Widgets {
        Engine::GameObject* view = nullptr;      // the object shown and hidden
        Engine::LayoutRect* parent = nullptr;    // the panel's own rectangle: the flights' space
        Engine::Button* pauseButton = nullptr;
        Engine::TextLabel* scoreText = nullptr;
        Engine::TextLabel* progressText = nullptr;
        Engine::TextLabel* moneyText = nullptr;
        Engine::LayoutRect* moneyIcon = nullptr;
        MovingEffect* coin = nullptr;
        MovingEffect* bonus = nullptr;
    };

    GameMenuController() = default;
    ~GameMenuController() override;

    void SetWidgets(const Widgets& widgets) { _w = widgets; }
    const Widgets& GetWidgets() const { return _w; }

    // IMenuController.
    void SetVisible(bool visible) override;
    void OnBackKey() override { OnPauseClicked(); }
    // IGameInfoPanel, IGamePanelContoller.
    void SetScore(int64_t score) override;
    void SetProgress(int64_t stacks) override;
    void ShowCoin(Engine::Vec2 vector, int64_t coinsCount) override;
    void ShowBonus(Engine::Vec2 vector, int64_t value) override;

    void SetCurrMoney(int64_t moneyCount);
    void OnPauseClicked();

    bool Visible() const { return _visible; }
    int64_t Score() const { return _score; }
    int64_t Stacks() const { return _stacks; }
    int64_t CurrentMoney() const { return _currentMoney; }
    const std::vector<MovingEffect*>& ActiveCoins() const { return _activeCoins; }
    const std::vector<MovingEffect*>& ActiveBonuses() const { return _activeBonuses; }
    const CoinsPool* Coins() const { return _coinsPool.get(); }
    const BonusPool* Bonuses() const { return _bonusesPool.get(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

private:
    void OnCoinArrived(MovingEffect* coin, int64_t coinsCount);
    void OnBonusArrived(MovingEffect* bonus);
    template <class P> static void Release(std::vector<MovingEffect*>& active, P& pool, MovingEffect* effect);

    Widgets _w;
    int64_t _score = 0;
    int64_t _stacks = 0;
    int64_t _currentMoney = 0;
    std::unique_ptr<CoinsPool> _coinsPool;
    std::vector<MovingEffect*> _activeCoins;
    float _coinShift = 0;
    std::unique_ptr<BonusPool> _bonusesPool;
    std::vector<MovingEffect*> _activeBonuses;
    float _bonusShift = 0;
    bool _visible = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
