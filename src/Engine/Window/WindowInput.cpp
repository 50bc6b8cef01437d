/*
 * Sorts SDL events into three outlets: pointer and key events pushed to Input, direct calls on the
 * Runtime for quit, focus and pause, and flags that the owner collects afterwards. Handle is the
 * single entry and hands each event to a small helper. Mouse and touch share Press, Move and
 * Release, which use the held state of each pointer id to keep downs and ups paired. The Take
 * methods clear their flag as they read it, so several events between two calls count as one
 * request.
 */
#include "Engine/Window/WindowInput.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Media/SdlApi.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {
namespace {

// The mouse owns id 0 and fingers are numbered from 1, so the two never share an entry in the held
// map.
constexpr int MousePointer = 0;
// The left stick counts as pushed beyond StickPush and as let go inside StickRelease.
constexpr int StickPush = 16384;
constexpr int StickRelease = 10923;

// The right and bottom edges count as outside here, while ClampToView can return exactly those
// edges for a pointer already held.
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

WindowInput::~WindowInput() { CloseGamepads(); }

size_t WindowInput::GamepadCount() const {
    size_t n = 0;
    // PadAxis can create entries that hold stick state but no controller, so the size of the map
    // would count too many.
    for (auto& [id, pad] : _pads) n += pad.controller != nullptr;
    return n;
}

void WindowInput::CloseGamepads() {
    for (auto& [id, pad] : _pads)
        if (pad.controller) Sdl().SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    _pads.clear();
}

bool WindowInput::TakePlaceChanged() {
    bool r = _placeChanged;
    _placeChanged = false;
    return r;
}

void WindowInput::KeyDown(const SDL_Event& e) {
    if (e.key.repeat) return;   // a held key is one press
    const SDL_Keycode sym = e.key.keysym.sym;
    // Either match is enough: on a French keyboard the key in W's place types z and still taps,
    // and so does the key that types w.
    const SDL_Scancode code = e.key.keysym.scancode;
    // Letters by their key's place too, so that other keyboard layouts reach them.
    auto letter = [&](SDL_Keycode k, SDL_Scancode c) { return sym == k || code == c; };
    if (sym == SDLK_SPACE || letter(SDLK_w, SDL_SCANCODE_W)) Input::PushKeyPressed(Key::Tap);
    else if (sym == SDLK_UP) Input::PushKeyPressed(Key::UpArrow);
    else if (sym == SDLK_DOWN) Input::PushKeyPressed(Key::Down);
    else if (sym == SDLK_LEFT) Input::PushKeyPressed(Key::Left);
    else if (sym == SDLK_RIGHT) Input::PushKeyPressed(Key::Right);
    else if (sym == SDLK_TAB) Input::PushKeyPressed((e.key.keysym.mod & KMOD_SHIFT) ? Key::Previous : Key::Next);
    else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) Input::PushKeyPressed(Key::Press);
    else if (letter(SDLK_p, SDL_SCANCODE_P)) Input::PushKeyPressed(Key::Pause);
    else if (letter(SDLK_m, SDL_SCANCODE_M)) Input::PushKeyPressed(Key::Sound);
    else if (sym == SDLK_F11) Input::PushKeyPressed(Key::Fullscreen);
}

void WindowInput::PadAdded(int deviceIndex) {
    if (!Sdl().SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = Sdl().SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("[Window] gamepad : cannot open it: ") + Sdl().SDL_GetError());
        return;
    }
    // The device index serves only to open the pad. Removal, button and axis events carry the
    // instance id, so the map is keyed by that.
    int id = Sdl().SDL_JoystickInstanceID(Sdl().SDL_GameControllerGetJoystick(controller));
    // SDL counts how often a controller is opened, so the extra open is closed again to leave one
    // open for one later close.
    if (_pads.count(id) && _pads[id].controller) {   // the same pad reported twice
        Sdl().SDL_GameControllerClose(controller);
        return;
    }
    _pads[id].controller = controller;
    const char* name = Sdl().SDL_GameControllerName(controller);
    Log::Info(std::string("[Window] gamepad connected : ") + (name ? name : "unnamed"));
}

