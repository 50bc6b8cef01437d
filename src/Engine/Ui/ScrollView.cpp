/*
 * Scrolls a content rectangle sideways within the viewport on the same object. Drag places the
 * content straight from the pointer, while OnLateUpdate measures its speed and, once the drag
 * ends, uses that speed to coast or to spring back. Both ask OffsetAt how far a position lies out
 * of range. OnValueChanged is raised only from OnLateUpdate, by comparing with the last reported
 * position, so moves made by other code are reported too.
 */
#include "Engine/Ui/ScrollView.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/LayoutRect.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// One step of a critically damped spring pulling `current` to `target`,
// solved exactly for the step: with e = exp(-w dt) and d = current - target,
//   d' = (d + (v + w d) dt) e,   v' = (v - w (v + w d) dt) e.
// w = SettleRate / settleSeconds leaves under 2% of a still start's distance
// after settleSeconds. `velocity` is carried from call to call.
constexpr float SettleRate = 6.0f;
// With current 100, target 0, no velocity, w = 10 and dt = 0.1, e is 0.368 and drive 100, so the
// result is 73.6 and the velocity -368.
float SpringStep(float current, float target, float& velocity, float settleSeconds, float dt) {
    float w = SettleRate / std::max(0.0001f, settleSeconds);
    float e = std::exp(-w * dt);
    float d = current - target;
    float drive = (velocity + w * d) * dt;
    velocity = (velocity - w * drive) * e;
    return target + (d + drive) * e;
}

// How far the content follows a pull of `overStretch` past its end: all of it
// at first, less and less further out, never more than ElasticReach of the view.
constexpr float ElasticReach = 0.5f;
// A view 600 wide has a reach of 300, so a pull of 300 moves the content about 190. The early
// return avoids dividing by a zero reach.
float ElasticFollow(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    float reach = viewSize * ElasticReach;
    float magnitude = reach * (1.0f - std::exp(-std::fabs(overStretch) / reach));
    return overStretch < 0 ? -magnitude : magnitude;
}

} // namespace

// Dropping the baseline keeps the jump from the old content's position from counting as movement.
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

// World units per unit of the content's anchored position, taken from its parent. Callers divide
// by it, so a zero scale answers 1.
float ScrollView::ContentScale() const {
    if (!_content) return 1;
    auto* parent = _content->Object().Parent();
    float s = parent ? std::fabs(parent->LossyScale().x) : 1;
    return s > 0 ? s : 1;
}

// The correction that brings the content back in range if it stood at `contentX`, or 0 when it is
// in range; nothing is moved. At scale 1, with a view from 0 to 10 and content 30 wide, a left
// edge at 2 gives -2 and one at -25 gives 5.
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
    // Nothing to scroll, so the answer is only 0 or 1, and the division by the range is avoided.
    if (range <= 0) return v.x > c.x ? 1.0f : 0.0f;
    return (v.x - c.x) / range;
}

// The position is not clamped. With a view starting at 0 and a range of 20, 0.25 puts the
// content's left edge at -5. Clearing the velocity stops any coasting from carrying it on.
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
    // Measured from the start of the drag rather than added up per event, so the corrections below
    // do not accumulate.
    float x = _contentStart + (e.world.x - _pointerStart) / ContentScale();
    float offset = OffsetAt(x);
    if (offset != 0) {
        if (_movement == MovementType::Clamped) {
            x += offset;
        } else if (_movement == MovementType::Elastic) {
            auto* view = Viewport();
            float viewWidth = view ? view->Size().x : 0;
            // `x + offset` is the end itself, and the offset points back against the pull, hence
            // the minus. Pulled to 300 past an end at 0 in a view 600 wide, the content stops near
            // 190.
            x += offset - ElasticFollow(offset, viewWidth);
        }
    }
    SetContentX(x);
}

// The velocity is kept, so OnLateUpdate carries the movement on.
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
    // The measured speed divides by `dt`, so a frame without elapsed time is skipped.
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
                x = SpringStep(x, target, _velocity.x, _elasticity, dt);
                // The spring only approaches its target, so the last bit is snapped to end the
                // motion.
                if (std::fabs(x - target) < 1e-4f) {
                    x = target;
                    _velocity.x = 0;
                }
            } else if (_inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.1, a speed of 100 falls to 10.
                _velocity.x *= std::pow(_decelerationRate, dt);
                if (std::fabs(_velocity.x) < 0.01f) _velocity.x = 0;
                x += _velocity.x * dt;
            } else {
                _velocity.x = 0;
            }
            if (_movement == MovementType::Clamped) {
                // Checked again because coasting may have moved `x` past an end since the first
                // check.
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
            // Blends towards the newest speed: at dt = 0.02 a fifth of the difference is taken.
            // Holding the pointer still before release thus lets the speed fade.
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
