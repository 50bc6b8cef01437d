#pragma once
// Turns the window's SDL events into the engine's input: the left mouse
// button and touches become pointer presses, moves and releases in view
// pixels (the letterbox taken off; a press on a bar is ignored, and a held
// pointer that leaves the view is held at its edge); Escape and the phone's
// back key become the back key; F12 asks for a screenshot; focus changes and
// minimising reach the runtime; closing the window asks it to quit.
//
// Keys: Space and W tap, the Up arrow moves up or taps (the focus navigation
// decides), the arrows and Tab (Shift+Tab back) move the focus, Enter presses,
// P pauses, M flips the sound switch, F11 toggles fullscreen. A key counts
// once when it goes down; the keyboard's repeats of a held key are dropped.
//
// Gamepads, through SDL's game-controller layer, are opened when plugged in
// (at start or later) and closed when unplugged: A taps or presses, B is the
// back key, Start pauses, the d-pad and the left stick move the focus. The
// stick counts as pushed past half way and as let go below a third, so a
// stick resting near the middle gives nothing.
#include "Engine/Core/Math.h"

#include <functional>
#include <map>

union SDL_Event;

namespace Engine {

class Runtime;

class WindowInput {
public:
    // Maps a window point (mouse coordinates) to view pixels.
    using PointMapper = std::function<Vec2(Vec2 windowPoint)>;

    // `windowSize` gives the window's size in points (touch positions are fractions of it).
    WindowInput(PointMapper toView, std::function<Vec2()> windowSize);

    void Handle(const SDL_Event& event, Runtime& runtime);

    // F12 was released since the last call.
    bool TakeScreenshotRequest();
    bool Minimized() const { return _minimized; }
    // Set when the renderer lost its textures.
    bool TakeRendererReset();
    // Set when the window moved or its size changed (resized, made fullscreen or back).
    bool TakePlaceChanged();

    // Gamepads open now.
    size_t GamepadCount() const;
    // Closes every open gamepad (the window's end).
    void CloseGamepads();
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

private:
    void Press(int id, Vec2 view);
    void Move(int id, Vec2 view);
    void Release(int id, Vec2 view);
    int FingerId(long long finger, bool create);
    void KeyDown(const SDL_Event& e);
    void PadAdded(int deviceIndex);
    void PadRemoved(int instanceId);
    void PadButton(int button);
    void PadAxis(int instanceId, int axis, int value);

    struct Pad {
        void* controller = nullptr;   // SDL_GameController
        int stickX = 0, stickY = 0;   // -1, 0, 1: where the left stick counts as pushed
    };

    PointMapper _toView;
    std::function<Vec2()> _windowSize;
    std::map<int, bool> _held;             // pointer id → pressed on the view
    std::map<long long, int> _fingers;     // SDL finger → pointer id (1, 2, …)
    bool _screenshot = false;
    bool _minimized = false;
    bool _rendererReset = false;
    bool _placeChanged = false;
    std::map<int, Pad> _pads;   // joystick instance id → its gamepad
};

} // namespace Engine
