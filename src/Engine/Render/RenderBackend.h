#pragma once
// Where frames go. Every backend draws through the software renderer into a
// frame of the view's size times the pixel density, so that headless frames,
// window frames and screenshots show the same pixels; a backend then shows the
// frame (the window) or just keeps it (headless).
#include "Engine/Render/FrameBuffer.h"
#include "Engine/Render/RenderList.h"
#include "Engine/Render/SoftwareRenderer.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine {

class RenderBackend {
public:
    // A frame of the 600 x 800 view at `pixelDensity` frame pixels per view pixel.
    explicit RenderBackend(float pixelDensity);
    virtual ~RenderBackend() = default;
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    // Draws the sorted list seen through `view` (world units; nullptr: nothing
    // is seen and the frame is black) over `background`, then shows it.
    void DrawFrame(const RenderList& list, const Rect* view, Color background);
    // Writes the last frame drawn as PNG.
    bool Screenshot(const std::filesystem::path& file, std::string& error) const;

    const FrameBuffer& Frame() const { return _frame; }
    float PixelDensity() const { return _density; }
    uint64_t FramesDrawn() const { return _framesDrawn; }
    SoftwareRenderer& Renderer() { return _renderer; }

protected:
    // Shows the finished frame; headless backends keep it only.
    virtual void Show(const FrameBuffer& /*frame*/) {}

private:
    float _density;
    FrameBuffer _frame;
    SoftwareRenderer _renderer;
    uint64_t _framesDrawn = 0;
};

} // namespace Engine
