#pragma once
// The story climb straight from the start of the process, with a plain panel:
// builds the column of story positions from the world catalogue, installs the
// story rules in the game controller, sets up and shows the two story
// background layers, starts a run and, a moment after each run's result,
// resets and starts the next one. Until the pause menu is in the scene, the
// back key (and the pause key, which is the back key during play) pauses and
// resumes the run. The main menu takes this place once the game has its menus.
#include "Content/Gameplay/GameplayObjects.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <cstdint>
#include <memory>

namespace Engine { class Scene; }
namespace Vostrel::Skyrung::Game {
class GameController;
class StoryGameLogic;
class StorySkinsSpritesList;
} // namespace Vostrel::Skyrung::Game
namespace Vostrel::Skyrung::App::Ui::Menus { class MenusController; }

namespace Vostrel::Skyrung::Content::Story {

class RunPanel;

class StoryRun : public Engine::Cloneable<StoryRun> {
public:
    // Seconds between a run's result and the next run.
    static constexpr float RestartDelay = 1.0f;

    StoryRun();
    // A copy shares the original's rules and column, and starts nothing of its own.
    StoryRun(const StoryRun& other);
    ~StoryRun() override;

    // Adds the game controller, the menus switcher, the panel and the run to a
    // scene whose gameplay objects are `objects`.
    static StoryRun& Attach(Engine::Scene& scene, const Gameplay::GameplayObjects& objects);

    Game::GameController* Controller() const { return _controller; }
    RunPanel* Panel() const { return _panel; }
    int RunsStarted() const { return _runsStarted; }
    // The last result shown: (score, progress).
    int64_t LastScore() const { return _lastScore; }
    int64_t LastProgress() const { return _lastProgress; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void RemapReferences(const Engine::CloneMap& map) override;

private:
    Engine::Routine Begin();
    Engine::Routine RestartLater();
    void StartRun();
    void SetUpBackgrounds();
    void OnResultShown(int64_t score, int64_t progress);

    Gameplay::GameplayObjects _objects;
    Game::GameController* _controller = nullptr;
    App::Ui::Menus::MenusController* _menus = nullptr;
    RunPanel* _panel = nullptr;
    std::shared_ptr<Game::StorySkinsSpritesList> _column;
    std::shared_ptr<Game::StoryGameLogic> _logic;
    int _runsStarted = 0;
    int64_t _lastScore = 0;
    int64_t _lastProgress = 0;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Content::Story
