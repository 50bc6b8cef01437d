#pragma once
// A clickable element: a press released over the button raises OnClick, while
// the button is interactable. Its look follows its state through the tint of
// its target graphic (the graphic on its own object unless another is set):
// normal, pressed while held, dimmed while not interactable. A button that is
// not interactable still takes the press, so nothing under it is clicked.
#include "Engine/Core/Event.h"
#include "Engine/Ui/PointerWidget.h"

namespace Engine {

class Graphic;

class Button : public Cloneable<Button, PointerWidget> {
public:
    Button() = default;
    Button(const Button& other);

    Event<> OnClick;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    bool IsPressed() const { return _pressed; }

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    Color NormalTint() const { return _normalTint; }
    Color PressedTint() const { return _pressedTint; }
    Color DisabledTint() const { return _disabledTint; }
    void SetTints(Color normal, Color pressed, Color disabled);

    // Raises OnClick as a release over the button would (when interactable and shown).
    void Click();

protected:
    void OnEnable() override { ApplyLook(); }
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;

    bool TakesPress() const override { return true; }
    void PressDown(const UiPointerEvent& e) override;
    void PressUp(const UiPointerEvent& e, bool inside) override;
    void PressCancel() override;

private:
    void ApplyLook();

    bool _interactable = true;
    bool _pressed = false;
    Graphic* _targetGraphic = nullptr;
    Color _normalTint = Color::White();
    Color _pressedTint = {0.78f, 0.78f, 0.78f, 1};
    Color _disabledTint = {0.7f, 0.7f, 0.7f, 0.6f};
};

} // namespace Engine
