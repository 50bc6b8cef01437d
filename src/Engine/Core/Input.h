#pragma once
// Raw input of the current frame, as the drivers report it: pointer presses,
// moves and releases in view coordinates (the 600 x 800 reference screen, y
// down) and keys. An input module routes pointer events to scene objects.
#include "Engine/Core/Math.h"

#include <vector>

namespace Engine {

class Component;

enum class PointerPhase { Down, Move, Up };
enum class Key { Back, Screenshot, Other };

struct PointerInput {
    PointerPhase phase;
    Vec2 screen;   // view pixels, y down
    int id = 0;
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

    static const std::vector<PointerInput>& Pointers();
    static bool KeyReleased(Key key);
    static bool BackKeyReleased() { return KeyReleased(Key::Back); }
    // Whether a pointer is held down, and where it was last seen.
    static bool PointerHeld();
    static Vec2 LastPointer();

    // Forget this frame's input (end of frame).
    static void EndFrame();
    static void Reset();
};

} // namespace Engine
