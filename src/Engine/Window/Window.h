#pragma once
// The game's window over SDL2: a resizable 3:4 portrait window (600 x 800
// points unless the display is smaller), high-DPI aware, presenting frames
// letterboxed with vsync. Opening it needs a display; without one it throws
// WindowError with one line saying so.
//
// Its place (position, size, fullscreen) can be given, remembered in the
// preference store and read back: a place that lies off every display opens
// centred on the primary one, and a damaged stored entry is ignored with a
// line in the log. Fullscreen uses the desktop's resolution.
//
// Where SDL has an accelerated renderer, frames are drawn straight into the
// window at its real pixel size (AcceleratedRenderer). Otherwise, and from the
// moment that renderer fails, the software renderer's frames are presented
// scaled into the letterbox; the log says so in one line.
#include "Engine/Core/Math.h"
#include "Engine/Render/RenderList.h"
#include "Engine/Window/Letterbox.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class AcceleratedRenderer;
class FrameBuffer;

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string title = "Skyrung";
    int width = 600, height = 800;   // points; shrunk to fit a smaller display
    std::optional<int> x, y;         // the top-left corner on the desktop; centred when absent
    bool fullscreen = false;
    bool vsync = true;
    bool accelerated = true;          // draw through SDL's accelerated renderer where there is one
};

// A display's area on the desktop, in points.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window's remembered place in the preference store.
class WindowPlace {
public:
    static constexpr const char* PrefName = "Window_place";
    // Smallest and largest sizes taken from the store, in points.
    static constexpr int MinSize = 150;
    static constexpr int MaxSize = 16384;

    // `defaults` with the stored place put in; a missing entry changes
    // nothing, a damaged one changes nothing and says so in the log.
    static WindowOptions Load(WindowOptions defaults);
    static void Store(const WindowOptions& place);
    // The stored text read, or an error message (empty when it reads).
    static std::string Parse(const std::string& text, WindowOptions& out);
    // Forgets a position whose window would show too little of itself on
    // every one of `displays` (its title strip must be reachable).
    static void KeepOnDisplays(WindowOptions& options, const std::vector<DisplayArea>& displays);
};

class Window {
public:
    explicit Window(const WindowOptions& options = {});
    // `options.accelerated` false: software drawing from the start.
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
    // Whether frames are drawn through the accelerated renderer.
    bool Accelerated() const { return _accelerated != nullptr; }
    // Frame pixels per view pixel that frames are drawn at now: the
    // letterbox's (in quarter steps) when accelerated, else PixelDensity().
    float DrawDensity() const;
    // Pictures being drawn again for the window's density (shown as they were meanwhile).
    size_t PendingRedraws() const;
    // Window pixels the accelerated renderer's last frame covered with quads (0 in software).
    double PixelsDrawn() const;
    // Draws the list through the accelerated renderer and shows it. False when
    // the renderer failed: the window has then gone over to software drawing
    // (Accelerated() is false) and the caller presents a software frame.
    bool DrawAndPresent(const RenderList& list, const Rect* view, Color background);
    // Draws the list again as DrawAndPresent would and reads the view's pixels
    // back (at the letterbox's size) without showing them.
    bool ReadBack(const RenderList& list, const Rect* view, Color background, FrameBuffer& out, std::string& error);
    // Stops accelerated drawing (one line in the log) and presents software frames from now on.
    void UseSoftware(const std::string& reason);
    uint64_t FramesPresented() const { return _presented; }
    // Makes the next Present upload into a new texture, and the accelerated
    // renderer upload its textures again (after the renderer lost its textures).
    void DropFrameTexture();
    // Nothing is presented while the window is minimised.
    void SetMinimized(bool minimized) { _minimized = minimized; }
    bool Minimized() const { return _minimized; }

    // Fullscreen at the desktop's resolution, or back to the window it was.
    void SetFullscreen(bool fullscreen);
    bool Fullscreen() const;
    // The window's place now: its position and size while windowed, the last
    // windowed ones while fullscreen.
    WindowOptions Place() const;
    // Called when the window moved or changed size, to remember a windowed place.
    void NotePlace();
    // Hides the mouse pointer over the window (shown again with false).
    void SetCursorHidden(bool hidden);
    bool CursorHidden() const { return _cursorHidden; }

    SDL_Window* Handle() const { return _window; }
    const std::string& RendererName() const { return _rendererName; }

private:
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    std::unique_ptr<AcceleratedRenderer> _accelerated;
    bool _vsync = true;
    int _textureWidth = 0, _textureHeight = 0;
    float _density = 1;
    bool _minimized = false;
    bool _videoStarted = false;
    bool _padsStarted = false;
    bool _cursorHidden = false;
    WindowOptions _windowed;   // the last windowed place
    uint64_t _presented = 0;
    std::string _rendererName;
};

} // namespace Engine
