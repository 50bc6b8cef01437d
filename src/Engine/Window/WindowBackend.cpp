#include "Engine/Window/WindowBackend.h"

#include <stdexcept>

namespace Engine {

WindowBackend::WindowBackend(std::shared_ptr<Window> window)
    : RenderBackend(window ? window->PixelDensity() : 1.0f), _window(std::move(window)) {
    if (!_window) throw std::invalid_argument("the window backend needs a window");
}

void WindowBackend::Show(const FrameBuffer& frame) { _window->Present(frame); }

} // namespace Engine
