/*
 * Opens the game window through SDL and shows frames in it by one of three routes: quads drawn by
 * an AcceleratedRenderer, a software renderer drawing for the window's own surface, or a finished
 * FrameBuffer copied through a streaming texture. The constructor starts video, opens the window
 * and settles the route. DrawAndPresent and ReadBack serve the first two routes; when one fails,
 * UseSoftware tears it down and Present takes over. _accelerated and _direct are not both set, and
 * a window drawn directly has no _renderer. The window's stored place is also parsed, checked and
 * brought back onto a display here.
 */
#include "Engine/Window/Window.h"

#include "Engine/Core/Driver.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Time.h"
#include "Engine/Media/SdlApi.h"
#include "Engine/Render/FrameBuffer.h"
#include "Engine/Window/AcceleratedRenderer.h"

#include <SDL.h>
#include <dlfcn.h>
#include <strings.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Engine {
namespace {

// What the renderer draws with when that is a rasteriser on the CPU (its
// name and, for GL, the driver's), else empty.
std::string SoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Empty also means that nothing could be learned; ChooseDrawing then takes the renderer for
    // one on the graphics card.
    if (!renderer || Sdl().SDL_GetRendererInfo(renderer, &info) != 0) return "";
    const std::string name = info.name ? info.name : "?";
    if (name == "software" || !(info.flags & SDL_RENDERER_ACCELERATED)) return name;
    // A test of the prefix, so "opengles2" is asked for its driver as well. Other accelerated
    // renderers are taken at their word.
    if (name.rfind("opengl", 0) != 0) return "";
    // The GL renderer keeps its context current: the driver names itself.
    using GetString = const unsigned char* (*)(unsigned int);
    // Fetched through SDL, so that the program needs no link to a GL library.
    auto getString = reinterpret_cast<GetString>(Sdl().SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return "";
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* driver = getString(GlRenderer);
    if (!driver) return "";
    // The driver's text is kept as it came for the message; only the copy in lower case is
    // searched. A driver "llvmpipe" under the renderer "opengl" gives "opengl (llvmpipe)".
    std::string text(reinterpret_cast<const char*>(driver)), lower = text;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(soft) != std::string::npos) return name + " (" + text + ")";
    return "";
}

// Why the accelerated renderer could only be a rasteriser on the CPU here,
// known without making it; empty when only making it tells. SDL's software
// renderer when SDL_RENDER_DRIVER asks for it; GL on an X display that offers
// none of the extensions through which GL reaches a graphics card (DRI2, DRI3,
// NV-GLX), as Xvfb, where Mesa can only rasterise in software.
std::string SoftwareOnlyDisplay() {
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    if (asked && strcasecmp(asked, "software") == 0) return "SDL_RENDER_DRIVER is software";
    // On any other video driver the question stays open, and the caller has to make the renderer
    // to find out.
    const char* video = Sdl().SDL_GetCurrentVideoDriver();
    if (!video || std::strcmp(video, "x11") != 0) return "";
    // SDL has Xlib loaded already: nothing new is opened, and asking takes one
    // short connection of its own to the display SDL opened.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD gives null when the library is not loaded under this name; that too leaves the
    // question open.
    if (!xlib) return "";
    using OpenDisplay = void* (*)(const char*);
    using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
    auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(xlib, "XCloseDisplay"));
    // Connects only when all three functions were found, so that a display once opened can also be
    // closed. A null name means the display in DISPLAY.
    void* display = open && query && close ? open(nullptr) : nullptr;
    // Stays true when no connection could be made: a failed question must not rule out the
    // graphics card.
    bool gpu = true;
    if (display) {
        gpu = false;
        for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
            int opcode = 0, event = 0, error = 0;
            // One extension is enough. The three numbers are not used, but XQueryExtension writes
            // them and needs somewhere to put them.
            if (query(display, name, &opcode, &event, &error)) gpu = true;
        }
        close(display);
    }
    // Gives back only the reference dlopen took above; SDL's own keeps the library loaded.
    dlclose(xlib);
    return gpu ? "" : "the X display offers no GL on a graphics card (neither DRI2, DRI3 nor NV-GLX)";
}

} // namespace

// Matches exact lower case and leaves `out` alone for an unknown word, which DrawingAsked relies
// on to stay at Auto.
bool ParseWindowDrawing(const std::string& text, WindowDrawing& out) {
    if (text == "auto") out = WindowDrawing::Auto;
    else if (text == "accelerated") out = WindowDrawing::Accelerated;
    else if (text == "direct") out = WindowDrawing::Direct;
    else return false;
    return true;
}

