#pragma once
// Turns the window's SDL events into the engine's input: the left mouse
// button and touches become pointer presses, moves and releases in view
// pixels (the letterbox taken off; a press on a bar is ignored, and a held
// pointer that leaves the view is held at its edge); Escape and the phone's
// back key become the back key; F12 asks for a screenshot; focus changes and
// minimising reach the runtime; closing the window asks it to quit.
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

private:
    void Press(int id, Vec2 view);
    void Move(int id, Vec2 view);
    void Release(int id, Vec2 view);
    int FingerId(long long finger, bool create);

    PointMapper _toView;
    std::function<Vec2()> _windowSize;
    std::map<int, bool> _held;             // pointer id → pressed on the view
    std::map<long long, int> _fingers;     // SDL finger → pointer id (1, 2, …)
    bool _screenshot = false;
    bool _minimized = false;
    bool _rendererReset = false;
};

} // namespace Engine
