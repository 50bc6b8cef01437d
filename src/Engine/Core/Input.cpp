/*
 * Collects input for one frame in a single process-wide state: pushes append pointer and key
 * events, queries read them, and EndFrame empties the lists. The held flag, last position and menu
 * focus carry over until changed or Reset. Nothing here locks, so pushes and reads must share a
 * thread.
 */
#include "Engine/Core/Input.h"

#include <algorithm>

namespace Engine {
namespace {

struct InputState {
    std::vector<PointerInput> pointers;
    std::vector<Key> released;
    std::vector<Key> pressed;
    bool menuFocus = false;
    bool held = false;
    Vec2 last;
};

InputState& S() {
    static InputState state;
    return state;
}

std::function<void(const PushedInput&)>& PushObserver() {
    static std::function<void(const PushedInput&)> observer;
    return observer;
}

} // namespace

void Input::SetPushObserver(std::function<void(const PushedInput&)> observer) { PushObserver() = std::move(observer); }

void Input::PushPointer(PointerPhase phase, Vec2 screen, int id) {
    // The observer runs before the event is stored, so queries made from it still see the earlier
    // state.
    if (PushObserver()) PushObserver()({PushedInput::Kind::Pointer, phase, screen, Key::Other});
    S().pointers.push_back({phase, screen, id});
    S().last = screen;
    // All pointer ids share this flag; a Down and Up pushed in one frame leave it false, though
    // both events stay listed.
    if (phase == PointerPhase::Down) S().held = true;
    if (phase == PointerPhase::Up) S().held = false;
}

void Input::PushKeyReleased(Key key) {
    if (PushObserver()) PushObserver()({PushedInput::Kind::KeyReleased, PointerPhase::Down, {}, key});
    S().released.push_back(key);
}
void Input::PushKeyPressed(Key key) {
    if (PushObserver()) PushObserver()({PushedInput::Kind::KeyPressed, PointerPhase::Down, {}, key});
    S().pressed.push_back(key);
}
bool Input::KeyPressed(Key key) {
    auto& p = S().pressed;
    return std::find(p.begin(), p.end(), key) != p.end();
}
const std::vector<Key>& Input::KeysPressed() { return S().pressed; }
bool Input::TakeKeyPressed(Key key) {
    auto& p = S().pressed;
    auto it = std::find(p.begin(), p.end(), key);
    if (it == p.end()) return false;
    // Erases one occurrence only, so a key pushed twice can be taken twice.
    p.erase(it);
    return true;
}
void Input::SetMenuFocus(bool active) { S().menuFocus = active; }
bool Input::MenuFocus() { return S().menuFocus; }
const std::vector<PointerInput>& Input::Pointers() { return S().pointers; }
bool Input::KeyReleased(Key key) {
    auto& r = S().released;
    return std::find(r.begin(), r.end(), key) != r.end();
}
bool Input::PointerHeld() { return S().held; }
Vec2 Input::LastPointer() { return S().last; }

void Input::EndFrame() {
    S().pointers.clear();
    S().released.clear();
    S().pressed.clear();
}

// The observer is held outside InputState and therefore survives this.
void Input::Reset() { S() = InputState{}; }

} // namespace Engine