// True when the window's surface can be drawn into and _direct is set. Otherwise `error` says why,
// a new renderer stands in _renderer and the result is false; when no renderer can be made either,
// it throws. Reads _vsync, which must be set before.
bool Window::StartDirect(std::string& error) {
    // The window's own framebuffer (shared memory on X11), not one SDL keeps in a texture.
    Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The member is cleared before the renderer is destroyed, so that the constructor's cleanup
    // cannot destroy it a second time.
    SDL_Renderer* renderer = _renderer;
    _renderer = nullptr;   // a window with a renderer has no surface to draw into
    if (renderer) Sdl().SDL_DestroyRenderer(renderer);
    if (Sdl().SDL_GetWindowSurface(_window)) {
        _direct = std::make_unique<SoftwareRenderer>();
        _direct->SetDropSourcePixels(true);   // the pictures kept once, as the renderer converted them
        return true;
    }
    // Copied now, because the SDL calls below may replace the message.
    error = Sdl().SDL_GetError();
    Uint32 flags = SDL_RENDERER_ACCELERATED | (_vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    _renderer = Sdl().SDL_CreateRenderer(_window, -1, flags);
    if (!_renderer) _renderer = Sdl().SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) throw WindowError(std::string("cannot draw into the game window: ") + Sdl().SDL_GetError());
    return false;
}

// `frame` must have the letterbox's size. The scale is relative to the density the pictures were
// made at: a letterbox twice as wide as the view gives 1 for pictures made at density 2, and 2 for
// pictures made at density 1.
void Window::DrawDirect(const RenderList& list, const Rect* view, Color background, FrameBuffer& frame,
                        const Letterbox& box) {
    // Pictures drawn again for the letterbox's exact density (across and
    // down), as the accelerated renderer does: upright ones then take whole texels.
    if (!box.Empty())
        _direct->SetPictureScale(static_cast<float>(box.Width()) / Input::ViewWidth / _pictureDensity,
                                 static_cast<float>(box.Height()) / Input::ViewHeight / _pictureDensity);
    // Without a view, or with an empty one, the frame is still filled, so that no old pixels are
    // shown.
    if (view && view->width > 0 && view->height > 0 && !box.Empty()) _direct->Draw(frame, list, *view, background);
    else frame.Clear(Color::Black());
}

// Draws the list into the surface, paints the bars and shows the result. False, with `error` set,
// when a step fails; the caller then gives up drawing directly.
bool Window::PresentDirect(SDL_Surface* surface, const Letterbox& box, const RenderList& list, const Rect* view,
                           Color background, std::string& error) {
    const Uint32 format = surface->format->format;
    // The view is opaque: its words are the surface's as they are in these formats.
    const bool same = (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
                      surface->pitch % 4 == 0;
    // For other formats the view is drawn into a buffer of its own before the lock, so that the
    // surface is held only for the conversion.
    if (!box.Empty() && !same) {
        _directFrame.Resize(box.Width(), box.Height());
        DrawDirect(list, view, background, _directFrame, box);
    }
    if (SDL_MUSTLOCK(surface) && Sdl().SDL_LockSurface(surface) != 0) {
        error = std::string("cannot lock the window's surface: ") + Sdl().SDL_GetError();
        return false;
    }
    bool ok = true;
    if (!box.Empty()) {
        // The byte where the letterbox's top left pixel lies. With a pitch of 4000 bytes, 4 bytes
        // a pixel and the box at (20, 10) that is 10 * 4000 + 20 * 4 = 40080. The pitch is used,
        // not the width, because rows may be padded.
        auto* target = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(box.Y()) * surface->pitch +
                       static_cast<size_t>(box.X()) * surface->format->BytesPerPixel;
        // Wrap is given the row length in words, pitch / 4; this is why `same` demands a pitch
        // divisible by 4.
        if (same) {
            // Drawn straight into the surface.
            _directFrame.Wrap(reinterpret_cast<uint32_t*>(target), box.Width(), box.Height(), surface->pitch / 4);
            DrawDirect(list, view, background, _directFrame, box);
        } else if (Sdl().SDL_ConvertPixels(box.Width(), box.Height(), SDL_PIXELFORMAT_ARGB8888, _directFrame.Row(0),
                                           box.Width() * static_cast<int>(sizeof(uint32_t)), format, target,
                                           surface->pitch) != 0) {
            error = std::string("cannot copy the frame into the window: ") + Sdl().SDL_GetError();
            ok = false;
        }
    }
    // A failed conversion only clears `ok` instead of returning, so that the surface is unlocked
    // here in that case too.
    if (SDL_MUSTLOCK(surface)) Sdl().SDL_UnlockSurface(surface);
    _directFrame = FrameBuffer();   // the surface may go away with the next resize
    // The bars around the view.
    const SDL_Rect bars[4] = {{0, 0, surface->w, box.Y()},
                              {0, box.Y() + box.Height(), surface->w, surface->h - box.Y() - box.Height()},
                              {0, box.Y(), box.X(), box.Height()},
                              {box.X() + box.Width(), box.Y(), surface->w - box.X() - box.Width(), box.Height()}};
    // Bars without an area are skipped. On an 800 x 600 surface with the view 450 x 600 at x 175,
    // the top and bottom bars have height 0 and the side ones are 175 wide each.
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) Sdl().SDL_FillRect(surface, &bar, 0);
    // Waits after all the drawing is done, so that only the showing itself remains when the moment
    // comes.
    if (ok) Driver::WaitToShow();
    if (ok && Sdl().SDL_UpdateWindowSurface(_window) != 0) {
        error = std::string("cannot show the frame: ") + Sdl().SDL_GetError();
        ok = false;
    }
    return ok;
}

