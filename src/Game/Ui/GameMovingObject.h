#pragma once
// Moves a scene object's world position from a start point to a destination
// over a fixed time, along the quadratic Bezier curve through a control point
// or, without one, on a straight line; the floor tiles slide into place with it.
#include "Engine/Core/Component.h"
#include "Engine/Core/Delegate.h"
#include "Game/Ui/CurveStep.h"
#include "Library/IPoolable.h"

namespace Vostrel::Skyrung::Game::Ui {

class GameMovingObject : public Engine::Component, public Mossgard::Library::IPoolable {
public:
    using OnComplete = Engine::Delegate<void()>;

    GameMovingObject() = default;

    // Places the object at (start, 0) at once and moves it from there.
    void Move(Engine::Vec2 start, Engine::Vec2 middle, Engine::Vec2 dest, OnComplete onComplete = {});
    void Move(Engine::Vec2 start, Engine::Vec2 dest, OnComplete onComplete = {});
    // Ends the move where the object is, without calling the completion callback.
    void Stop() { _active = false; }
    void Reset() override { _path.Rewind(); }

    float Duration() const { return _duration; }
    void SetDuration(float duration) { _duration = duration; }
    bool Active() const { return _active; }
    float Progress() const { return _path.Progress(); }

protected:
    void OnUpdate() override;

private:
    void Start(Engine::Vec2 start, OnComplete onComplete);

    float _duration = 0.6f;
    CurveStep _path;
    OnComplete _onComplete;
    bool _active = false;
};

} // namespace Vostrel::Skyrung::Game::Ui
