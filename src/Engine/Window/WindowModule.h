#pragma once
// The window's part of the frame's input step (add it before the input
// router): pumps the SDL events into the engine's input, takes the F12
// screenshots into the data folder, toggles fullscreen on F11, hides the
// mouse pointer in fullscreen while no menu has the focus (during play),
// remembers the window's place in the preference store when it closes, and
// serves the application services that need the desktop (opening an
// address, keeping the screen awake).
#include "Engine/Core/Module.h"
#include "Engine/Window/Window.h"
#include "Engine/Window/WindowInput.h"

#include <ctime>
#include <filesystem>
#include <memory>

namespace Engine {

class WindowModule : public Module {
public:
    explicit WindowModule(std::shared_ptr<Window> window);
    ~WindowModule() override;

    void ProcessInput() override;
    Window& GetWindow() { return *_window; }

    // A new file name for a screenshot in `folder`: screenshot-YYYYMMDD-HHMMSS.png
    // (local time), with -2, -3, … added when that name is taken.
    static std::filesystem::path ScreenshotFile(const std::filesystem::path& folder, std::time_t now);

private:
    void TakeScreenshot();

    std::shared_ptr<Window> _window;
    WindowInput _input;
    int _sleepTimeout = 0;
    bool _screenSaverAllowed = false;
};

} // namespace Engine
