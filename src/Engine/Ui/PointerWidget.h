#pragma once
// Base of the widgets that take the pointer inside a canvas: buttons take
// presses, scroll views take drags. The canvas finds the topmost element
// under the pointer and hands the press to the nearest widget on it or its
// parents that takes presses, and a drag to the nearest that takes drags.
// Widgets of a hidden element, or disabled ones, receive nothing.
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <memory>

namespace Engine {

class Canvas;

struct UiPointerEvent {
    int pointerId = 0;
    Vec2 world;        // where the pointer is now, in world units
    Vec2 worldDelta;   // since the previous event of this pointer
    Vec2 pressWorld;   // where it went down
};

class PointerWidget : public Component {
public:
    PointerWidget() = default;
    // A copy is a new widget: it gets its own life token.
    PointerWidget(const PointerWidget& other) : Component(other) {}

    // Lives exactly as long as this widget; the canvas holds it weakly, so a
    // widget freed during a press is never called again.
    std::weak_ptr<int> LifeToken() const { return _lifeToken; }

protected:
    friend class Canvas;

    virtual bool TakesPress() const { return false; }
    virtual bool TakesDrag() const { return false; }
    // A press that landed on this widget's element (or a child of it).
    virtual void PressDown(const UiPointerEvent& /*e*/) {}
    // The press ended; `inside` when the pointer was released over this widget.
    virtual void PressUp(const UiPointerEvent& /*e*/, bool /*inside*/) {}
    // The press was taken over by a drag, or the canvas went away.
    virtual void PressCancel() {}
    virtual void BeginDrag(const UiPointerEvent& /*e*/) {}
    virtual void Drag(const UiPointerEvent& /*e*/) {}
    virtual void EndDrag(const UiPointerEvent& /*e*/) {}

private:
    std::shared_ptr<int> _lifeToken = std::make_shared<int>(0);
};

} // namespace Engine
