#pragma once
// The game's window over SDL2: a resizable 3:4 portrait window (600 x 800
// points unless the display is smaller), high-DPI aware, presenting frames
// letterboxed with vsync. Opening it needs a display; without one it throws
// WindowError with one line saying so.
#include "Engine/Core/Math.h"
#include "Engine/Window/Letterbox.h"

#include <stdexcept>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class FrameBuffer;

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string title = "Skyrung";
    int width = 600, height = 800;   // points; shrunk to fit a smaller display
    bool vsync = true;
};

class Window {
public:
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable pixels per window point when the window opened (2 on a
    // typical high-DPI screen); frames are drawn at this density.
    float PixelDensity() const { return _density; }
    // The window's size in points and its drawable size in pixels, now.
    Vec2 SizeInPoints() const;
    Vec2 OutputSize() const;
    // Where the view sits in the drawable area now.
    Letterbox CurrentLetterbox() const;
    // A window point (mouse coordinates) in view pixels.
    Vec2 PointToView(Vec2 windowPoint) const;

    // Shows a finished frame scaled into the letterbox, black bars around it.
    void Present(const FrameBuffer& frame);
    uint64_t FramesPresented() const { return _presented; }
    // Makes the next Present upload into a new texture (after the renderer lost its textures).
    void DropFrameTexture();
    // Nothing is presented while the window is minimised.
    void SetMinimized(bool minimized) { _minimized = minimized; }
    bool Minimized() const { return _minimized; }

    SDL_Window* Handle() const { return _window; }
    const std::string& RendererName() const { return _rendererName; }

private:
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _textureWidth = 0, _textureHeight = 0;
    float _density = 1;
    bool _minimized = false;
    bool _videoStarted = false;
    uint64_t _presented = 0;
    std::string _rendererName;
};

} // namespace Engine
