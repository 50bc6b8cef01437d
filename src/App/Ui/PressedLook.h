#pragma once
// The pressed look of a button drawn as a picture: while the button on its
// own object is held, its image shows the pressed picture and the button's
// content (its children) sinks by `depth` world units; released, both come
// back. A button that is not interactable keeps the normal picture (the
// button dims it).
#include "Engine/Core/Component.h"
#include "Engine/Render/Sprite.h"

namespace Engine {
class Button;
}

#include <memory>

namespace Vostrel::Skyrung::App::Ui {

class PressedLook : public Engine::Cloneable<PressedLook> {
public:
    PressedLook(std::shared_ptr<Engine::Sprite> normal = nullptr, std::shared_ptr<Engine::Sprite> pressed = nullptr,
                float depth = 0.06f)
        : _normal(std::move(normal)), _pressed(std::move(pressed)), _depth(depth) {}
    PressedLook(const PressedLook& other)
        : Cloneable(other), _normal(other._normal), _pressed(other._pressed), _depth(other._depth) {}

    bool ShowsPressed() const { return _shown; }

protected:
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void Apply(bool pressed);

    std::shared_ptr<Engine::Sprite> _normal;
    std::shared_ptr<Engine::Sprite> _pressed;
    float _depth;
    bool _shown = false;
    // The button on the object, looked up again once it is gone.
    Engine::Button* _button = nullptr;
    std::weak_ptr<int> _buttonLife;
};

} // namespace Vostrel::Skyrung::App::Ui
