#pragma once
// What one frame draws: textured quads in world units, sorted by layer, order
// within the layer, then depth (larger z further away, drawn first), then the
// order in which they were added.
#include "Engine/Core/Math.h"
#include "Engine/Render/Sprite.h"

#include <vector>

namespace Engine {

struct RenderItem {
    const Sprite* sprite = nullptr;   // nullptr: a plain coloured quad
    Vec2 center;                      // world position of the quad's centre
    Vec2 size;                        // world size (after scale)
    float rotation = 0;               // degrees, counter-clockwise
    bool flipX = false, flipY = false;
    Color color = Color::White();     // tint, multiplied with the texture
    int layer = 0;
    int order = 0;
    float depth = 0;                  // world z
    uint32_t sequence = 0;            // set by Add
};

class RenderList {
public:
    // Adds an item; with a view set, one that shows nothing in it (outside the
    // view, fully transparent or of no size) is counted as culled and left out.
    void Add(RenderItem item) {
        if (_culling && !Shows(item)) {
            ++_culled;
            return;
        }
        item.sequence = static_cast<uint32_t>(_items.size());
        _items.push_back(item);
    }
    // Forgets the items and the view.
    void Clear() {
        _items.clear();
        _culling = false;
        _culled = 0;
    }
    // Items added from now on are kept only where they can show in `view` (world units).
    void SetView(const Rect& view) {
        _view = view;
        _culling = true;
    }
    void Sort();
    const std::vector<RenderItem>& Items() const { return _items; }
    // Items left out by the view since the last Clear.
    size_t Culled() const { return _culled; }

private:
    bool Shows(const RenderItem& item) const;

    std::vector<RenderItem> _items;
    Rect _view;
    bool _culling = false;
    size_t _culled = 0;
};

} // namespace Engine