namespace {

// SDL names the window's class from the application's name (SDL_HINT_APP_NAME)
// or from these variables, read when video starts; a player's own setting stays.
void SetWindowClass(const std::string& appId) {
    Sdl().SDL_SetHint(SDL_HINT_APP_NAME, appId.c_str());
    ::setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
}

// SDL copies the pixels; 0xRRGGBBAA words are SDL's RGBA8888.
void SetWindowIcon(SDL_Window* window, const Texture& icon) {
    auto& pixels = icon.Pixels();
    // This surface borrows the texture's words instead of copying them, so it is freed before the
    // function returns. The const_cast only meets SDL's signature. The row length is in bytes, 4
    // for each texel.
    SDL_Surface* surface = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels.data()), icon.Width(), icon.Height(), 32, icon.Width() * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!surface) {
        // A missing icon is no reason to stop: the window stays open without one.
        Log::Warning(std::string("[Window] the window has no icon: ") + Sdl().SDL_GetError());
        return;
    }
    Sdl().SDL_SetWindowIcon(window, surface);
    Sdl().SDL_FreeSurface(surface);
}

} // namespace

// Sets the hints first, as SDL picks its video driver while it starts. _videoStarted and
// _padsStarted record what has to be shut down again. Throws only when video did not start.
void Window::StartVideo() {
    Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");       // the launcher handles Ctrl+C itself
    Sdl().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");       // mouse and touch are read apart
    Sdl().SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1"); // the click that focuses the window is a tap too
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // A driver the player has chosen is left alone; an empty variable counts as no choice.
    if (!chosen || !*chosen) {
        // SDL falls back to drivers that show nothing (offscreen, dummy); only
        // real displays are tried, and Wayland only where it can be reached.
        const bool wayland = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
        std::string drivers;
        for (int i = 0; i < Sdl().SDL_GetNumVideoDrivers(); ++i) {
            std::string name = Sdl().SDL_GetVideoDriver(i);
            if (name == "offscreen" || name == "dummy" || name == "evdev" || (name == "wayland" && !wayland)) continue;
            // A list with commas, in SDL's own order of preference. From x11, wayland, offscreen
            // and dummy, with neither Wayland variable set, only "x11" remains.
            drivers += (drivers.empty() ? "" : ",") + name;
        }
        // With no driver left, a name that fits none is given, so that starting video fails
        // instead of SDL choosing for itself.
        Sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "none" : drivers.c_str());
    }
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // With no display variable set and no driver chosen, the message names that cause;
        // otherwise SDL's own error tells more.
        std::string reason = (chosen && *chosen) || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")
                                 ? std::string(Sdl().SDL_GetError())
                                 : "neither DISPLAY nor WAYLAND_DISPLAY is set";
        throw WindowError("cannot open the game window: no display is available (" + reason +
                          "); run with --headless to play without one");
    }
    _videoStarted = true;
    // Gamepads are a comfort: without their layer the keyboard still plays.
    if (Sdl().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) _padsStarted = true;
    else Log::Warning(std::string("[Window] gamepads : not available: ") + Sdl().SDL_GetError());
}

void Window::OpenWindow(const WindowOptions& options) {
    std::vector<DisplayArea> displays;
    // Displays whose bounds cannot be read are left out, so a window stored on one of them is
    // centred anew.
    for (int i = 0; i < Sdl().SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (Sdl().SDL_GetDisplayBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
    }
    // Worked on as a copy, since KeepOnDisplays may clear the position.
    WindowOptions place = options;
    WindowPlace::KeepOnDisplays(place, displays);
    // Shrink to fit a display smaller than the window, keeping its shape.
    int w = place.width, h = place.height;
    SDL_Rect usable;
    if (Sdl().SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The 1.0 keeps the window from being enlarged. A 900 x 1200 window with 1920 x 1000
        // usable gives min(1, 2.03, 0.75) = 0.75, so it opens at 675 x 900.
        double fit = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.9 / h});
        w = std::max(1, static_cast<int>(std::lround(w * fit)));
        h = std::max(1, static_cast<int>(std::lround(h * fit)));
    }
    // Without a stored position the window is centred on the first display, the one whose usable
    // area it was fitted to above.
    int x = place.x ? *place.x : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0));
    int y = place.y ? *place.y : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0));
    // With high DPI allowed, the size given here is in points and the drawable area may have more
    // pixels; SizeInPoints and OutputSize keep the two apart.
    _window = Sdl().SDL_CreateWindow(options.title.c_str(), x, y, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!_window) throw WindowError(std::string("cannot open the game window: ") + Sdl().SDL_GetError());
    // Notes the place the window really got, so that Place has an answer even if the window is
    // never moved.
    NotePlace();
    // The smallest size has the view's 3:4 shape.
    Sdl().SDL_SetWindowMinimumSize(_window, 150, 200);
    if (options.icon) SetWindowIcon(_window, *options.icon);
}

