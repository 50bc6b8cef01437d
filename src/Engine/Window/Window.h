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
//
// Where the accelerated renderer SDL offers rasterises in software itself
// (Mesa's llvmpipe, softpipe or swrast, as under Xvfb), frames are drawn by
// our own software renderer at the window's real pixel size instead, pictures
// drawn again for that density, and copied straight into the window's
// surface: that costs a fraction of what software GL does. One line in the
// log says which way frames are drawn and why; WindowOptions::drawing or
// SKYRUNG_WINDOW_DRAWING (auto, accelerated, direct) choose one.
#include "Engine/Core/Math.h"
#include "Engine/Render/FrameBuffer.h"
#include "Engine/Render/RenderList.h"
#include "Engine/Render/SoftwareRenderer.h"
#include "Engine/Window/Letterbox.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace Engine {

class AcceleratedRenderer;

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How frames reach the window: chosen from the renderer SDL offers (Auto), or
// through the accelerated renderer, or drawn by the software renderer at the
// window's pixel size and copied into the window (Direct).
enum class WindowDrawing { Auto, Accelerated, Direct };

// The drawing named by `text` ("auto", "accelerated", "direct"); false when it names none.
bool ParseWindowDrawing(const std::string& text, WindowDrawing& out);

struct WindowOptions {
    std::string title = "Skyrung";
    int width = 600, height = 800;   // points; shrunk to fit a smaller display
    std::optional<int> x, y;         // the top-left corner on the desktop; centred when absent
    bool fullscreen = false;
    bool vsync = true;
    bool accelerated = true;          // draw through SDL's accelerated renderer where there is one
    // Auto: SKYRUNG_WINDOW_DRAWING when set, else Direct where the accelerated
    // renderer is a software rasteriser, else Accelerated. Not used when
    // `accelerated` is false. Where the display alone shows that the
    // accelerated renderer could only rasterise in software (an X display
    // without DRI2, DRI3 or NV-GLX; SDL_RENDER_DRIVER=software), Auto draws
    // directly without making it, unless `askRenderer` has it made and asked.
    WindowDrawing drawing = WindowDrawing::Auto;
    bool askRenderer = false;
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
    // Whether frames are drawn by the software renderer at the window's pixel size into the window.
    bool Direct() const { return _direct != nullptr; }
    // Whether the window draws render lists itself (accelerated or direct), at its pixel size.
    bool DrawsLists() const { return Accelerated() || Direct(); }
    // Frame pixels per view pixel that frames are drawn at now: the
    // letterbox's exact one (its width over the view's) when it draws lists
    // itself, else PixelDensity().
    float DrawDensity() const;
    // Frame pixels per view pixel the scene's pictures are made at (the
    // asset catalogue's density); PixelDensity() until set. Pictures are
    // drawn again for the letterbox's density relative to it.
    void SetPictureDensity(float density);
    float PictureDensity() const { return _pictureDensity; }
    // Time between frames shown, over every frame shown so far (0.1 ms steps).
    struct PresentIntervals {
        uint64_t count = 0;
        double p50 = 0, p99 = 0, max = 0;   // milliseconds
    };
    PresentIntervals Intervals() const;
    // Pictures being drawn again for the window's density (shown as they were meanwhile).
    size_t PendingRedraws() const;
    // Window pixels the accelerated renderer's last frame covered with quads (0 in software).
    double PixelsDrawn() const;
    // Draws the list through the accelerated renderer (or directly) and shows it.
    // False when that failed: the window has then gone over to software drawing
    // (DrawsLists() is false) and the caller presents a software frame.
    bool DrawAndPresent(const RenderList& list, const Rect* view, Color background);
    // Draws the list again as DrawAndPresent would and reads the view's pixels
    // back (at the letterbox's size) without showing them.
    bool ReadBack(const RenderList& list, const Rect* view, Color background, FrameBuffer& out, std::string& error);
    // Stops accelerated or direct drawing (one line in the log) and presents software frames from now on.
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
    // The steps of opening: the video layer, the window, the way of drawing
    // asked for, the renderer (or the window's surface), the density, the way
    // of drawing taken.
    void StartVideo();
    void OpenWindow(const WindowOptions& options);
    static WindowDrawing DrawingAsked(const WindowOptions& options, std::string& why);
    void MakeRenderer(const WindowOptions& options, bool directFirst, std::string& directError);
    void NoteDensity();
    void ChooseDrawing(const WindowOptions& options, WindowDrawing drawing, std::string why, bool directFirst,
                       std::string& directError);
    // Tells the frame loop whether the display paces the frames (Driver::SetDisplayPaced).
    void NotePacing();
    // Counts the time since the last frame shown.
    void NotePresented();

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    std::unique_ptr<AcceleratedRenderer> _accelerated;
    // Direct drawing: the software renderer, and the frame it draws into (the window's surface, wrapped).
    std::unique_ptr<SoftwareRenderer> _direct;
    FrameBuffer _directFrame;
    void DrawDirect(const RenderList& list, const Rect* view, Color background, FrameBuffer& frame,
                    const Letterbox& box);
    // Draws the list into the window's surface (or copies it there) and shows it.
    bool PresentDirect(SDL_Surface* surface, const Letterbox& box, const RenderList& list, const Rect* view,
                       Color background, std::string& error);
    // Goes over to direct drawing: false (the renderer kept) when the window's surface cannot be had.
    bool StartDirect(std::string& error);
    bool _vsync = true;
    int _textureWidth = 0, _textureHeight = 0;
    float _density = 1;
    float _pictureDensity = 1;
    // Intervals between frames shown, in steps of IntervalStep ms (the last holds all longer ones).
    static constexpr double IntervalStep = 0.1;
    std::vector<uint32_t> _intervals;
    double _longestInterval = 0;
    int64_t _lastPresentNs = -1;
    bool _minimized = false;
    bool _videoStarted = false;
    bool _padsStarted = false;
    bool _cursorHidden = false;
    WindowOptions _windowed;   // the last windowed place
    uint64_t _presented = 0;
    std::string _rendererName;
};

} // namespace Engine