void WindowInput::PadRemoved(int instanceId) {
    auto it = _pads.find(instanceId);
    if (it == _pads.end()) return;
    if (it->second.controller) Sdl().SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
    _pads.erase(it);
    Log::Info("[Window] gamepad disconnected");
}

void WindowInput::PadButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: Input::PushKeyPressed(Key::Tap); break;
    case SDL_CONTROLLER_BUTTON_START: Input::PushKeyPressed(Key::Pause); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: Input::PushKeyPressed(Key::Up); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Input::PushKeyPressed(Key::Down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Input::PushKeyPressed(Key::Left); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Input::PushKeyPressed(Key::Right); break;
    default: break;
    }
}

// Turns a sliding axis value into single key presses by remembering -1, 0 or 1 for each axis and
// pushing only when that changes. For example, 17000 on the x axis gives one Right; 12000 then
// lies between the two thresholds and changes nothing; 10000 lets go without a key, and the next
// 17000 gives Right again. A jump from 17000 to -17000 gives Left at once, with no stop at the
// middle.
void WindowInput::PadAxis(int instanceId, int axis, int value) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    Pad& pad = _pads[instanceId];   // events of a pad not opened here still move the focus
    int& state = axis == SDL_CONTROLLER_AXIS_LEFTX ? pad.stickX : pad.stickY;
    int now = state;
    if (value >= StickPush) now = 1;
    else if (value <= -StickPush) now = -1;
    else if (value > -StickRelease && value < StickRelease) now = 0;
    if (now == state) return;
    state = now;
    if (now == 0) return;
    // The stick's y grows downwards.
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) Input::PushKeyPressed(now > 0 ? Key::Right : Key::Left);
    else Input::PushKeyPressed(now > 0 ? Key::Down : Key::Up);
}

bool WindowInput::TakeRendererReset() {
    bool r = _rendererReset;
    _rendererReset = false;
    return r;
}

// A press off the view leaves the id unheld, so its later moves and its release are dropped too.
// Input therefore gets no Move or Up from here without a Down before it.
void WindowInput::Press(int id, Vec2 view) {
    // Ending the old press first gives Input an Up before the new Down of the same id.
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

// Gives a new finger the lowest id not in use: with 1 and 3 taken it gets 2. Without create, an
// unknown finger yields -1, which Handle ignores, so a motion or lift whose start was not seen
// takes no id.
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
        // SDL also reports touches as mouse events under this id; they are skipped because the
        // finger events below already handle them.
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
            // The id is freed only after Release has used it, and from then on another finger may
            // take it. A finger that landed on a bar also keeps its id until it lifts.
            _fingers.erase(static_cast<long long>(e.tfinger.fingerId));
        }
        break;
    }

    case SDL_KEYDOWN: KeyDown(e); break;
    case SDL_KEYUP:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
            // Back is sent when the key comes up, as for the gamepad's B button, whereas the keys
            // in KeyDown count on the way down.
            Input::PushKeyReleased(Key::Back);
        } else if (e.key.keysym.sym == SDLK_F12) {
            Input::PushKeyReleased(Key::Screenshot);
            _screenshot = true;
        }
        break;

    case SDL_CONTROLLERDEVICEADDED: PadAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: PadRemoved(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN: PadButton(e.cbutton.button); break;
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) Input::PushKeyReleased(Key::Back);
        break;
    case SDL_CONTROLLERAXISMOTION: PadAxis(e.caxis.which, e.caxis.axis, e.caxis.value); break;

    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MOVED: _placeChanged = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.SetFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: runtime.SetFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The runtime is told only when the state changes. Several of the events below can
            // follow one restore, and a window being shown for the first time must not lift a
            // pause that minimising did not cause.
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
