#pragma once
// A component that draws: each frame the render module asks every active
// drawable to add its quads to the frame's list. Sprite renderers, particle
// systems, skeletons and widgets are drawables.
#include "Engine/Core/Component.h"
#include "Engine/Render/RenderList.h"

namespace Engine {

class Drawable : public Component {
public:
    Drawable() = default;
    Drawable(const Drawable&) = default;

    // Sorting: layer first, then order within the layer, then depth.
    int SortingLayer() const { return _sortingLayer; }
    void SetSortingLayer(int layer) { _sortingLayer = layer; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // The drawable's own shown/hidden switch (on top of the object's).
    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

    // The world rectangle it covers (for culling and hit tests).
    virtual Rect WorldBounds() const = 0;
    // Adds this frame's quads.
    virtual void Collect(RenderList& list) const = 0;

private:
    int _sortingLayer = 0;
    int _sortingOrder = 0;
    bool _visible = true;
};

} // namespace Engine
