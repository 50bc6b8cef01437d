/*
 * Turns presses into clicks and keeps the target graphic's tint in step with the state. PressDown
 * sets the pressed flag, PressUp and PressCancel clear it, and all three use ApplyLook to choose
 * the tint.
 */
#include "Engine/Ui/Button.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Ui/Graphic.h"

namespace Engine {

// The copy starts unpressed and with no OnClick handlers.
Button::Button(const Button& other)
    : Cloneable(other), _interactable(other._interactable), _targetGraphic(other._targetGraphic),
      _normalTint(other._normalTint), _pressedTint(other._pressedTint), _disabledTint(other._disabledTint) {}

void Button::RemapReferences(const CloneMap& map) { map.Remap(_targetGraphic); }

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    // With the press dropped, its release raises no click even if the button is interactable again
    // by then.
    if (!interactable) _pressed = false;
    ApplyLook();
}

Graphic* Button::TargetGraphic() const { return _targetGraphic ? _targetGraphic : GetComponent<Graphic>(); }

void Button::SetTargetGraphic(Graphic* graphic) {
    // Runs before the assignment, while TargetGraphic still finds the old graphic, which would
    // otherwise keep its last tint.
    if (auto* old = TargetGraphic()) old->SetStateTint(Color::White());
    _targetGraphic = graphic;
    ApplyLook();
}

void Button::SetTints(Color normal, Color pressed, Color disabled) {
    _normalTint = normal;
    _pressedTint = pressed;
    _disabledTint = disabled;
    ApplyLook();
}

void Button::ApplyLook() {
    auto* g = TargetGraphic();
    if (!g) return;
    g->SetStateTint(!_interactable ? _disabledTint : _pressed ? _pressedTint : _normalTint);
}

void Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) return;
    OnClick.Raise();
}

void Button::OnDisable() {
    _pressed = false;
    ApplyLook();
}

void Button::PressDown(const UiPointerEvent&) {
    if (!_interactable) return;
    _pressed = true;
    ApplyLook();
}

void Button::PressUp(const UiPointerEvent&, bool inside) {
    // Remembered because the flag is cleared before Click, so OnClick handlers already see the
    // button released.
    bool wasPressed = _pressed;
    _pressed = false;
    ApplyLook();
    if (wasPressed && inside) Click();
}

void Button::PressCancel() {
    _pressed = false;
    ApplyLook();
}

} // namespace Engine
