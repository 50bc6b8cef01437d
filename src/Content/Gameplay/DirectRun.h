#pragma once
// A bare climb for the gameplay benchmark and the built-in player's tests,
// with no menus and no rules (the game itself runs through the menus): it
// dresses the character, shows the tap hint, starts the blocks at the first
// jump, lets the camera follow every stacked block and, after a break, starts
// a new run two seconds later. The towers stand on the ground in the first
// world's pictures.
#include "Content/Gameplay/GameplayObjects.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

namespace Engine { class Scene; }
namespace Vostrel::Skyrung::Game { class Block; }

namespace Vostrel::Skyrung::Content::Gameplay {

class DirectRun : public Engine::Component {
public:
    // Seconds between a break and the next run.
    static constexpr float RestartDelay = 2.0f;
    // Speed of the camera after the tower, world units per second.
    static constexpr float CameraSpeed = 8.0f;

    DirectRun() = default;

    // Adds the run to the scene's gameplay objects.
    static DirectRun& Attach(Engine::Scene& scene, const GameplayObjects& objects);

    int RunsStarted() const { return _runsStarted; }
    int StacksThisRun() const { return _stacksThisRun; }

protected:
    void OnStart() override;

private:
    void ResetRun();
    void StartRun();
    void OnFirstJump();
    void OnStackUp(Game::Block* block, bool hightAccuracy);
    void OnBroke();
    Engine::Routine RestartLater();

    GameplayObjects _objects;
    int _runsStarted = 0;
    int _stacksThisRun = 0;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Content::Gameplay
