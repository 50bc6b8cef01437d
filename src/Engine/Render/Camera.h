#pragma once
// The orthographic camera: it shows a view of ViewWidth x ViewHeight world
// units centred on its object's position. The view maps to the 600 x 800 view
// pixels (y down) that input and screenshots use.
#include "Engine/Core/Component.h"
#include "Engine/Core/Input.h"

namespace Engine {

class Camera : public Component {
public:
    static constexpr float ViewWidth = 9.6f;
    static constexpr float ViewHeight = 12.8f;

    // The scene's first active camera, or nullptr.
    static Camera* Main();

    Color Background() const { return _background; }
    void SetBackground(Color c) { _background = c; }
    // The world rectangle in view.
    Rect ViewRect() const;
    Vec2 ScreenToWorld(Vec2 viewPixels) const;
    Vec2 WorldToScreen(Vec2 world) const;

private:
    Color _background = {0.2f, 0.3f, 0.45f, 1};
};

} // namespace Engine
