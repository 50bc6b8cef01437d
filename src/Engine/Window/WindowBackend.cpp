/*
 * Sends frames to the window by two routes and remembers the last one, so that a screenshot shows
 * the same picture. DrawOwn records a list the window drew itself, Show clears that record when
 * finished pixels arrive, and Screenshot reads it to choose between drawing the list again and the
 * base class's frame.
 */
#include "Engine/Window/WindowBackend.h"

#include "Engine/Render/PngWriter.h"

#include <stdexcept>

namespace Engine {

WindowBackend::WindowBackend(std::shared_ptr<Window> window)
    : RenderBackend(window ? window->PixelDensity() : 1.0f), _window(std::move(window)) {
    if (!_window) throw std::invalid_argument("the window backend needs a window");
}

void WindowBackend::Show(const FrameBuffer& frame) {
    _lastList = nullptr;
    _window->Present(frame);
}

bool WindowBackend::DrawOwn(const RenderList& list, const Rect* view, Color background) {
    if (const float d = _window->DrawDensity(); d != _announcedDensity) {
        _announcedDensity = d;
        if (densityChanged) densityChanged(d);
    }
    if (!_window->DrawsLists() || !_window->DrawAndPresent(list, view, background)) return false;
    // Only the list's address is kept, so the list must outlive any screenshot asked for before
    // the next frame; the view is copied by value.
    _lastList = &list;
    _lastHasView = view != nullptr;
    if (view) _lastView = *view;
    _lastBackground = background;
    return true;
}

bool WindowBackend::Screenshot(const std::filesystem::path& file, std::string& error) {
    if (!_lastList || !_window->DrawsLists()) return RenderBackend::Screenshot(file, error);
    FrameBuffer picture;
    const Rect* view = _lastHasView ? &_lastView : nullptr;
    if (!_window->ReadBack(*_lastList, view, _lastBackground, picture, error)) {
        if (_window->DrawsLists()) return false;
        // The window's own drawing failed on the way: the software frame of the same list.
        DrawSoftware(*_lastList, view, _lastBackground);
        // With the record cleared, later screenshots go straight to the software frame.
        _lastList = nullptr;
        return RenderBackend::Screenshot(file, error);
    }
    auto bytes = picture.RgbaBytes();
    return PngWriter::Write(file, picture.Width(), picture.Height(), bytes.data(), error);
}

} // namespace Engine
