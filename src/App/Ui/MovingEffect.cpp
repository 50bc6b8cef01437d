#include "App/Ui/MovingEffect.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/LayoutRect.h"

#include <stdexcept>

namespace Vostrel::Skyrung::App::Ui {

// A copy keeps the designer's duration and starts at the beginning of no flight.
MovingEffect::MovingEffect(const MovingEffect& other) : Cloneable(other), _animDuration(other._animDuration) {}

void MovingEffect::OnCreate() { _transform = GetComponent<Engine::LayoutRect>(); }

// A template copy may be set up before its creation step has run.
Engine::LayoutRect* MovingEffect::Transform() {
    if (!_transform) _transform = GetComponent<Engine::LayoutRect>();
    if (!_transform) throw std::logic_error("[MovingEffect] the element '" + Object().Name() + "' has no layout rectangle");
    return _transform;
}

void MovingEffect::Setup(Engine::Vec2 start, Engine::Vec2 middle, Engine::Vec2 dest, OnComplete onComplete) {
    _path.Begin(start, middle, dest);
    _onComplete = std::move(onComplete);
    Transform()->SetAnchoredPosition(start);
}

void MovingEffect::Setup(Engine::Vec2 start, Engine::Vec2 dest, OnComplete onComplete) {
    _path.Begin(start, dest);
    _onComplete = std::move(onComplete);
    Transform()->SetAnchoredPosition(start);
}

void MovingEffect::OnUpdate() {
    Transform()->SetAnchoredPosition(_path.Advance(Engine::Time::DeltaTime(), _animDuration));
    if (_path.Arrived()) {
        if (auto onComplete = _onComplete) onComplete();
    }
}

} // namespace Vostrel::Skyrung::App::Ui
