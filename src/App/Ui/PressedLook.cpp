/*
 * Each late update passes the button's state to Apply, which changes the look only when that state
 * differs from the one shown; disabling passes false, so a held look is undone.
 */
#include "App/Ui/PressedLook.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Image.h"

namespace Vostrel::Skyrung::App::Ui {

void PressedLook::OnLateUpdate() {
    if (!_button || _buttonLife.expired()) {
        _button = GetComponent<Engine::Button>();
        _buttonLife = _button ? _button->LifeToken() : std::weak_ptr<int>();
    }
    Apply(_button && _button->IsPressed() && _button->Interactable());
}

void PressedLook::OnDisable() { Apply(false); }

void PressedLook::Apply(bool pressed) {
    // The shift below is relative, so repeating it would make the children drift. With depth 0.06,
    // a child at y 1 sinks to 0.94 and returns to 1.
    if (pressed == _shown) return;
    _shown = pressed;
    if (auto* image = GetComponent<Engine::Image>()) {
        if (pressed && _pressed) image->SetSprite(_pressed);
        else if (!pressed && _normal) image->SetSprite(_normal);
    }
    float shift = pressed ? -_depth : _depth;
    for (auto* child : Object().Children()) {
        Engine::Vec3 p = child->LocalPosition();
        child->SetLocalPosition({p.x, p.y + shift, p.z});
    }
}

} // namespace Vostrel::Skyrung::App::Ui
