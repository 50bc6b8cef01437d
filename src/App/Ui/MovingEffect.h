#pragma once
// Flies a user-interface element by its anchored position, from a start point
// to an end point in a fixed time, along the quadratic Bezier curve through a
// control point or, without one, on a straight line. It advances on every
// frame while its element is shown and calls its callback on arrival (and on
// every frame after, until its owner hides the element).
#include "Engine/Core/Component.h"
#include "Engine/Core/Delegate.h"
#include "Game/Ui/CurveStep.h"
#include "Library/IPoolable.h"

namespace Engine { class LayoutRect; }

namespace Vostrel::Skyrung::App::Ui {

class MovingEffect : public Engine::Cloneable<MovingEffect>, public Mossgard::Library::IPoolable {
public:
    using OnComplete = Engine::Delegate<void()>;

    MovingEffect() = default;
    explicit MovingEffect(float animDuration) : _animDuration(animDuration) {}
    MovingEffect(const MovingEffect& other);

    // Places the element at `start` at once and flies it from there.
    void Setup(Engine::Vec2 start, Engine::Vec2 middle, Engine::Vec2 dest, OnComplete onComplete);
    void Setup(Engine::Vec2 start, Engine::Vec2 dest, OnComplete onComplete);
    void Reset() override { _path.Rewind(); }

    float AnimDuration() const { return _animDuration; }
    void SetAnimDuration(float seconds) { _animDuration = seconds; }
    float Progress() const { return _path.Progress(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::LayoutRect* Transform();

    float _animDuration = 0.6f;
    Engine::LayoutRect* _transform = nullptr;
    Game::Ui::CurveStep _path;
    OnComplete _onComplete;
};

} // namespace Vostrel::Skyrung::App::Ui
