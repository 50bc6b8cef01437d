#pragma once
// Where frames go. The software renderer draws into a frame of the view's
// size times the pixel density (headless runs, screenshots of them, and the
// window when it has no accelerated renderer); a backend then shows that frame
// (the window) or just keeps it (headless). A backend may draw the list its own
// way instead (the window's accelerated renderer, at the window's pixel size).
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
    virtual bool Screenshot(const std::filesystem::path& file, std::string& error);

    // Whether each frame must be drawn as it comes (someone looks at it);
    // otherwise frames are drawn only when their picture is asked for.
    virtual bool ShowsEveryFrame() const { return false; }

    // The last frame the software renderer drew (empty before the first).
    const FrameBuffer& Frame() const { return _frame; }
    float PixelDensity() const { return _density; }
    uint64_t FramesDrawn() const { return _framesDrawn; }
    SoftwareRenderer& Renderer() { return _renderer; }

protected:
    // Draws and shows the list its own way; false leaves it to the software
    // renderer and Show. `list` stays as it is until the next frame.
    virtual bool DrawOwn(const RenderList& /*list*/, const Rect* /*view*/, Color /*background*/) { return false; }
    // Draws the list into Frame() with the software renderer.
    void DrawSoftware(const RenderList& list, const Rect* view, Color background);
    // Shows the finished frame; headless backends keep it only.
    virtual void Show(const FrameBuffer& /*frame*/) {}

private:
    float _density;
    FrameBuffer _frame;
    SoftwareRenderer _renderer;
    uint64_t _framesDrawn = 0;
};

} // namespace Engine
