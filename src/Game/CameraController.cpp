/*
 * Moves an object vertically to a target height, frame by frame or at once, and raises
 * OnPositionChanged with each new height. The stored handler runs on arrival.
 */
#include "Game/CameraController.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"

#include <algorithm>

namespace Vostrel::Skyrung::Game {

void CameraController::OnCreate() { _currPosition = Object().Position(); }

void CameraController::MoveCamera(float destY, float speed, MoveCompletedHandler moveCompletedHandler) {
    _destY = destY;
    _speed = speed;
    _onMoveCompleted = std::move(moveCompletedHandler);
    // Without a positive speed the camera jumps, and the handler runs before this call returns.
    if (speed > 0) {
        _moving = true;
        return;
    }
    _currPosition.y = destY;
    _moving = false;
    UpdatePosition();
    // A copy, since the handler may start another move and replace the stored one.
    if (auto handler = _onMoveCompleted) handler();
}

void CameraController::SetOrigin(double origin) {
    if (origin == _origin) return;
    // The shift keeps origin plus y the same: from origin 0 to 1000, y 1010 becomes 10 and a
    // target of 1020 becomes 20.
    double by = _origin - origin;
    _currPosition.y = static_cast<float>(static_cast<double>(_currPosition.y) + by);
    _destY = static_cast<float>(static_cast<double>(_destY) + by);
    _origin = origin;
    UpdatePosition();
}

void CameraController::OnUpdate() {
    if (!_moving || _paused) return;
    float step = _speed * Engine::Time::DeltaTime();
    float y = _currPosition.y;
    // The clamp lands exactly on _destY, so the equality test below holds on arrival.
    y = y < _destY ? std::min(y + step, _destY) : std::max(y - step, _destY);
    _currPosition.y = y;
    UpdatePosition();
    if (y == _destY) {
        _moving = false;
        if (auto handler = _onMoveCompleted) handler();
    }
}

void CameraController::UpdatePosition() {
    Object().SetPosition(_currPosition);
    OnPositionChanged.Raise(_currPosition.y);
}

} // namespace Vostrel::Skyrung::Game
