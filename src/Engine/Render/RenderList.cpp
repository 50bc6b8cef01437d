#include "Engine/Render/RenderList.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool RenderList::Shows(const RenderItem& item) const {
    const float w = std::fabs(item.size.x), h = std::fabs(item.size.y);
    if (!(item.color.a > 0) || !(w > 0) || !(h > 0)) return false;
    // Half the extent of the quad's bounds; a turned quad is bounded by its circle.
    float ex = w / 2, ey = h / 2;
    if (std::fmod(item.rotation, 180.0f) != 0) ex = ey = std::sqrt(w * w + h * h) / 2;
    // A pixel's margin either way keeps edge pixels the renderer would still touch.
    const float marginX = _view.width / 4096, marginY = _view.height / 4096;
    return item.center.x + ex + marginX >= _view.x && item.center.x - ex - marginX <= _view.x + _view.width &&
           item.center.y + ey + marginY >= _view.y && item.center.y - ey - marginY <= _view.y + _view.height;
}

void RenderList::Sort() {
    std::sort(_items.begin(), _items.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
}

} // namespace Engine
