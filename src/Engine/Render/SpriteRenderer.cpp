#include "Engine/Render/SpriteRenderer.h"

#include "Engine/Core/GameObject.h"

#include <cmath>

namespace Engine {
namespace {

// The centre of a sprite's quad in the world. The pivot sits at the object's
// position; the way from it to the centre is taken through the object's scale
// (a negative scale mirrors the sprite about the pivot) and rotation.
Vec2 QuadCentre(const GameObject& o, const Sprite& sprite, Vec2 size) {
    Vec3 p = o.Position();
    Vec3 s = o.LossyScale();
    Vec2 pivot = sprite.Pivot();
    Vec2 d = {(0.5f - pivot.x) * size.x * (s.x < 0 ? -1.0f : 1.0f), (0.5f - pivot.y) * size.y * (s.y < 0 ? -1.0f : 1.0f)};
    if (float rot = o.Rotation(); rot != 0 && !(d == Vec2{})) {
        float r = rot * 3.14159265f / 180.0f, c = std::cos(r), sn = std::sin(r);
        d = {d.x * c - d.y * sn, d.x * sn + d.y * c};
    }
    return {p.x + d.x, p.y + d.y};
}

} // namespace

Vec2 SpriteRenderer::WorldSize() const {
    if (!_sprite) return {};
    Vec3 s = Object().LossyScale();
    return {_sprite->Size().x * std::fabs(s.x), _sprite->Size().y * std::fabs(s.y)};
}

Rect SpriteRenderer::WorldBounds() const {
    if (!_sprite) return {};
    Vec2 size = WorldSize();
    Vec2 center = QuadCentre(Object(), *_sprite, size);
    // Rotation is rare for sprites; the bounds of a rotated sprite enclose its corners.
    float rot = Object().Rotation();
    if (rot == 0) return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    float r = rot * 3.14159265f / 180.0f, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    float w = size.x * c + size.y * s, h = size.x * s + size.y * c;
    return {center.x - w / 2, center.y - h / 2, w, h};
}

void SpriteRenderer::Collect(RenderList& list) const {
    if (!_sprite) return;
    Vec3 p = Object().Position();
    Vec2 size = WorldSize();
    RenderItem item;
    item.sprite = _sprite.get();
    item.center = QuadCentre(Object(), *_sprite, size);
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
