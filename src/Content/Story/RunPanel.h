#pragma once
// A plain in-game panel over the playfield: the run's score, its floors and
// the player's coins as figures at the top of the view, and a "+N" under the
// score for a moment when a bonus is paid. A coin adds to the coins at once.
#include "App/Ui/Menus/IGamePanelContoller.h"
#include "Engine/Core/Component.h"

#include <cstdint>

namespace Engine {
class Scene;
class TextLabel;
} // namespace Engine

namespace Vostrel::Skyrung::Content::Story {

class RunPanel : public Engine::Cloneable<RunPanel>, public App::Ui::Menus::IGamePanelContoller {
public:
    // Seconds a bonus stays shown.
    static constexpr float BonusTime = 1.0f;

    RunPanel() = default;
    RunPanel(const RunPanel& other);

    // A canvas that travels with the camera, with the panel on it.
    static RunPanel& Create(Engine::Scene& scene);

    // Shows `money` coins, the player's purse at the start of a run.
    void ShowMoney(int64_t money);

    void SetScore(int64_t score) override;
    void SetProgress(int64_t progress) override;
    void ShowCoin(Engine::Vec2 vector, int64_t coinsCount) override;
    void ShowBonus(Engine::Vec2 vector, int64_t value) override;

    int64_t Score() const { return _score; }
    int64_t Progress() const { return _progress; }
    int64_t Money() const { return _money; }
    Engine::TextLabel* ScoreLabel() const { return _scoreLabel; }
    Engine::TextLabel* BonusLabel() const { return _bonusLabel; }

protected:
    void OnUpdate() override;
    void RemapReferences(const Engine::CloneMap& map) override;

private:
    int64_t _score = 0;
    int64_t _progress = 0;
    int64_t _money = 0;
    float _bonusLeft = 0;
    Engine::TextLabel* _scoreLabel = nullptr;
    Engine::TextLabel* _progressLabel = nullptr;
    Engine::TextLabel* _moneyLabel = nullptr;
    Engine::TextLabel* _bonusLabel = nullptr;
};

} // namespace Vostrel::Skyrung::Content::Story
