#include "Engine/Window/WindowInput.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/Runtime.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {
namespace {

constexpr int MousePointer = 0;

bool OnView(Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x < Input::ViewWidth && p.y < Input::ViewHeight; }
Vec2 ClampToView(Vec2 p) { return {std::clamp(p.x, 0.0f, Input::ViewWidth), std::clamp(p.y, 0.0f, Input::ViewHeight)}; }

} // namespace

WindowInput::WindowInput(PointMapper toView, std::function<Vec2()> windowSize)
    : _toView(std::move(toView)), _windowSize(std::move(windowSize)) {}

bool WindowInput::TakeScreenshotRequest() {
    bool r = _screenshot;
    _screenshot = false;
    return r;
}

bool WindowInput::TakeRendererReset() {
    bool r = _rendererReset;
    _rendererReset = false;
    return r;
}

void WindowInput::Press(int id, Vec2 view) {
    if (_held[id]) Release(id, view);   // a press whose release never came
    if (!OnView(view)) return;
    _held[id] = true;
    Input::PushPointer(PointerPhase::Down, view, id);
}

void WindowInput::Move(int id, Vec2 view) {
    if (!_held[id]) return;
    Input::PushPointer(PointerPhase::Move, ClampToView(view), id);
}

void WindowInput::Release(int id, Vec2 view) {
    if (!_held[id]) return;
    _held[id] = false;
    Input::PushPointer(PointerPhase::Up, ClampToView(view), id);
}

int WindowInput::FingerId(long long finger, bool create) {
    if (auto it = _fingers.find(finger); it != _fingers.end()) return it->second;
    if (!create) return -1;
    int id = 1;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& [f, used] : _fingers) taken = taken || used == id;
        if (!taken) break;
    }
    _fingers[finger] = id;
    return id;
}

void WindowInput::Handle(const SDL_Event& e, Runtime& runtime) {
    switch (e.type) {
    case SDL_QUIT: runtime.Quit(); break;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) Press(MousePointer, _toView({float(e.button.x), float(e.button.y)}));
        else Release(MousePointer, _toView({float(e.button.x), float(e.button.y)}));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Move(MousePointer, _toView({float(e.motion.x), float(e.motion.y)}));
        break;

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Vec2 size = _windowSize();
        Vec2 view = _toView({e.tfinger.x * size.x, e.tfinger.y * size.y});
        int id = FingerId(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN) Press(id, view);
        else if (e.type == SDL_FINGERMOTION) Move(id, view);
        else {
            Release(id, view);
            _fingers.erase(static_cast<long long>(e.tfinger.fingerId));
        }
        break;
    }

    case SDL_KEYUP:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
            Input::PushKeyReleased(Key::Back);
        } else if (e.key.keysym.sym == SDLK_F12) {
            Input::PushKeyReleased(Key::Screenshot);
            _screenshot = true;
        }
        break;

    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.SetFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: runtime.SetFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!_minimized) runtime.SetPaused(true);
            _minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if (_minimized) runtime.SetPaused(false);
            _minimized = false;
            break;
        default: break;
        }
        break;

    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET: _rendererReset = true; break;
    default: break;
    }
}

} // namespace Engine
