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
    void Add(RenderItem item) {
        item.sequence = static_cast<uint32_t>(_items.size());
        _items.push_back(item);
    }
    void Clear() { _items.clear(); }
    void Sort();
    const std::vector<RenderItem>& Items() const { return _items; }

private:
    std::vector<RenderItem> _items;
};

} // namespace Engine
