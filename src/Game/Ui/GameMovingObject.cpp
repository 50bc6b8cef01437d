/*
 * Drives a scene object along a CurveStep path: Move sets up the path, Start places the object and
 * marks the move active, and OnUpdate advances it until arrival.
 */
#include "Game/Ui/GameMovingObject.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"

namespace Vostrel::Skyrung::Game::Ui {

void GameMovingObject::Move(Engine::Vec2 start, Engine::Vec2 middle, Engine::Vec2 dest, OnComplete onComplete) {
    _path.Begin(start, middle, dest);
    Start(start, std::move(onComplete));
}

void GameMovingObject::Move(Engine::Vec2 start, Engine::Vec2 dest, OnComplete onComplete) {
    _path.Begin(start, dest);
    Start(start, std::move(onComplete));
}

void GameMovingObject::Start(Engine::Vec2 start, OnComplete onComplete) {
    _onComplete = std::move(onComplete);
    Object().SetPosition({start.x, start.y, 0});
    _active = true;
}

void GameMovingObject::OnUpdate() {
    if (!_active) return;
    Engine::Vec2 point = _path.Advance(Engine::Time::DeltaTime(), _duration);
    Object().SetPosition({point.x, point.y, 0});
    if (_path.Arrived()) {
        // Cleared before the callback runs, so that a Move made inside it stays active; the call
        // uses a local copy because that Move overwrites _onComplete.
        _active = false;
        if (auto onComplete = _onComplete) onComplete();
    }
}

} // namespace Vostrel::Skyrung::Game::Ui
