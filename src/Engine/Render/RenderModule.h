#pragma once
// The render step of the frame: collects the quads of every active, visible
// drawable that the main camera sees, sorts them and draws them through the
// backend. It also answers the runtime's screenshots.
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

    RenderBackend& Backend() { return *_backend; }
    // The sorted list of the last frame, and what went into it.
    const RenderList& LastList() const { return _list; }
    const FrameStats& LastStats() const { return _stats; }

private:
    std::unique_ptr<RenderBackend> _backend;
    RenderList _list;
    FrameStats _stats;
};

} // namespace Engine
