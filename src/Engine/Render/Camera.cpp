/*
 * Finds the camera a frame is seen through and converts between world units (y up) and view pixels
 * (y down), both directions going through ViewRect.
 */
#include "Engine/Render/Camera.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Runtime.h"

namespace Engine {

Camera* Camera::Main() {
    auto* rt = Runtime::Current();
    if (!rt) return nullptr;
    for (auto* c : rt->GetScene().FindComponents<Camera>())
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

Rect Camera::ViewRect() const {
    Vec3 p = Object().Position();
    return {p.x - ViewWidth / 2, p.y - ViewHeight / 2, ViewWidth, ViewHeight};
}

Vec2 Camera::ScreenToWorld(Vec2 px) const {
    Rect v = ViewRect();
    // With the object at the origin, pixel y 0 gives world y 6.4 and pixel y 800 gives -6.4.
    return {v.x + px.x / Input::ViewWidth * ViewWidth, v.Top() - px.y / Input::ViewHeight * ViewHeight};
}

Vec2 Camera::WorldToScreen(Vec2 w) const {
    Rect v = ViewRect();
    return {(w.x - v.x) / ViewWidth * Input::ViewWidth, (v.Top() - w.y) / ViewHeight * Input::ViewHeight};
}

} // namespace Engine
