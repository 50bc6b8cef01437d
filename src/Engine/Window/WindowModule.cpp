/*
 * Empties SDL's event queue in the input step and then acts on what the events left behind.
 * WindowInput turns events into engine input or flags; ProcessInput takes the flags only after the
 * queue is empty and passes them to the window. The constructor also lends the runtime its address
 * and fullscreen handlers, which the destructor takes back before it stores the window's place.
 */
#include "Engine/Window/WindowModule.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Paths.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Media/SdlApi.h"

#include <SDL.h>

#include <stdexcept>

namespace Engine {

// Both callbacks hold a raw pointer read from _window, so _window must stay declared before
// _input: members are built in declaration order.
WindowModule::WindowModule(std::shared_ptr<Window> window)
    : _window(std::move(window)),
      _input([w = _window.get()](Vec2 p) { return w->PointToView(p); },
             [w = _window.get()] { return w->SizeInPoints(); }) {
    if (!_window) throw std::invalid_argument("the window module needs a window");
    if (Runtime* rt = Runtime::Current()) {
        rt->openUrlHandler = [](const std::string& url) {
            if (Sdl().SDL_OpenURL(url.c_str()) != 0)
                Log::Warning("[Application] OpenUrl : cannot open " + url + ": " + Sdl().SDL_GetError());
        };
        rt->fullscreenQuery = [w = _window.get()] { return w->Fullscreen(); };
        rt->fullscreenHandler = [w = _window.get()](bool on) { w->SetFullscreen(on); };
    }
    Sdl().SDL_DisableScreenSaver();
}

WindowModule::~WindowModule() {
    // The fullscreen handlers hold a raw window pointer, so they are cleared while the module
    // still owns the window.
    if (Runtime* rt = Runtime::Current()) {
        rt->openUrlHandler = nullptr;
        rt->fullscreenQuery = nullptr;
        rt->fullscreenHandler = nullptr;
    }
    WindowPlace::Store(_window->Place());
}

void WindowModule::ProcessInput() {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    SDL_Event e;
    while (Sdl().SDL_PollEvent(&e)) _input.Handle(e, *rt);
    _window->SetMinimized(_input.Minimized());
    if (_input.TakeRendererReset()) _window->DropFrameTexture();
    if (_input.TakeScreenshotRequest()) TakeScreenshot();
    if (_input.TakePlaceChanged()) _window->NotePlace();
    if (Input::TakeKeyPressed(Key::Fullscreen)) _window->SetFullscreen(!_window->Fullscreen());
    // Read after the toggle above, so the pointer follows a fullscreen change in the same step.
    _window->SetCursorHidden(_window->Fullscreen() && !Input::MenuFocus());

    // -1: the screen never sleeps while the game runs; otherwise the desktop decides.
    bool allow = rt->SleepTimeout() != -1;
    // SDL is called only when the answer changes; the flag starts false, matching the
    // constructor's SDL_DisableScreenSaver.
    if (allow != _screenSaverAllowed) {
        _screenSaverAllowed = allow;
        if (allow) Sdl().SDL_EnableScreenSaver();
        else Sdl().SDL_DisableScreenSaver();
    }
}

std::filesystem::path WindowModule::ScreenshotFile(const std::filesystem::path& folder, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path file = folder / (std::string(Paths::ScreenshotPrefix) + stamp + Paths::ScreenshotExtension);
    std::error_code ec;
    // The stamp counts whole seconds, so a second picture within one second gets -2 and a third
    // -3. Given an error code, exists answers false on failure instead of throwing, which ends the
    // loop.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = folder / (std::string(Paths::ScreenshotPrefix) + stamp + "-" + std::to_string(n) + Paths::ScreenshotExtension);
    return file;
}

void WindowModule::TakeScreenshot() {
    Runtime* rt = Runtime::Current();
    // Screenshots go to the data folder, never the working folder.
    if (rt->DataDir().empty()) {
        Log::Error("[Window] screenshot failed: there is no data folder to keep it in");
        return;
    }
    std::filesystem::path folder = rt->DataDir();
    auto file = ScreenshotFile(folder, std::time(nullptr));
    std::string error;
    if (rt->Screenshot(file, error)) Log::Info("[Window] screenshot : " + file.string());
    else Log::Error("[Window] screenshot failed: " + error);
}

} // namespace Engine
