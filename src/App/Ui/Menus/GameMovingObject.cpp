/*
 * Moves its object from one point to another over a set duration and reports the arrival through a
 * callback. A call to Move stores the path and starts it at once; OnUpdate then advances it every
 * frame until it arrives, and does nothing while idle.
 */
#include "App/Ui/Menus/GameMovingObject.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Library/Utils/MathA.h"

#include <algorithm>
#include <limits>

namespace Vostrel::Skyrung::App::Ui::Menus {

using Mossgard::Library::Utils::MathA;

namespace {
// Marks a straight move. A finite control point can't have this x, so OnUpdate tells the two kinds
// of path apart by x alone.
constexpr float NoControlPoint = -std::numeric_limits<float>::infinity();
} // namespace

// A copy keeps the designer's duration and starts idle.
GameMovingObject::GameMovingObject(const GameMovingObject& other) : Cloneable(other), _duration(other._duration) {}

void GameMovingObject::Move(Engine::Vec2 start, Engine::Vec2 middle, Engine::Vec2 dest, OnComplete onComplete) {
    _progress = 0;
    _startPosition = start;
    _middlePosition = middle;
    _destPosition = dest;
    _onComplete = std::move(onComplete);
    Object().SetPosition({start.x, start.y, 0});
    _active = true;
}

void GameMovingObject::Move(Engine::Vec2 start, Engine::Vec2 dest, OnComplete onComplete) {
    Move(start, {NoControlPoint, NoControlPoint}, dest, std::move(onComplete));
}

void GameMovingObject::OnUpdate() {
    if (!_active) return;
    // A move of no duration arrives in its first step.
    _progress = _duration > 0 ? std::clamp(_progress + Engine::Time::DeltaTime() / _duration, 0.0f, 1.0f) : 1.0f;
    // Progress is a share of the duration, not a distance: with a duration of 2, a frame of 0.5
    // adds 0.25. The clamp makes a late frame end at exactly 1.
    Engine::Vec2 point = _middlePosition.x == NoControlPoint
                             ? _startPosition + (_destPosition - _startPosition) * _progress
                             : MathA::Bezier(_startPosition, _middlePosition, _destPosition, _progress);
    Object().SetPosition({point.x, point.y, 0});
    if (_progress >= 1) {
        _active = false;
        // Runs last, from a copy and with _active already cleared, so the callback may start
        // another Move on this object, which replaces _onComplete.
        if (auto onComplete = _onComplete) onComplete();
    }
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
