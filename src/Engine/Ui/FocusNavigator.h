#pragma once
// Keyboard and gamepad focus over a menu's buttons. A menu puts one
// FocusNavigator on its root object (inside a canvas) and names its natural
// default with SetDefaultFocus. While the navigator is shown and enabled, the
// buttons below its object that are shown, enabled and interactable take the
// focus: the focused one wears a focus ring (a frame drawn over the menu), the
// arrow keys, the d-pad and the stick move the focus to the nearest button in
// that direction, Tab and Shift+Tab step through the buttons in reading order
// (top to bottom, then left to right, wrapping round), and Enter, Space or a
// gamepad's A press the focused button as a click would.
//
// Each time the navigator is shown the focus starts on the default button
// (or, when that one cannot take it, on the first button in reading order).
// A focused button that is hidden or made not interactable hands the focus on
// in the same way. When several navigators are shown, the one shown last
// takes the keys (a dialog's over its menu's); the others keep their focus
// without a ring until they take the keys again.
//
// The frame's keys reach the navigators through the FocusNavigation module.
#include "Engine/Core/Component.h"
#include "Engine/Core/Input.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Ui/Graphic.h"

#include <memory>
#include <vector>

namespace Engine {

class Button;
class FocusNavigator;

// The frame drawn on the focused button, hugging its edge: a dark band with a
// bright band inside it, so it shows on light and dark art alike. Its corners
// are as round as the rectangle's short side allows, so a round button gets a
// circle and a pill-shaped one a pill. It lies over the button's own rim,
// within its rectangle, so it never crosses a caption or a neighbour that
// the layout keeps clear of the button.
class FocusRing : public Graphic {
public:
    // World units the ring reaches beyond the button's edge, and the bands' widths.
    static constexpr float Reach = 0;
    static constexpr float Band = 0.06f;
    static constexpr float Outline = 0.025f;
    // Pixels of the ring's picture per world unit (the 600 x 800 view's); a
    // larger window has it drawn again at its own size.
    static constexpr float PixelsPerUnit = 62.5f;

    // The ring's picture for a frame of `width` x `height` world units, at
    // `pixelsWide` x `pixelsHigh` pixels.
    static std::shared_ptr<Texture> Picture(Vec2 size, int pixelsWide, int pixelsHigh, Color bright, Color dark);

    FocusRing();
    // The button the ring frames, or nullptr (nothing drawn).
    Button* Target() const;
    void SetNavigator(const FocusNavigator* navigator) { _navigator = navigator; }

    bool HitTest(Vec2) const override { return false; }
    void CollectQuads(RenderList& list, const CanvasDrawContext& context) const override;

    // Whether the player moves through the menus with keys or a gamepad (the
    // ring is drawn) or with the pointer (it is not); set by the focus navigation.
    static bool KeysInUse();
    static void SetKeysInUse(bool inUse);

    Color Bright() const { return _bright; }
    Color Dark() const { return _dark; }

private:
    const FocusNavigator* _navigator = nullptr;
    Color _bright{1.0f, 0.82f, 0.25f, 1};
    Color _dark{0.1f, 0.08f, 0.16f, 0.85f};
    // The picture of the last frame size drawn, made again when the size changes.
    mutable std::shared_ptr<Sprite> _sprite;
    mutable Vec2 _spriteSize{};
};

class FocusNavigator : public Component {
public:
    FocusNavigator() = default;
    ~FocusNavigator() override;

    // The button that takes the focus each time the navigator is shown; it is
    // focused now when the navigator is already shown. nullptr: the first button.
    void SetDefaultFocus(Button* button);
    Button* DefaultFocus() const { return _default; }

    // The focused button, or nullptr when no button can take the focus.
    Button* Focused() const;
    // Focuses `button` when it is one of Candidates(); false otherwise.
    bool Focus(Button* button);
    // Moves the focus: Up, Down, Left, Right (the nearest button that way; none
    // there keeps the focus), Next, Previous (reading order, wrapping round).
    // With nothing focused, any move focuses the default.
    void Move(Key direction);
    // Clicks the focused button; false when none is focused.
    bool PressFocused();

    // The buttons that can take the focus now, in reading order.
    std::vector<Button*> Candidates() const;
    // The navigator that takes the keys now: the last one shown, or nullptr.
    static FocusNavigator* Active();

    FocusRing* Ring() const { return _ring; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLateUpdate() override;

private:
    void Unregister();
    // The focus again on a candidate: the current one, else the default, else the first.
    void Settle(bool toDefault);

    Button* _default = nullptr;
    Button* _focused = nullptr;
    FocusRing* _ring = nullptr;
};

} // namespace Engine
