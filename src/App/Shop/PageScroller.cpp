/*
 * Lays pages out in a row and moves the row so that one page stands at the snapping point. A drag
 * passes from OnScrollBegin to OnScrollEnd, coasts until AfterLateUpdate finds it slow enough, and
 * then becomes a target through ScrollToPosition. OnPhysicsStep carries the content to _destX and
 * rescales the pages on each step. The flags _scrolling and _scrollingByEnertion hold that
 * movement back, so the user's drag and the snap do not compete for the content.
 */
#include "App/Shop/PageScroller.h"

#include "App/Shop/PageScrollRect.h"
#include "Engine/Core/CloneMap.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/LayoutRect.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vostrel::Skyrung::App::Shop {

void PageScroller::SetScales(float maxScale, float minScale, float scalePointDist, float scaleSpeed) {
    _maxScale = maxScale;
    _minScale = minScale;
    _scalePointDist = scalePointDist;
    _scaleSpeed = scaleSpeed;
}

void PageScroller::OnCreate() {
    _transform = GetComponent<Engine::LayoutRect>();
    if (!_transform) throw std::logic_error("[PageScroller] '" + Object().Name() + "' has no layout rectangle");
    // The scroll view is looked up among the parents and may be absent; the pages can then still
    // be moved through ScrollToPosition and SetPosition.
    _scrollRect = Object().GetComponentInParent<PageScrollRect>();
    if (_scrollRect) _scrollRect->Callback = this;
}

float PageScroller::ContentX() const { return _transform->AnchoredPosition().x; }

void PageScroller::SetContentX(float x) {
    Engine::Vec2 p = _transform->AnchoredPosition();
    _transform->SetAnchoredPosition({x, p.y});
}

void PageScroller::OnChildrensUpdated() {
    // The pages and their scaled parts, from the children.
    _childTransforms.clear();
    _childScaleTransforms.clear();
    for (auto* child : Object().Children()) {
        if (!child->ActiveSelf()) continue;
        auto* rect = child->GetComponent<Engine::LayoutRect>();
        if (!rect) continue;
        const auto& inner = child->Children();
        // The part to scale is the page's first child, or the page itself when that is missing or
        // has no layout rectangle. Either way one entry is added to each list, so the same index
        // means the same page in both.
        auto* scaled = inner.empty() ? nullptr : inner.front()->GetComponent<Engine::LayoutRect>();
        _childTransforms.push_back(rect);
        _childScaleTransforms.push_back(scaled ? scaled : rect);
    }
    // The row, left to right without gaps; the content as wide as the row.
    _width = 0;
    for (auto* page : _childTransforms) {
        float w = page->Size().x;
        page->SetAnchor({0, page->Anchor().y});
        // Pages are placed by their centres: widths 4 and 6 put them at 2 and 7 in a row 10 wide.
        page->SetAnchoredPosition({_width + w * 0.5f, page->AnchoredPosition().y});
        _width += w;
    }
    _transform->SetSize({_width, _transform->Size().y});
    // Back to the page the view was moving to, in the new row.
    ScrollToPosition(_destPos);
}

float PageScroller::Distance(size_t i) const {
    // Zero when the content stands at GetXForPosition(i), which is this formula solved for the
    // content's x.
    return std::fabs(_childTransforms[i]->AnchoredPosition().x + ContentX() - _width * 0.5f);
}

float PageScroller::GetXForPosition(int position) const {
    float before = 0;
    for (int i = 0; i < position && i < PageCount(); ++i) before += _childTransforms[static_cast<size_t>(i)]->Size().x;
    float own = position >= 0 && position < PageCount() ? _childTransforms[static_cast<size_t>(position)]->Size().x : 0;
    // Half the row minus the page's centre. With three pages 4 wide the row is 12, so page 0 gives
    // 4, page 1 gives 0 and page 2 gives -4.
    return _width * 0.5f - before - own * 0.5f;
}

// The inner max keeps the upper bound at 0 for an empty row, since std::clamp needs a range that
// is not reversed.
int PageScroller::Clamp(int page) const { return std::clamp(page, 0, std::max(0, PageCount() - 1)); }

