#pragma once
// A shape of an object for the physics world. A trigger only reports contacts;
// a solid collider also collides.
#include "Engine/Core/Component.h"

namespace Engine {

class Rigidbody;

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other) : Component(other), _isTrigger(other._isTrigger) {}

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    // The world rectangle the shape covers now.
    virtual Rect WorldBounds() const = 0;
    // The rigid body this collider belongs to: on its own object or a parent's.
    Rigidbody* AttachedRigidbody() const;

protected:
    // Tells the body to rebuild its shapes (size, offset or trigger changed).
    void ShapeChanged();

private:
    bool _isTrigger = false;
};

} // namespace Engine
