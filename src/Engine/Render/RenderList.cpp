#include "Engine/Render/RenderList.h"

#include <algorithm>

namespace Engine {

void RenderList::Sort() {
    std::sort(_items.begin(), _items.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
}

} // namespace Engine
