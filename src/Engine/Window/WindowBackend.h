#pragma once
// The window's render backend: frames are drawn by the software renderer at
// the window's pixel density (the same pixels a headless run draws) and
// presented letterboxed in the window.
#include "Engine/Render/RenderBackend.h"
#include "Engine/Window/Window.h"

#include <memory>

namespace Engine {

class WindowBackend : public RenderBackend {
public:
    explicit WindowBackend(std::shared_ptr<Window> window);

protected:
    void Show(const FrameBuffer& frame) override;

private:
    std::shared_ptr<Window> _window;
};

} // namespace Engine
