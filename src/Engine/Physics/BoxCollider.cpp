/*
 * Computes a box's corners from size and offset, and its world bounds by transforming those
 * corners.
 */
#include "Engine/Physics/BoxCollider.h"

#include "Engine/Core/GameObject.h"

#include <algorithm>

namespace Engine {

// Starts at the lower left, so corners 0 to 1 span the width and 1 to 2 the height.
std::array<Vec2, 4> BoxCollider::LocalCorners() const {
    Vec2 h = _size * 0.5f;
    return {Vec2{_offset.x - h.x, _offset.y - h.y}, Vec2{_offset.x + h.x, _offset.y - h.y},
            Vec2{_offset.x + h.x, _offset.y + h.y}, Vec2{_offset.x - h.x, _offset.y + h.y}};
}

Rect BoxCollider::WorldBounds() const {
    auto corners = LocalCorners();
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        Vec3 w = Object().TransformPoint(Vec3(corners[i]));
        // The first corner seeds the limits; starting from 0 would stretch the bounds to the world
        // origin.
        if (i == 0) {
            minX = maxX = w.x;
            minY = maxY = w.y;
        } else {
            minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
            minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace Engine
