#pragma once
// Pages the content of a PageScrollRect: the pages are the content's shown
// children, side by side from left to right. A target page is set by the
// arrows (ScrollToPosition), at once (SetPosition), or by the end of a drag:
// the view coasts under its inertia until it is slower than a quarter of the
// snapping speed, then snaps to the page nearest the snapping point. The snap
// moves the content in physics steps at the snapping speed and stops exactly
// at the page. Each page's first child is scaled by its distance from the
// snapping point, with a smooth step: full size in place, smaller farther out.
//
// States: at rest, snapping (_moving), dragged (_scrolling), coasting
// (_scrollingByEnertion). While dragged or coasting a pending snap waits and
// pages only shrink.
#include "App/Shop/IScrollCallback.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <vector>

namespace Engine { class LayoutRect; }

namespace Vostrel::Skyrung::App::Shop {

class PageScrollRect;

class PageScroller : public Engine::Component, public IScrollCallback {
public:
    using PositionChangeHandler = Engine::Event<int>::Handler;

    PageScroller() = default;

    // Designer settings.
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    float MaxScale() const { return _maxScale; }
    float MinScale() const { return _minScale; }
    float ScalePointDist() const { return _scalePointDist; }
    float ScaleSpeed() const { return _scaleSpeed; }
    void SetScales(float maxScale, float minScale, float scalePointDist, float scaleSpeed);

    // Collects the shown children as the pages (and lays them out from left to
    // right, each at the distance of its centre from the row's left edge, the
    // content as wide as the row), then aims at the current target page. Call
    // it once the pages exist, before anything else.
    void OnChildrensUpdated();
    // Sets the target page (clamped to the pages); the content moves there in physics steps.
    void ScrollToPosition(int destPos);
    // Sets the target page and puts the content there at once.
    void SetPosition(int destPos);
    // The content's anchored x that puts the page in place.
    float GetXForPosition(int position) const;
    int GetCurrentPage() const { return _destPos; }
    // The page nearest the snapping point; of two equally near, the lower.
    int GetPositionToSnap() const;
    // Raised with the target page whenever one is set (also when it did not change).
    Engine::Event<int> OnPositionChanged;

    int PageCount() const { return static_cast<int>(_childTransforms.size()); }
    bool Moving() const { return _moving; }
    bool Scrolling() const { return _scrolling; }
    bool ScrollingByEnertion() const { return _scrollingByEnertion; }
    float DestX() const { return _destX; }
    PageScrollRect* ScrollRect() const { return _scrollRect; }

    // IScrollCallback.
    void OnScrollBegin() override;
    void OnScrollChanged() override {}
    void AfterLateUpdate() override;
    void OnScrollEnd() override;

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;

private:
    float ContentX() const;
    void SetContentX(float x);
    // Distance of page i from the snapping point.
    float Distance(size_t i) const;
    int Clamp(int page) const;
    // Scales every page toward its size for its distance, over `seconds`.
    void ScalePages(float seconds);

    float _speed = 10;
    float _maxScale = 1;
    float _minScale = 0.8f;
    float _scalePointDist = 4;
    float _scaleSpeed = 20;
    Engine::LayoutRect* _transform = nullptr;
    std::vector<Engine::LayoutRect*> _childTransforms;
    std::vector<Engine::LayoutRect*> _childScaleTransforms;
    PageScrollRect* _scrollRect = nullptr;
    float _width = 0;
    bool _moving = false;
    bool _scrolling = false;
    bool _scrollingByEnertion = false;
    int _destPos = 0;
    float _destX = 0;
};

} // namespace Vostrel::Skyrung::App::Shop
