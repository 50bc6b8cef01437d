#include "Engine/Render/SpriteRenderer.h"

#include "Engine/Core/GameObject.h"

#include <cmath>

namespace Engine {

Vec2 SpriteRenderer::WorldSize() const {
    if (!_sprite) return {};
    Vec3 s = Object().LossyScale();
    return {_sprite->Size().x * std::fabs(s.x), _sprite->Size().y * std::fabs(s.y)};
}

Rect SpriteRenderer::WorldBounds() const {
    if (!_sprite) return {};
    Vec3 p = Object().Position();
    Vec2 size = WorldSize();
    Vec2 pivot = _sprite->Pivot();
    // Rotation is rare for sprites; the bounds of a rotated sprite enclose its corners.
    float rot = Object().Rotation();
    if (rot == 0) return {p.x - size.x * pivot.x, p.y - size.y * pivot.y, size.x, size.y};
    float r = rot * 3.14159265f / 180.0f, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    float w = size.x * c + size.y * s, h = size.x * s + size.y * c;
    Vec2 center = {p.x + (0.5f - pivot.x) * size.x, p.y + (0.5f - pivot.y) * size.y};
    return {center.x - w / 2, center.y - h / 2, w, h};
}

void SpriteRenderer::Collect(RenderList& list) const {
    if (!_sprite) return;
    Vec3 p = Object().Position();
    Vec2 size = WorldSize();
    Vec2 pivot = _sprite->Pivot();
    RenderItem item;
    item.sprite = _sprite.get();
    item.center = {p.x + (0.5f - pivot.x) * size.x, p.y + (0.5f - pivot.y) * size.y};
    item.size = size;
    item.rotation = Object().Rotation();
    Vec3 s = Object().LossyScale();
    item.flipX = _flipX != (s.x < 0);
    item.flipY = _flipY != (s.y < 0);
    item.color = _color;
    item.layer = SortingLayer();
    item.order = SortingOrder();
    item.depth = p.z;
    list.Add(item);
}

} // namespace Engine
