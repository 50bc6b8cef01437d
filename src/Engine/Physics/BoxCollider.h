#pragma once
// An axis-aligned box with an offset from the object's position, in the
// object's units (the object's scale applies on top).
#include "Engine/Physics/Collider.h"

namespace Engine {

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    BoxCollider() = default;
    BoxCollider(Vec2 size, Vec2 offset = {}, bool trigger = false) : _size(size), _offset(offset) {
        SetTrigger(trigger);
    }

    Vec2 Size() const { return _size; }
    void SetSize(Vec2 size) { _size = size; ShapeChanged(); }
    Vec2 Offset() const { return _offset; }
    void SetOffset(Vec2 offset) { _offset = offset; ShapeChanged(); }

    Rect WorldBounds() const override;
    std::array<Vec2, 4> LocalCorners() const override;

private:
    Vec2 _size{1, 1};
    Vec2 _offset{};
};

} // namespace Engine
