#include "App/Ui/MovingEffect.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/LayoutRect.h"
#include "Library/Utils/MathA.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Vostrel::Skyrung::App::Ui {

using Mossgard::Library::Utils::MathA;

namespace {
constexpr float NoControlPoint = -std::numeric_limits<float>::infinity();
} // namespace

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
    _progress = 0;
    _startPosition = start;
    _middlePosition = middle;
    _destPosition = dest;
    _onComplete = std::move(onComplete);
    Transform()->SetAnchoredPosition(start);
}

void MovingEffect::Setup(Engine::Vec2 start, Engine::Vec2 dest, OnComplete onComplete) {
    Setup(start, {NoControlPoint, NoControlPoint}, dest, std::move(onComplete));
}

void MovingEffect::OnUpdate() {
    _progress = _animDuration > 0
                    ? std::clamp(_progress + Engine::Time::DeltaTime() / _animDuration, 0.0f, 1.0f)
                    : 1.0f;
    Engine::Vec2 point = _middlePosition.x == NoControlPoint
                             ? _startPosition + (_destPosition - _startPosition) * _progress
                             : MathA::Bezier(_startPosition, _middlePosition, _destPosition, _progress);
    Transform()->SetAnchoredPosition(point);
    if (_progress >= 1) {
        if (auto onComplete = _onComplete) onComplete();
    }
}

} // namespace Vostrel::Skyrung::App::Ui
