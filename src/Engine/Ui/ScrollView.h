#pragma once
// A horizontal scroll view: dragging anywhere over the view (its own
// rectangle, the viewport) moves its content left and right. When the drag
// ends the content coasts with the velocity it had, slowing down by
// DecelerationRate (the part of the velocity kept after one second), as long
// as inertia is on. With elastic edges the content can be dragged past its
// ends with growing resistance and springs back within Elasticity seconds;
// clamped edges stop it at the ends.
//
// Notifications: OnDragBegan and OnDragEnded; OnValueChanged(normalized
// position) in every frame in which the content has moved, whoever moved it;
// OnAfterLateUpdate after the view's own work of each frame. Derived views
// can instead override BeginDrag, EndDrag and OnLateUpdate (calling these
// first). Scrolling runs in unscaled time, so it also works while the game is paused.
#include "Engine/Core/Event.h"
#include "Engine/Ui/PointerWidget.h"

namespace Engine {

class LayoutRect;

class ScrollView : public PointerWidget {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollView() = default;

    Event<Vec2> OnValueChanged;
    Event<> OnDragBegan;
    Event<> OnDragEnded;
    Event<> OnAfterLateUpdate;

    // The moving child; its anchored x is the scroll position.
    LayoutRect* Content() const { return _content; }
    void SetContent(LayoutRect* content);
    // The visible area: the view's own rectangle.
    LayoutRect* Viewport() const;

    bool Inertia() const { return _inertia; }
    void SetInertia(bool inertia) { _inertia = inertia; }
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate);
    float Elasticity() const { return _elasticity; }
    void SetElasticity(float seconds);
    MovementType Movement() const { return _movement; }
    void SetMovement(MovementType movement) { _movement = movement; }

    // Content units per second; only x is used.
    Vec2 Velocity() const { return _velocity; }
    void SetVelocity(Vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }
    bool IsDragging() const { return _dragging; }

    // 0 with the content's left edge at the view's left edge, 1 with the right
    // edges together; outside 0..1 while pulled past an end.
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float position);

protected:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDisable() override;

    bool TakesDrag() const override { return true; }
    void BeginDrag(const UiPointerEvent& e) override;
    void Drag(const UiPointerEvent& e) override;
    void EndDrag(const UiPointerEvent& e) override;

private:
    float ContentX() const;
    void SetContentX(float x);
    // World units per content unit.
    float ContentScale() const;
    // How far (in content units) the content must move to be within its bounds.
    float OffsetAt(float contentX) const;

    LayoutRect* _content = nullptr;
    bool _inertia = true;
    float _decelerationRate = 0.12f;
    float _elasticity = 0.15f;
    MovementType _movement = MovementType::Elastic;

    Vec2 _velocity{};
    bool _dragging = false;
    float _pointerStart = 0;
    float _contentStart = 0;
    float _previousX = 0;
    bool _hasPrevious = false;
};

} // namespace Engine
