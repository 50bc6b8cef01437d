#pragma once
// The game's camera. It only moves vertically: gliding after the tower, down
// from the menu to the story height, or jumping at once to a height. Every
// change of height is announced through OnPositionChanged, which the
// backgrounds, the canvas and the touch area follow.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

namespace Vostrel::Skyrung::Game {

class CameraController : public Engine::Component {
public:
    using MoveCompletedHandler = Engine::Delegate<void()>;
    using PositionChangeHandler = Engine::Event<float>::Handler;

    CameraController() = default;

    // Glides to destY at `speed` units per second of game time, or jumps there
    // at once when speed <= 0 (the handler is then called before returning).
    // A move under way is replaced and its handler forgotten.
    void MoveCamera(float destY, float speed, MoveCompletedHandler moveCompletedHandler = {});
    float CurrY() const { return _currPosition.y; }
    void SetPaused(bool paused) { _paused = paused; }
    bool Paused() const { return _paused; }
    bool Moving() const { return _moving; }
    void ResetController() {}
    // Places the object at the current position and tells the listeners.
    void UpdatePosition();

    // Raised with the camera's new height after every change of position.
    Engine::Event<float> OnPositionChanged;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Vec3 _currPosition{};
    float _destY = 0;
    float _speed = 0;
    bool _moving = false;
    bool _paused = false;
    MoveCompletedHandler _onMoveCompleted;
};

} // namespace Vostrel::Skyrung::Game