// Settles what is known before a renderer exists: the options come first, then the environment
// variable, then what the display can offer. Auto as the result means that ChooseDrawing has to
// look at the renderer itself. `why` is the reason for the log.
WindowDrawing Window::DrawingAsked(const WindowOptions& options, std::string& why) {
    WindowDrawing drawing = options.drawing;
    why = "it was asked for";
    if (options.accelerated && drawing == WindowDrawing::Auto) {
        const char* asked = std::getenv("SKYRUNG_WINDOW_DRAWING");
        // ParseWindowDrawing fills in `drawing` as it checks the word, so the branch below sees
        // the new value.
        if (asked && *asked && !ParseWindowDrawing(asked, drawing))
            Log::Warning(std::string("[Window] SKYRUNG_WINDOW_DRAWING must be auto, accelerated or direct, not \"") +
                         asked + "\": the window chooses itself");
        else if (asked && *asked && drawing != WindowDrawing::Auto)
            why = std::string("SKYRUNG_WINDOW_DRAWING is ") + asked;
    }
    // Where the accelerated renderer could only rasterise in software, it is
    // not made at all: loading the GL driver only to ask it costs more than
    // the rest of the start.
    if (options.accelerated && drawing == WindowDrawing::Auto && !options.askRenderer) {
        // Skipped when askRenderer is set. An empty answer leaves Auto in place.
        const std::string soft = SoftwareOnlyDisplay();
        if (!soft.empty()) {
            drawing = WindowDrawing::Direct;
            why = soft;
        }
    }
    return drawing;
}

// Afterwards either _direct or _renderer is set, or it has thrown. `directError` keeps the reason
// of a failed first try for ChooseDrawing's log.
void Window::MakeRenderer(const WindowOptions& options, bool directFirst, std::string& directError) {
    if (directFirst) StartDirect(directError);   // makes the renderer when the surface cannot be had
    if (!_direct && !_renderer) {
        Uint32 flags = (options.accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE) |
                       (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        _renderer = Sdl().SDL_CreateRenderer(_window, -1, flags);
        // A software renderer still shows the game where an accelerated one cannot be made.
        if (!_renderer) _renderer = Sdl().SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_renderer) throw WindowError(std::string("cannot draw into the game window: ") + Sdl().SDL_GetError());
    }
    SDL_RendererInfo info;
    if (_renderer && Sdl().SDL_GetRendererInfo(_renderer, &info) == 0 && info.name) _rendererName = info.name;
    else if (_direct) _rendererName = "none (the window's surface)";
}

// Needs the renderer or the surface to be settled, since OutputSize asks whichever there is.
void Window::NoteDensity() {
    Vec2 points = SizeInPoints(), pixels = OutputSize();
    _density = points.x > 0 ? pixels.x / points.x : 1.0f;
    // A ratio of 1.3 becomes round(5.2) / 4 = 1.25. The limits also keep the density above zero
    // when a size could not be read.
    _density = std::clamp(std::round(_density * 4) / 4, 0.25f, 8.0f);   // steps of a quarter
    // Pictures count as made at the window's density until SetPictureDensity says otherwise.
    _pictureDensity = _density;
    Log::Info("[Window] opened : " + std::to_string(static_cast<int>(points.x)) + " x " +
              std::to_string(static_cast<int>(points.y)) + " points, pixel density " +
              std::to_string(_density).substr(0, 4) + ", video " + Sdl().SDL_GetCurrentVideoDriver() + ", renderer " +
              _rendererName);
}

// Makes the final choice and logs it with its reason. Auto is settled here by what the renderer
// draws with; when neither way of drawing lists can be had, _accelerated and _direct both stay
// null and finished frames go through Present.
void Window::ChooseDrawing(const WindowOptions& options, WindowDrawing drawing, std::string why, bool directFirst,
                           std::string& directError) {
    std::string reason = "it was not asked for";
    if (options.accelerated) {
        if (drawing == WindowDrawing::Auto) {
            // Auto implies that the surface was not tried first, so there is a renderer to ask.
            const std::string rasteriser = SoftwareRasteriser(_renderer);
            drawing = rasteriser.empty() ? WindowDrawing::Accelerated : WindowDrawing::Direct;
            why = rasteriser.empty() ? "the renderer " + _rendererName + " draws on the graphics card"
                                     : "the renderer " + rasteriser + " rasterises in software";
        }
        if (drawing == WindowDrawing::Direct) {
            // Does nothing more when the surface is already in use, and tries it now if it was not
            // tried before. A first try that failed is not repeated; its error is the one logged.
            if (_direct || (!directFirst && StartDirect(directError)))
                Log::Info("[Window] drawing in software at the window's pixel size: " + why);
            else
                Log::Warning("[Window] cannot draw into the window's surface (" + directError + "): drawing accelerated");
        }
        // Also reached when the surface could not be had. It has to come after StartDirect, which
        // may have replaced _renderer: the accelerated renderer is built on the one that stands
        // now.
        if (!_direct) {
            auto accelerated = std::make_unique<AcceleratedRenderer>(_renderer, _density);
            // Kept only when it can draw this way; otherwise it is dropped here and `reason`
            // explains the software drawing below.
            if (accelerated->Usable(reason)) {
                _accelerated = std::move(accelerated);
                Log::Info("[Window] drawing accelerated: " + (drawing == WindowDrawing::Direct ? reason : why));
            }
        }
    }
    if (!_accelerated && !_direct) Log::Info("[Window] drawing in software: " + reason);
}

