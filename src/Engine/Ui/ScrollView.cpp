#include "Engine/Ui/ScrollView.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/LayoutRect.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Moves `current` toward `target` like a critically damped spring that takes
// about `smoothTime` seconds; `velocity` is carried from call to call.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

// Resistance of an elastic edge: the further past the end, the less the content follows.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    float magnitude = (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretch < 0 ? -magnitude : magnitude;
}

} // namespace

ScrollView::ScrollView(const ScrollView& other)
    : Cloneable(other), _content(other._content), _inertia(other._inertia),
      _decelerationRate(other._decelerationRate), _elasticity(other._elasticity), _movement(other._movement) {}

void ScrollView::SetContent(LayoutRect* content) {
    _content = content;
    _hasPrevious = false;
}

LayoutRect* ScrollView::Viewport() const { return GetComponent<LayoutRect>(); }

void ScrollView::SetDecelerationRate(float rate) { _decelerationRate = std::clamp(rate, 0.0f, 1.0f); }
void ScrollView::SetElasticity(float seconds) { _elasticity = std::max(0.0f, seconds); }

float ScrollView::ContentX() const { return _content ? _content->AnchoredPosition().x : 0; }

void ScrollView::SetContentX(float x) {
    if (!_content) return;
    Vec2 p = _content->AnchoredPosition();
    _content->SetAnchoredPosition({x, p.y});
}

float ScrollView::ContentScale() const {
    if (!_content) return 1;
    auto* parent = _content->Object().Parent();
    float s = parent ? std::fabs(parent->LossyScale().x) : 1;
    return s > 0 ? s : 1;
}

float ScrollView::OffsetAt(float contentX) const {
    auto* view = Viewport();
    if (!_content || !view) return 0;
    Rect v = view->WorldRect(), c = _content->WorldRect();
    float shift = (contentX - ContentX()) * ContentScale();
    float left = c.x + shift, right = c.Right() + shift;
    float world;
    if (c.width <= v.width) world = v.x - left;       // a short row stays at the left edge
    else if (left > v.x) world = v.x - left;
    else if (right < v.Right()) world = v.Right() - right;
    else world = 0;
    return world / ContentScale();
}

float ScrollView::HorizontalNormalizedPosition() const {
    auto* view = Viewport();
    if (!_content || !view) return 0;
    Rect v = view->WorldRect(), c = _content->WorldRect();
    float range = c.width - v.width;
    if (range <= 0) return v.x > c.x ? 1.0f : 0.0f;
    return (v.x - c.x) / range;
}

void ScrollView::SetHorizontalNormalizedPosition(float position) {
    auto* view = Viewport();
    if (!_content || !view) return;
    Rect v = view->WorldRect(), c = _content->WorldRect();
    float range = std::max(0.0f, c.width - v.width);
    float wantedLeft = v.x - position * range;
    SetContentX(ContentX() + (wantedLeft - c.x) / ContentScale());
    _velocity = {};
}

void ScrollView::OnStart() {
    _previousX = ContentX();
    _hasPrevious = true;
}

void ScrollView::BeginDrag(const UiPointerEvent& e) {
    _dragging = true;
    _velocity = {};
    _pointerStart = e.world.x;
    _contentStart = ContentX();
    OnDragBegan.Raise();
}

void ScrollView::Drag(const UiPointerEvent& e) {
    if (!_dragging || !_content) return;
    float x = _contentStart + (e.world.x - _pointerStart) / ContentScale();
    float offset = OffsetAt(x);
    if (offset != 0) {
        if (_movement == MovementType::Clamped) {
            x += offset;
        } else if (_movement == MovementType::Elastic) {
            auto* view = Viewport();
            float viewWidth = view ? view->Size().x : 0;
            x += offset - RubberDelta(offset, viewWidth);
        }
    }
    SetContentX(x);
}

void ScrollView::EndDrag(const UiPointerEvent&) {
    _dragging = false;
    OnDragEnded.Raise();
}

void ScrollView::OnDisable() {
    _dragging = false;
    _velocity = {};
}

void ScrollView::OnLateUpdate() {
    float dt = Time::UnscaledDeltaTime();
    if (_content && dt > 0) {
        float x = ContentX();
        if (!_hasPrevious) {
            _previousX = x;
            _hasPrevious = true;
        }
        float offset = OffsetAt(x);
        if (!_dragging && (offset != 0 || _velocity.x != 0)) {
            if (_movement == MovementType::Elastic && offset != 0) {
                float target = x + offset;
                x = SmoothDamp(x, target, _velocity.x, _elasticity, dt);
                if (std::fabs(x - target) < 1e-4f) {
                    x = target;
                    _velocity.x = 0;
                }
            } else if (_inertia) {
                _velocity.x *= std::pow(_decelerationRate, dt);
                if (std::fabs(_velocity.x) < 0.01f) _velocity.x = 0;
                x += _velocity.x * dt;
            } else {
                _velocity.x = 0;
            }
            if (_movement == MovementType::Clamped) {
                float o = OffsetAt(x);
                if (o != 0) {
                    x += o;
                    _velocity.x = 0;
                }
            }
            SetContentX(x);
        }
        if (_dragging) {
            float measured = (x - _previousX) / dt;
            _velocity.x += (measured - _velocity.x) * std::min(1.0f, dt * 10);
        }
        if (x != _previousX) {
            _previousX = x;
            OnValueChanged.Raise({HorizontalNormalizedPosition(), 0});
        }
    }
    OnAfterLateUpdate.Raise();
}

} // namespace Engine