void PageScroller::ScrollToPosition(int destPos) {
    // The target page, clamped to the row, and where the content stands for it.
    _destPos = Clamp(destPos);
    _destX = GetXForPosition(_destPos);
    _moving = true;
    // Tell the listeners the page now aimed at.
    OnPositionChanged.Raise(_destPos);
}

void PageScroller::SetPosition(int destPos) {
    // The page in place at once: clamped, the pages scaled for it, the
    // content put there, and the listeners told.
    _destPos = Clamp(destPos);
    _destX = GetXForPosition(_destPos);
    ScalePages(Engine::Time::DeltaTime());
    SetContentX(_destX);
    _moving = true;
    OnPositionChanged.Raise(_destPos);
}

int PageScroller::GetPositionToSnap() const {
    int best = 0;
    float bestDistance = 0;
    bool any = false;
    for (size_t i = 0; i < _childTransforms.size(); ++i) {
        float d = Distance(i);
        // Along the row the distances fall to the nearest page and then rise, so the search can
        // stop at the first page that is no closer. Stopping on equality keeps the lower of two
        // equal pages.
        if (any && !(d < bestDistance)) break;
        any = true;
        best = static_cast<int>(i);
        bestDistance = d;
    }
    return best;
}

void PageScroller::OnScrollBegin() {
    // Inertia is on only from the start of a drag until the snap, so the view's own coasting does
    // not push against the movement in OnPhysicsStep.
    if (_scrollRect) _scrollRect->SetInertia(true);
    _scrolling = true;
}

void PageScroller::OnScrollEnd() {
    _scrolling = false;
    // The snap is not chosen yet: the content may still coast past several pages, and
    // AfterLateUpdate picks one when it has slowed.
    _scrollingByEnertion = true;
}

void PageScroller::AfterLateUpdate() {
    if (!_scrollingByEnertion) return;
    float velocity = _scrollRect ? std::fabs(_scrollRect->Velocity().x) : 0;
    // At the default speed of 10, coasting ends below 2.5 units per second. The flag is cleared
    // before the new target is set, so the next physics step can already move toward it.
    if (velocity < _speed * 0.25f) {
        _scrollingByEnertion = false;
        if (_scrollRect) _scrollRect->SetInertia(false);
        ScrollToPosition(GetPositionToSnap());
    }
}

void PageScroller::OnPhysicsStep() {
    constexpr float step = Engine::Time::FixedDeltaTime;
    // Moving to the target page while nobody drags and nothing coasts.
    if (_moving && !_scrolling && !_scrollingByEnertion) {
        float x = ContentX();
        if (x == _destX) {
            _moving = false;
        } else {
            float reach = _speed * step;
            // The last step lands on _destX itself instead of passing it: with a reach of 0.2,
            // content 0.15 away is put exactly in place. The equality test above relies on this to
            // end the movement.
            float next = std::fabs(_destX - x) <= reach ? _destX : x + (_destX > x ? reach : -reach);
            SetContentX(next);
        }
    }
    // Every page scaled by its distance from the snapping point.
    ScalePages(step);
}

void PageScroller::ScalePages(float seconds) {
    if (_childTransforms.empty()) return;
    bool settling = !_scrolling && !_scrollingByEnertion;
    // Capped at 1 so that a long frame cannot carry a page beyond its target size. The smooth step
    // then turns 0.5 into 0.5 and 0.25 into about 0.16.
    float t = std::clamp(_scaleSpeed * seconds, 0.0f, 1.0f);
    float s = 3 * t * t - 2 * t * t * t;
    for (size_t i = 0; i < _childTransforms.size(); ++i) {
        float d = std::min(Distance(i), _scalePointDist);
        // The size falls evenly with distance and stays at the minimum from _scalePointDist
        // outward: with the defaults, a page 2 away aims at 0.9 and one 4 or more away at 0.8. A
        // distance setting of zero avoids the division and gives full size.
        float target = _scalePointDist > 0 ? _minScale + (_maxScale - _minScale) * (1 - d / _scalePointDist) : _maxScale;
        Engine::LayoutRect* scaled = _childScaleTransforms[i];
        float current = scaled->LocalScale().x;
        // While dragged or coasting, a page below its target is left alone and grows only once the
        // view settles.
        if (!(current > target || settling)) continue;
        float next = current + (target - current) * s;
        scaled->SetLocalScale({next, next, 1});
    }
}

} // namespace Vostrel::Skyrung::App::Shop
