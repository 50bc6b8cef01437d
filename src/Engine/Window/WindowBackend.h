#pragma once
// The window's render backend: frames are drawn straight into the window by
// its accelerated renderer (or, over a software rasteriser, by the software
// renderer into the window's surface) at the window's real pixel size; without one (or
// after it failed) by the software renderer at the window's pixel density
// (the same pixels a headless run draws), presented letterboxed. Screenshots
// show what the window shows.
#include "Engine/Render/RenderBackend.h"
#include "Engine/Window/Window.h"

#include <functional>
#include <memory>

namespace Engine {

class WindowBackend : public RenderBackend {
public:
    explicit WindowBackend(std::shared_ptr<Window> window);
    bool ShowsEveryFrame() const override { return true; }
    // Called before a frame is drawn at another density than the last one
    // (the window was resized, moved to another screen, or went over to
    // software), and before the first: pictures made from the density (text)
    // are made again for it.
    std::function<void(float density)> densityChanged;
    bool Screenshot(const std::filesystem::path& file, std::string& error) override;

protected:
    bool DrawOwn(const RenderList& list, const Rect* view, Color background) override;
    void Show(const FrameBuffer& frame) override;

private:
    std::shared_ptr<Window> _window;
    // The last frame the window drew itself (accelerated or direct).
    const RenderList* _lastList = nullptr;
    bool _lastHasView = false;
    Rect _lastView;
    Color _lastBackground;
    float _announcedDensity = 0;
};

} // namespace Engine
