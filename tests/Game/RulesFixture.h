#pragma once
// The game's rules over the real parts: a headless runtime with real Box2D, a
// real save database in a temporary folder, the container with the store, the
// gameplay scene in plain pictures, the game controller, the menus switcher
// with a recording panel, and the story logic over a catalogue whose worlds
// are `worldHeight` units tall.
#include "Game/Menus/IGamePanelContoller.h"
#include "Content/Gameplay/GameplayObjects.h"
#include "Engine/Core/Runtime.h"
#include "Game/GameController.h"
#include "Game/StoryGameLogic.h"
#include "Support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace Testing {

// Writes down what the logic shows.
class RecordingPanel : public Vostrel::Skyrung::Game::Menus::IGamePanelContoller {
public:
    std::vector<int64_t> scores, progress, coins, bonuses;
    std::vector<Engine::Vec2> coinPoints, bonusPoints;
    void SetScore(int64_t score) override { scores.push_back(score); }
    void SetProgress(int64_t p) override { progress.push_back(p); }
    void ShowCoin(Engine::Vec2 v, int64_t count) override {
        coins.push_back(count);
        coinPoints.push_back(v);
    }
    void ShowBonus(Engine::Vec2 v, int64_t value) override {
        bonuses.push_back(value);
        bonusPoints.push_back(v);
    }
};

class RulesFixture {
public:
    // worldHeight: the height of each world's section, in world units;
    // withServices false: the container has no game-services facade.
    explicit RulesFixture(float worldHeight = 64.0f, uint64_t seed = 7, bool withServices = true);
    ~RulesFixture();

    Engine::Runtime& Runtime() { return *_runtime; }
    const Vostrel::Skyrung::Content::Gameplay::GameplayObjects& Objects() const { return _objects; }
    Vostrel::Skyrung::Game::GameController& Controller() { return *_controller; }
    Vostrel::Skyrung::Game::StoryGameLogic& Logic() { return *_logic; }
    RecordingPanel& Panel() { return _panel; }
    const Vostrel::Skyrung::Game::StorySkinsSpritesList& Column() const { return *_column; }
    std::vector<std::pair<int64_t, int64_t>>& Results() { return _results; }

    // A block copied from the scene's block object, standing at `position`.
    Vostrel::Skyrung::Game::Block& MakeBlock(Engine::Vec2 position);
    void Frames(int count);

private:
    TempDir _dir;
    std::unique_ptr<Engine::Runtime> _runtime;
    Vostrel::Skyrung::Content::Gameplay::GameplayObjects _objects;
    Vostrel::Skyrung::Game::GameController* _controller = nullptr;
    std::shared_ptr<const Vostrel::Skyrung::Game::StorySkinsSpritesList> _column;
    std::unique_ptr<Vostrel::Skyrung::Game::StoryGameLogic> _logic;
    RecordingPanel _panel;
    std::vector<std::pair<int64_t, int64_t>> _results;
};

} // namespace Testing
