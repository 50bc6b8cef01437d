/*
 * Supplies the shared drawing colour and the default hit test, which fails for a graphic without a
 * LayoutRect.
 */
#include "Engine/Ui/Graphic.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Ui/LayoutRect.h"

namespace Engine {

Color Graphic::DrawColor() const {
    return {Clamp01(_color.r * _stateTint.r), Clamp01(_color.g * _stateTint.g), Clamp01(_color.b * _stateTint.b),
            Clamp01(_color.a * _stateTint.a)};
}

LayoutRect* Graphic::Rect() const { return GetComponent<LayoutRect>(); }

bool Graphic::HitTest(Vec2 world) const {
    auto* r = Rect();
    return r && r->Contains(world);
}

} // namespace Engine
