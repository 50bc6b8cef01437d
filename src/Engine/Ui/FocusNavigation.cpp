#include "Engine/Ui/FocusNavigation.h"

#include "Engine/Core/Input.h"
#include "Engine/Ui/FocusNavigator.h"

#include <vector>

namespace Engine {

namespace {
bool g_pauseActsAsBack = true;   // with no navigator shown: during play
} // namespace

void FocusNavigation::ProcessInput() {
    FocusNavigator* navigator = FocusNavigator::Active();
    Input::SetMenuFocus(navigator != nullptr);
    const std::vector<Key> keys = Input::KeysPressed();   // taking changes the list
    // The ring shows once the keys are used and goes when the pointer is.
    for (const auto& p : Input::Pointers())
        if (p.id != KeyPointer && p.phase == PointerPhase::Down) FocusRing::SetKeysInUse(false);
    for (Key key : keys)
        if (key != Key::Sound && key != Key::Fullscreen && key != Key::Pause) FocusRing::SetKeysInUse(true);
    for (Key key : keys) {
        switch (key) {
        case Key::Up:
        case Key::Down:
        case Key::Left:
        case Key::Right:
        case Key::Next:
        case Key::Previous:
            // Without a navigator the moves stay for their readers (the shop pages with Left and Right).
            if (navigator) {
                Input::TakeKeyPressed(key);
                navigator->Move(key);
            }
            break;
        case Key::UpArrow:
            Input::TakeKeyPressed(key);
            if (navigator) navigator->Move(Key::Up);
            else Tap();
            break;
        case Key::Tap:
            Input::TakeKeyPressed(key);
            if (navigator) navigator->PressFocused();
            else Tap();
            break;
        case Key::Press:
            if (navigator) {
                Input::TakeKeyPressed(key);
                navigator->PressFocused();
            }
            break;
        case Key::Pause:
            // During play the pause key does what the back key does there.
            if (!navigator && g_pauseActsAsBack) {
                Input::TakeKeyPressed(key);
                Input::PushKeyReleased(Key::Back);
            }
            break;
        default: break;
        }
        // A press may have closed the menu or opened another.
        navigator = FocusNavigator::Active();
    }
    Input::SetMenuFocus(navigator != nullptr);
}

void FocusNavigation::SetPauseActsAsBack(bool acts) { g_pauseActsAsBack = acts; }
bool FocusNavigation::PauseActsAsBack() { return g_pauseActsAsBack; }

void FocusNavigation::Tap() {
    Input::PushPointer(PointerPhase::Down, TapPoint, KeyPointer);
    Input::PushPointer(PointerPhase::Up, TapPoint, KeyPointer);
}

} // namespace Engine
