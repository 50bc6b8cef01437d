#pragma once
// The game's camera. It only moves vertically: gliding after the tower, down
// from the menu to the story height, or jumping at once to a height. Every
// change of height is announced through OnPositionChanged, which the
// backgrounds, the canvas and the touch area follow.
//
// Heights in the scene are counted from an origin on the climb, which the game
// moves up with the climb: the scene's 0 is the climb's height Origin(). So the
// positions near the camera (the character, the tower, the camera itself) stay
// small numbers however high the climb goes, where single-precision floats
// keep their fractions; what depends on the height on the climb itself (which
// pictures show) adds the origin back, in double precision.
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
    // The height on the climb of the scene's 0 (0 until the game moves it).
    double Origin() const { return _origin; }
    // Moves the origin to `origin`. The camera keeps its place on the climb (its
    // scene height and a move's destination change by the difference), and the
    // listeners are told its new scene height; a move under way goes on.
    void SetOrigin(double origin);
    // The camera's height on the climb: the origin plus its scene height.
    double ClimbY() const { return _origin + static_cast<double>(_currPosition.y); }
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
    double _origin = 0;
    float _destY = 0;
    float _speed = 0;
    bool _moving = false;
    bool _paused = false;
    MoveCompletedHandler _onMoveCompleted;
};

} // namespace Vostrel::Skyrung::Game
