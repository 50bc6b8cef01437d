#pragma once
// The render step of the frame: collects the quads of every active, visible
// drawable that the main camera sees, sorts them and draws them through the
// backend. It also answers the runtime's screenshots.
//
// A backend that shows every frame (the window) has each frame drawn at its
// render step. A headless backend's frames are only simulated: the frame is
// drawn when something asks for its picture (a screenshot, Backend(),
// LastList(), LastStats()), from the scene as it is then, which between two
// frames is the scene the render step saw; a picture is never a stale frame.
#include "Engine/Core/Module.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/RenderList.h"

#include <memory>

namespace Engine {

class RenderModule : public Module {
public:
    struct FrameStats {
        size_t drawables = 0;   // active, visible drawables in the scene
        size_t culled = 0;      // of those, the ones outside the camera's view
        size_t quads = 0;       // quads handed to the backend
    };

    explicit RenderModule(std::unique_ptr<RenderBackend> backend);

    void Render() override;
    bool Screenshot(const std::filesystem::path& file, std::string& error) override;
    bool TakesScreenshots() const override { return true; }

    // The backend with the last frame drawn into it.
    RenderBackend& Backend() {
        DrawPending();
        return *_backend;
    }
    // The sorted list of the last frame, and what went into it.
    const RenderList& LastList() {
        DrawPending();
        return _list;
    }
    const FrameStats& LastStats() {
        DrawPending();
        return _stats;
    }
    // Draws the last simulated frame if it has not been drawn yet.
    void DrawPending();
    // Forgets the backend's converted textures whose pictures are gone (draws nothing).
    void ReleaseUnusedTextures() { _backend->Renderer().ReleaseUnused(); }
    // Render steps run, and how many of them were drawn.
    uint64_t FramesRendered() const { return _framesRendered; }
    uint64_t FramesDrawn() const { return _backend->FramesDrawn(); }

private:
    void Draw();

    std::unique_ptr<RenderBackend> _backend;
    RenderList _list;
    FrameStats _stats;
    bool _pending = false;
    uint64_t _framesRendered = 0;
};

} // namespace Engine
