#pragma once
// Base of the widgets that draw inside a canvas (images, text labels). The
// canvas asks each shown graphic of its tree, in hierarchy order, to add its
// quads; later graphics are drawn over earlier ones and are hit first.
// A graphic needs a LayoutRect on its object; without one it draws nothing.
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/RenderList.h"

namespace Engine {

class LayoutRect;

// Where a canvas draws its quads.
struct CanvasDrawContext {
    int layer = 0;
    int order = 0;
    float depth = 0;
};

class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // A tint set by the widget that owns the look (a button's pressed and
    // disabled states); multiplied with the colour when drawing.
    Color StateTint() const { return _stateTint; }
    void SetStateTint(Color tint) { _stateTint = tint; }
    // The colour drawn: colour times tint, each part clamped to 0..1.
    Color DrawColor() const;

    // Whether a pointer landing on this graphic stops there (and reaches the
    // widgets of this element and its parents) instead of passing through.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    LayoutRect* Rect() const;
    // Whether the world point lands on this graphic (its rectangle by default).
    virtual bool HitTest(Vec2 world) const;
    // Adds this graphic's quads for this frame.
    virtual void CollectQuads(RenderList& list, const CanvasDrawContext& context) const = 0;

private:
    Color _color = Color::White();
    Color _stateTint = Color::White();
    bool _raycastTarget = true;
};

} // namespace Engine
