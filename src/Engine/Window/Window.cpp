#include "Engine/Window/Window.h"

#include "Engine/Core/Log.h"
#include "Engine/Render/FrameBuffer.h"
#include "Engine/Window/AcceleratedRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine {

Window::Window(const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");       // the launcher handles Ctrl+C itself
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");       // mouse and touch are read apart
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1"); // the click that focuses the window is a tap too
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen || !*chosen) {
        // SDL falls back to drivers that show nothing (offscreen, dummy); only
        // real displays are tried, and Wayland only where it can be reached.
        const bool wayland = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
        std::string drivers;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            std::string name = SDL_GetVideoDriver(i);
            if (name == "offscreen" || name == "dummy" || name == "evdev" || (name == "wayland" && !wayland)) continue;
            drivers += (drivers.empty() ? "" : ",") + name;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "none" : drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::string reason = (chosen && *chosen) || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")
                                 ? std::string(SDL_GetError())
                                 : "neither DISPLAY nor WAYLAND_DISPLAY is set";
        throw WindowError("cannot open the game window: no display is available (" + reason +
                          "); run with --headless to play without one");
    }
    _videoStarted = true;
    try {
        // Shrink to fit a display smaller than the window, keeping 3:4.
        int w = options.width, h = options.height;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            double fit = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.9 / h});
            w = std::max(1, static_cast<int>(std::lround(w * fit)));
            h = std::max(1, static_cast<int>(std::lround(h * fit)));
        }
        _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
        if (!_window) throw WindowError(std::string("cannot open the game window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(_window, 150, 200);

        _vsync = options.vsync;
        Uint32 flags = (options.accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE) |
                       (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        _renderer = SDL_CreateRenderer(_window, -1, flags);
        if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_renderer) throw WindowError(std::string("cannot draw into the game window: ") + SDL_GetError());
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(_renderer, &info) == 0 && info.name) _rendererName = info.name;

        Vec2 points = SizeInPoints(), pixels = OutputSize();
        _density = points.x > 0 ? pixels.x / points.x : 1.0f;
        _density = std::clamp(std::round(_density * 4) / 4, 0.25f, 8.0f);   // steps of a quarter
        Log::Info("[Window] opened : " + std::to_string(static_cast<int>(points.x)) + " x " +
                  std::to_string(static_cast<int>(points.y)) + " points, pixel density " +
                  std::to_string(_density).substr(0, 4) + ", video " + SDL_GetCurrentVideoDriver() + ", renderer " + _rendererName);
        std::string reason = "it was not asked for";
        if (options.accelerated) {
            auto accelerated = std::make_unique<AcceleratedRenderer>(_renderer, _density);
            if (accelerated->Usable(reason)) _accelerated = std::move(accelerated);
        }
        if (!_accelerated) Log::Info("[Window] drawing in software: " + reason);
    } catch (...) {
        _accelerated.reset();
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_window) SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
}

Window::~Window() {
    _accelerated.reset();
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Window::SizeInPoints() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::OutputSize() const {
    int w = 0, h = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    else SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Letterbox Window::CurrentLetterbox() const {
    Vec2 out = OutputSize();
    return Letterbox(static_cast<int>(out.x), static_cast<int>(out.y));
}

Vec2 Window::PointToView(Vec2 p) const {
    Vec2 points = SizeInPoints(), pixels = OutputSize();
    if (points.x <= 0 || points.y <= 0) return {-1, -1};
    Letterbox box(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    return box.ToView({p.x * pixels.x / points.x, p.y * pixels.y / points.y});
}

void Window::DropFrameTexture() {
    if (_texture) SDL_DestroyTexture(_texture);
    _texture = nullptr;
    if (_accelerated) _accelerated->DropTextures();
}

float Window::DrawDensity() const {
    return _accelerated ? AcceleratedRenderer::DensityFor(CurrentLetterbox()) : _density;
}

void Window::UseSoftware(const std::string& reason) {
    if (!_accelerated) return;
    Log::Warning("[Window] drawing in software: " + reason);
    _accelerated.reset();
    if (_texture) SDL_DestroyTexture(_texture);
    _texture = nullptr;
    // A renderer that failed may fail again: software frames go through SDL's own software renderer.
    if (SDL_Renderer* software = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE)) {
        SDL_DestroyRenderer(_renderer);
        _renderer = software;
    } else {
        SDL_DestroyRenderer(_renderer);
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | (_vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    }
    SDL_RendererInfo info;
    if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0 && info.name) _rendererName = info.name;
}

bool Window::DrawAndPresent(const RenderList& list, const Rect* view, Color background) {
    if (!_accelerated) return false;
    if (_minimized) return true;
    std::string error;
    if (!_accelerated->Draw(list, view, background, CurrentLetterbox(), error)) {
        UseSoftware(error);
        return false;
    }
    SDL_RenderPresent(_renderer);
    ++_presented;
    return true;
}

bool Window::ReadBack(const RenderList& list, const Rect* view, Color background, FrameBuffer& out,
                      std::string& error) {
    if (!_accelerated) {
        error = "the window draws in software";
        return false;
    }
    Letterbox box = CurrentLetterbox();
    if (box.Empty()) {
        error = "the window shows no view";
        return false;
    }
    if (!_accelerated->Draw(list, view, background, box, error)) {
        UseSoftware(error);
        return false;
    }
    out.Resize(box.Width(), box.Height());
    const SDL_Rect rect{box.X(), box.Y(), box.Width(), box.Height()};
    if (SDL_RenderReadPixels(_renderer, &rect, SDL_PIXELFORMAT_ARGB8888, out.Row(0),
                             box.Width() * static_cast<int>(sizeof(uint32_t))) != 0) {
        error = std::string("cannot read the window's pixels: ") + SDL_GetError();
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
    if (!_texture || _textureWidth != frame.Width() || _textureHeight != frame.Height()) {
        if (_texture) SDL_DestroyTexture(_texture);
        _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.Width(),
                                     frame.Height());
        if (!_texture) {
            Log::Error(std::string("[Window] cannot make the frame texture: ") + SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(_texture, SDL_ScaleModeLinear);
        _textureWidth = frame.Width();
        _textureHeight = frame.Height();
    }
    SDL_UpdateTexture(_texture, nullptr, frame.Words().data(), frame.Width() * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    Letterbox box = CurrentLetterbox();
    if (!box.Empty()) {
        SDL_Rect dst{box.X(), box.Y(), box.Width(), box.Height()};
        SDL_RenderCopy(_renderer, _texture, nullptr, &dst);
    }
    SDL_RenderPresent(_renderer);
    ++_presented;
}

} // namespace Engine
