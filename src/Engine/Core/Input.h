#pragma once
// Raw input of the current frame, as the drivers report it: pointer presses,
// moves and releases in view coordinates (the 600 x 800 reference screen, y
// down) and keys. An input module routes pointer events to scene objects.
//
// Keys are the game's meanings, whatever device gave them: the window maps
// the keyboard and gamepads onto them, scripts name them. A key counts once
// per press; a key held down is not repeated.
#include "Engine/Core/Math.h"

#include <functional>
#include <vector>

namespace Engine {

class Component;

enum class PointerPhase { Down, Move, Up };
enum class Key {
    Back,         // released: Escape, the phone's back key, a gamepad's B
    Screenshot,   // released: F12
    Other,
    // Pressed this frame:
    Tap,          // Space, W, a gamepad's A: the player's tap (in a menu: press the focused button)
    UpArrow,      // the keyboard's Up arrow: up in a menu, a tap during play
    Up, Down, Left, Right,   // the focus's moves (arrows, a gamepad's d-pad and left stick)
    Next, Previous,          // Tab and Shift+Tab
    Press,        // Enter: press the focused button
    Pause,        // P, a gamepad's Start
    Sound,        // M: the sound switch
    Fullscreen,   // F11
};

struct PointerInput {
    PointerPhase phase;
    Vec2 screen;   // view pixels, y down
    int id = 0;
};

// One input as a driver pushed it (what a session's recording sees).
struct PushedInput {
    enum class Kind { Pointer, KeyPressed, KeyReleased };
    Kind kind = Kind::Pointer;
    PointerPhase phase = PointerPhase::Down;   // pointers
    Vec2 screen;                               // pointers
    Key key = Key::Other;                      // keys
};

// A pointer event as a component receives it.
struct PointerEvent {
    int pointerId = 0;
    Vec2 screen;       // view pixels, y down
    Vec2 world;        // world units under the pointer
    Vec2 screenDelta;  // since the previous event of this pointer
    Vec2 worldDelta;
    Component* pressTarget = nullptr;   // the component that received the press, if any
};

class Input {
public:
    // Size of the view in view pixels (the reference screen).
    static constexpr float ViewWidth = 600;
    static constexpr float ViewHeight = 800;

    // Drivers report input here during the frame's input step.
    static void PushPointer(PointerPhase phase, Vec2 screen, int id = 0);
    static void PushKeyReleased(Key key);
    static void PushKeyPressed(Key key);

    static const std::vector<PointerInput>& Pointers();
    static bool KeyReleased(Key key);
    static bool BackKeyReleased() { return KeyReleased(Key::Back); }
    // Pressed this frame (and not taken yet).
    static bool KeyPressed(Key key);
    static const std::vector<Key>& KeysPressed();
    // Whether `key` was pressed this frame; takes it, so later readers of this
    // frame do not see it (a press that moved the focus does not also tap).
    static bool TakeKeyPressed(Key key);

    // Set by the focus navigation while a menu's buttons take the keys
    // (the window shows the pointer then, even in fullscreen).
    static void SetMenuFocus(bool active);
    static bool MenuFocus();
    // Whether a pointer is held down, and where it was last seen.
    static bool PointerHeld();
    static Vec2 LastPointer();

    // Called with every input pushed from now on; an empty function stops it.
    // (Kept across Reset: a recording outlives the runtime's start.)
    static void SetPushObserver(std::function<void(const PushedInput&)> observer);

    // Forget this frame's input (end of frame).
    static void EndFrame();
    static void Reset();
};

} // namespace Engine