Window::Window(const WindowOptions& options) {
    if (!options.appId.empty()) SetWindowClass(options.appId);
    // Outside the try: if this throws, video is not running and there is no window or renderer to
    // undo.
    StartVideo();
    try {
        OpenWindow(options);
        // Set before MakeRenderer and NotePacing, which both depend on it.
        _vsync = options.vsync;
        // The way of drawing asked for, before any renderer is made.
        std::string why;
        const WindowDrawing drawing = DrawingAsked(options, why);
        std::string directError;
        // When the direct way is already settled, the surface is tried before any renderer, which
        // spares loading a GL driver.
        const bool directFirst = options.accelerated && drawing == WindowDrawing::Direct;
        MakeRenderer(options, directFirst, directError);
        // Comes before ChooseDrawing, which hands _density to the accelerated renderer.
        NoteDensity();
        ChooseDrawing(options, drawing, why, directFirst, directError);
        // Switched only now, so that the place in the window is already noted and the density was
        // measured on the window as opened.
        if (options.fullscreen) SetFullscreen(true);
        NotePacing();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the steps are
        // undone here, in reverse: what uses the renderer, the renderer, the window, then SDL's
        // parts.
        _accelerated.reset();
        if (_renderer) Sdl().SDL_DestroyRenderer(_renderer);
        if (_window) Sdl().SDL_DestroyWindow(_window);
        if (_padsStarted) Sdl().SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
}

// Tells the frame loop whether presenting already keeps the time. Called again whenever the way of
// drawing changes.
void Window::NotePacing() {
    // The display paces the frames where presenting waits for its refresh at about the target rate.
    bool paced = false;
    SDL_RendererInfo info;
    SDL_DisplayMode mode;
    // Without a target rate, 60 frames a second are assumed.
    const int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
    // All of it must hold, in this order: the calls fill `info` and `mode` before their fields are
    // read. For a target of 60, displays of 59 to 61 Hz count; one of 144 Hz does not, as waiting
    // for it would run the frames too fast.
    if (_accelerated && _vsync && Sdl().SDL_GetRendererInfo(_renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_PRESENTVSYNC) && Sdl().SDL_GetWindowDisplayMode(_window, &mode) == 0 &&
        std::abs(mode.refresh_rate - fps) <= 1)
        paced = true;
    // Logged only when the answer changes, since the flag is the Driver's and keeps its value
    // between calls.
    if (paced != Driver::DisplayPaced())
        Log::Info(paced ? "[Window] frames wait for the display's refresh (vsync at " + std::to_string(mode.refresh_rate) + " Hz)"
                        : std::string("[Window] frames are paced by the frame loop's deadlines"));
    Driver::SetDisplayPaced(paced);
}

Window::~Window() {
    // The Driver's flag outlives the window; left set, the frame loop would rely on a display that
    // no longer paces it.
    Driver::SetDisplayPaced(false);
    if (const PresentIntervals i = Intervals(); i.count > 0) {
        char line[160];
        std::snprintf(line, sizeof line, "[Window] frames shown : %llu, apart p50 %.1f ms, p99 %.1f ms, max %.1f ms",
                      static_cast<unsigned long long>(_presented), i.p50, i.p99, i.max);
        Log::Info(line);
    }
    // What was made with the renderer goes before it, because destroying an SDL renderer also
    // frees its textures and would leave their handles dangling. The window follows, and SDL's
    // video comes last.
    _accelerated.reset();
    _direct.reset();
    if (_texture) Sdl().SDL_DestroyTexture(_texture);
    if (_renderer) Sdl().SDL_DestroyRenderer(_renderer);
    if (_window) Sdl().SDL_DestroyWindow(_window);
    if (_cursorHidden) Sdl().SDL_ShowCursor(SDL_ENABLE);
    if (_padsStarted) Sdl().SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (_videoStarted) Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Asked of SDL each time instead of remembered, so a switch made by the window manager is seen
// too. The desktop fullscreen flag contains this bit.
bool Window::Fullscreen() const { return (Sdl().SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == Fullscreen()) return;
    // Must come before the switch: NotePlace ignores a fullscreen window, and the place to return
    // to would be lost.
    if (fullscreen) NotePlace();
    // Desktop fullscreen covers the display without changing its mode.
    if (Sdl().SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("[Window] fullscreen : cannot switch: ") + Sdl().SDL_GetError());
        return;
    }
    Log::Info(std::string("[Window] fullscreen : ") + (fullscreen ? "on" : "off"));
}

// Keeps the last place the window had as an ordinary window, for Place to report.
void Window::NotePlace() {
    Uint32 flags = Sdl().SDL_GetWindowFlags(_window);
    // The size and position in these states are not ones to come back to, so the earlier place is
    // kept.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    int x = 0, y = 0, w = 0, h = 0;
    Sdl().SDL_GetWindowPosition(_window, &x, &y);
    Sdl().SDL_GetWindowSize(_window, &w, &h);
    if (w <= 0 || h <= 0) return;
    _windowed.x = x;
    _windowed.y = y;
    _windowed.width = w;
    _windowed.height = h;
}

WindowOptions Window::Place() const {
    // The ordinary place is joined with the present fullscreen state, so that leaving fullscreen
    // in a later run returns to a sensible window.
    WindowOptions place = _windowed;
    place.fullscreen = Fullscreen();
    return place;
}

void Window::SetCursorHidden(bool hidden) {
    if (hidden == _cursorHidden) return;
    // Remembered so that the destructor shows the cursor again only if it was hidden here.
    _cursorHidden = hidden;
    Sdl().SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

// The stored place: {"x": X, "y": Y, "width": W, "height": H, "fullscreen": true|false}.
std::string WindowPlace::Parse(const std::string& text, WindowOptions& out) {
    // The last argument turns exceptions off: damaged text gives a discarded value instead of
    // throwing.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "it is not a JSON object";
    // Reads one whole number into `value` and returns an empty string, or returns what is wrong
    // and leaves `value` alone.
    auto whole = [&](const char* key, int lo, int hi, int& value) -> std::string {
        if (!j.contains(key)) return std::string("it has no \"") + key + "\"";
        const auto& v = j[key];
        // The limits are checked in long long before the number is narrowed, so 3000000000 is
        // refused instead of wrapping round to a negative int.
        if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
            return std::string("\"") + key + "\" must be a whole number in " + std::to_string(lo) + ".." +
                   std::to_string(hi);
        value = static_cast<int>(v.get<long long>());
        return "";
    };
    // Filled in as a copy and given to `out` only at the end, so that a place with one bad entry
    // changes nothing.
    WindowOptions read = out;
    int x = 0, y = 0;
    // All four are read before the loop begins; the first error in this order is the one returned.
    for (auto error : {whole("x", -MaxSize, MaxSize, x), whole("y", -MaxSize, MaxSize, y),
                       whole("width", MinSize, MaxSize, read.width), whole("height", MinSize, MaxSize, read.height)})
        if (!error.empty()) return error;
    if (!j.contains("fullscreen") || !j["fullscreen"].is_boolean()) return "\"fullscreen\" must be true or false";
    read.x = x;
    read.y = y;
    read.fullscreen = j["fullscreen"].get<bool>();
    out = read;
    return "";
}

WindowOptions WindowPlace::Load(WindowOptions defaults) {
    std::string text = Preferences::GetString(PrefName);
    // Nothing stored yet is no error and gives no warning.
    if (text.empty()) return defaults;
    // Parse writes into `defaults` only when the whole text is good, so returning it is right in
    // both cases.
    std::string error = Parse(text, defaults);
    if (!error.empty()) Log::Warning(std::string("[Window] the stored window place is damaged and is ignored: ") + error);
    return defaults;
}

void WindowPlace::Store(const WindowOptions& place) {
    // A missing position is written as 0, because Parse refuses a place that lacks any of its
    // keys.
    nlohmann::json j = {{"x", place.x.value_or(0)},
                        {"y", place.y.value_or(0)},
                        {"width", place.width},
                        {"height", place.height},
                        {"fullscreen", place.fullscreen}};
    Preferences::SetString(PrefName, j.dump());
}

// Clears the position, which makes OpenWindow centre the window, when too little of its top edge
// can be reached. The size is not touched.
void WindowPlace::KeepOnDisplays(WindowOptions& options, const std::vector<DisplayArea>& displays) {
    // Half a position is of no use, so both parts go.
    if (!options.x || !options.y) {
        options.x.reset();
        options.y.reset();
        return;
    }
    // The strip along the window's top, where its title bar is: at least this
    // much of it must lie on one display for the player to reach the window.
    constexpr int Reach = 48, StripHeight = 32;
    const int left = *options.x, top = *options.y, right = left + options.width, bottom = top + StripHeight;
    for (const auto& d : displays) {
        // The overlap of the strip with this display; zero or negative when they lie apart.
        int w = std::min(right, d.x + d.width) - std::max(left, d.x);
        int h = std::min(bottom, d.y + d.height) - std::max(top, d.y);
        // With a display 1920 wide, a window at x 1900 shows 20 pixels of its strip and is centred
        // again; at x 1800 it shows 120 and stays. A top at -16 leaves 16 rows, just enough. Parts
        // on two displays are not added up.
        if (w >= Reach && h >= StripHeight / 2) return;
    }
    options.x.reset();
    options.y.reset();
}

Vec2 Window::SizeInPoints() const {
    int w = 0, h = 0;
    Sdl().SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::OutputSize() const {
    int w = 0, h = 0;
    // A window drawn directly has no renderer to ask, so the window itself gives the size in
    // pixels.
    if (_renderer) Sdl().SDL_GetRendererOutputSize(_renderer, &w, &h);
    else Sdl().SDL_GetWindowSizeInPixels(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Letterbox Window::CurrentLetterbox() const {
    Vec2 out = OutputSize();
    return Letterbox(static_cast<int>(out.x), static_cast<int>(out.y));
}

// The point is in the window's points and the letterbox in pixels, so it is scaled first: at 600
// points and 1200 pixels across, x 150 becomes pixel 300.
Vec2 Window::PointToView(Vec2 p) const {
    Vec2 points = SizeInPoints(), pixels = OutputSize();
    // Avoids dividing by zero; the answer lies outside the view, so it touches nothing there.
    if (points.x <= 0 || points.y <= 0) return {-1, -1};
    Letterbox box(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    return box.ToView({p.x * pixels.x / points.x, p.y * pixels.y / points.y});
}

void Window::DropFrameTexture() {
    if (_texture) Sdl().SDL_DestroyTexture(_texture);
    // Null makes Present create the texture anew with its next frame.
    _texture = nullptr;
    if (_accelerated) _accelerated->DropTextures();
}

void Window::SetPictureDensity(float density) {
    // A density of zero or less means the window's own. The value is kept here as well because
    // DrawDirect divides by it.
    _pictureDensity = density > 0 ? density : _density;
    if (_accelerated) _accelerated->SetPictureDensity(_pictureDensity);
}

// Counts the frame and sorts the time since the last one into a histogram, which takes the same
// memory however long the game runs.
void Window::NotePresented() {
    ++_presented;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
    // The first frame has none before it; a negative time marks that.
    if (_lastPresentNs >= 0) {
        const double ms = (now - _lastPresentNs) / 1e6;
        constexpr size_t Steps = 2000;   // up to 200 ms apart
        if (_intervals.empty()) _intervals.assign(Steps, 0);
        // The last step takes all longer intervals too, so the longest is kept separately below.
        ++_intervals[std::min(Steps - 1, static_cast<size_t>(ms / IntervalStep))];
        _longestInterval = std::max(_longestInterval, ms);
    }
    _lastPresentNs = now;
}

Window::PresentIntervals Window::Intervals() const {
    PresentIntervals out;
    for (uint32_t n : _intervals) out.count += n;
    if (out.count == 0) return out;
    auto at = [&](double share) {
        // The interval that `share` of all are no longer than (the upper end of its step).
        const uint64_t wanted = static_cast<uint64_t>(std::ceil(share * static_cast<double>(out.count)));
        uint64_t seen = 0;
        // Adds up the steps from the shortest until enough intervals are counted. The upper end of
        // a step may lie beyond any interval measured, hence the limit to the longest one.
        for (size_t i = 0; i < _intervals.size(); ++i)
            if ((seen += _intervals[i]) >= wanted) return std::min(_longestInterval, (i + 1) * IntervalStep);
        return _longestInterval;
    };
    out.p50 = at(0.5);
    out.p99 = at(0.99);
    out.max = _longestInterval;
    return out;
}

float Window::DrawDensity() const {
    // Lists are drawn at the letterbox's exact density; finished frames at the window's, rounded
    // to quarters.
    return DrawsLists() ? AcceleratedRenderer::DensityFor(CurrentLetterbox()) : _density;
}

size_t Window::PendingRedraws() const {
    return _accelerated ? _accelerated->PendingRedraws() : (_direct ? _direct->PendingRedraws() : 0);
}

double Window::PixelsDrawn() const { return _accelerated ? _accelerated->PixelsDrawn() : 0; }

// Gives up both ways of drawing lists after a failure and leaves a renderer for Present. Does
// nothing when they are already gone.
void Window::UseSoftware(const std::string& reason) {
    if (!_accelerated && !_direct) return;
    Log::Warning("[Window] drawing in software: " + reason);
    _accelerated.reset();
    _direct.reset();
    _directFrame = FrameBuffer();
    // The frame texture belongs to the old renderer and cannot be used with another; Present makes
    // a new one.
    if (_texture) Sdl().SDL_DestroyTexture(_texture);
    _texture = nullptr;
    // A renderer that failed may fail again: software frames go through SDL's own software renderer.
    if (SDL_Renderer* software = Sdl().SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE)) {
        if (_renderer) Sdl().SDL_DestroyRenderer(_renderer);
        _renderer = software;
    } else {
        // SDL allows a window one renderer at a time, so the old one is destroyed before the
        // second try.
        if (_renderer) Sdl().SDL_DestroyRenderer(_renderer);
        _renderer = Sdl().SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | (_vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    }
    SDL_RendererInfo info;
    if (_renderer && Sdl().SDL_GetRendererInfo(_renderer, &info) == 0 && info.name) _rendererName = info.name;
    // Without the accelerated renderer this comes out as not paced, which puts the frame loop back
    // on its own deadlines.
    NotePacing();
}

// True means the frame is dealt with. False means it was not shown, and the caller has to draw it
// in software and hand it to Present.
bool Window::DrawAndPresent(const RenderList& list, const Rect* view, Color background) {
    if (!DrawsLists()) return false;
    // Counts as done: nobody would see the frame, and false would only cause it to be drawn in
    // software.
    if (_minimized) return true;
    std::string error;
    if (_direct) {
        // Asked for with every frame, since SDL replaces the surface when the window is resized.
        SDL_Surface* surface = Sdl().SDL_GetWindowSurface(_window);
        if (!surface) {
            UseSoftware(std::string("cannot reach the window's surface: ") + Sdl().SDL_GetError());
            return false;
        }
        // Taken from the surface itself, so that the letterbox cannot reach beyond the pixels
        // about to be written.
        const Letterbox box(surface->w, surface->h);
        if (!PresentDirect(surface, box, list, view, background, error)) {
            UseSoftware(error);
            return false;
        }
        NotePresented();
        return true;
    }
    if (!_accelerated->Draw(list, view, background, CurrentLetterbox(), error)) {
        UseSoftware(error);
        return false;
    }
    Driver::WaitToShow();
    Sdl().SDL_RenderPresent(_renderer);
    NotePresented();
    return true;
}

// Draws the list afresh into `out`, at the letterbox's size and without the bars; nothing is shown
// in the window.
bool Window::ReadBack(const RenderList& list, const Rect* view, Color background, FrameBuffer& out,
                      std::string& error) {
    if (!DrawsLists()) {
        error = "the window draws in software";
        return false;
    }
    Letterbox box = CurrentLetterbox();
    if (box.Empty()) {
        error = "the window shows no view";
        return false;
    }
    if (_direct) {
        out.Resize(box.Width(), box.Height());
        // Drawn straight into `out`; the window's surface is not touched.
        DrawDirect(list, view, background, out, box);
        return true;
    }
    if (!_accelerated->Draw(list, view, background, box, error)) {
        UseSoftware(error);
        return false;
    }
    out.Resize(box.Width(), box.Height());
    const SDL_Rect rect{box.X(), box.Y(), box.Width(), box.Height()};
    // Read before any present, after which the contents of the back buffer are no longer defined.
    if (Sdl().SDL_RenderReadPixels(_renderer, &rect, SDL_PIXELFORMAT_ARGB8888, out.Row(0),
                             box.Width() * static_cast<int>(sizeof(uint32_t))) != 0) {
        error = std::string("cannot read the window's pixels: ") + Sdl().SDL_GetError();
        return false;
    }
    // The window's pixels are opaque.
    for (int y = 0; y < out.Height(); ++y) {
        uint32_t* row = out.Row(y);
        for (int x = 0; x < out.Width(); ++x) row[x] |= 0xFF000000u;
    }
    return true;
}

void Window::Present(const FrameBuffer& frame) {
    if (_minimized || frame.Empty()) return;
    // Made once and kept; a frame of another size needs a new one.
    if (!_texture || _textureWidth != frame.Width() || _textureHeight != frame.Height()) {
        if (_texture) Sdl().SDL_DestroyTexture(_texture);
        _texture = Sdl().SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.Width(),
                                     frame.Height());
        if (!_texture) {
            Log::Error(std::string("[Window] cannot make the frame texture: ") + Sdl().SDL_GetError());
            return;
        }
        // The frame is copied as it is, its alpha ignored. The linear filter below smooths it
        // where the letterbox has another size.
        Sdl().SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
        Sdl().SDL_SetTextureScaleMode(_texture, SDL_ScaleModeLinear);
        _textureWidth = frame.Width();
        _textureHeight = frame.Height();
    }
    // The row length given is the width times 4 bytes, so the frame's rows must follow one another
    // without gaps.
    Sdl().SDL_UpdateTexture(_texture, nullptr, frame.Words().data(), frame.Width() * static_cast<int>(sizeof(uint32_t)));
    Sdl().SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    // Cleared with every frame, as the back buffer's old contents cannot be relied on; this is
    // also what makes the bars black.
    Sdl().SDL_RenderClear(_renderer);
    Letterbox box = CurrentLetterbox();
    if (!box.Empty()) {
        SDL_Rect dst{box.X(), box.Y(), box.Width(), box.Height()};
        Sdl().SDL_RenderCopy(_renderer, _texture, nullptr, &dst);
    }
    Driver::WaitToShow();
    Sdl().SDL_RenderPresent(_renderer);
    NotePresented();
}

} // namespace Engine
