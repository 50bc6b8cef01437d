/*
 * Gathers the quads of the visible drawables, sorts them and hands them to the backend. Render
 * merely marks a frame as pending unless the backend shows every frame; otherwise the drawing
 * waits for Screenshot, which then sees the scene as it stands at that moment.
 */
#include "Engine/Render/RenderModule.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Drawable.h"

#include <stdexcept>

namespace Engine {

RenderModule::RenderModule(std::unique_ptr<RenderBackend> backend) : _backend(std::move(backend)) {
    if (!_backend) throw std::invalid_argument("the render module needs a backend");
}

void RenderModule::Render() {
    ++_framesRendered;
    _pending = true;
    if (_backend->ShowsEveryFrame()) DrawPending();
}

void RenderModule::DrawPending() {
    if (!_pending) return;
    // A second screenshot without a new Render reuses the picture already drawn.
    _pending = false;
    Draw();
}

void RenderModule::Draw() {
    _list.Clear();
    _stats = {};
    Runtime* runtime = Runtime::Current();
    Camera* camera = Camera::Main();
    if (!runtime || !camera) {
        _backend->DrawFrame(_list, nullptr, Color::Black());
        return;
    }
    const Rect view = camera->ViewRect();
    Scene& scene = runtime->GetScene();
    // Must follow Clear, which forgets the view, and precede Collect, so that Add can leave out
    // single quads.
    _list.SetView(view);
    for (Drawable* d : scene.FindComponents<Drawable>()) {
        if (!d->IsActiveAndEnabled() || !d->Visible()) continue;
        ++_stats.drawables;
        bool seen = true;
        Scene::Guard(*d, "render", [&] {
            seen = d->WorldBounds().Overlaps(view);
            if (seen) d->Collect(_list);
        });
        // Counts whole drawables; quads dropped by Add are counted in the list.
        if (!seen) ++_stats.culled;
    }
    _list.Sort();
    _stats.quads = _list.Items().size();
    _backend->DrawFrame(_list, &view, camera->Background());
}

bool RenderModule::Screenshot(const std::filesystem::path& file, std::string& error) {
    DrawPending();
    return _backend->Screenshot(file, error);
}

} // namespace Engine
