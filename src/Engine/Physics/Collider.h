#pragma once
// A shape of an object for the physics world. A trigger only reports contacts;
// a solid collider also collides.
//
// A collider belongs to the nearest enabled Rigidbody on its own object or a
// parent; without one it is a static collider that stays where its object is
// (moving the object by code moves it). The shape follows its object's
// transform: position, rotation and scale, also relative to the body's object
// when the collider sits on a child of it.
#include "Engine/Core/Component.h"

#include <array>
#include <cstdint>

namespace Engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    Collider() = default;
    // A copy keeps the settings and starts without a shape in any world.
    Collider(const Collider& other) : Component(other), _isTrigger(other._isTrigger) {}
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    // The world rectangle the shape covers now.
    virtual Rect WorldBounds() const = 0;
    // The rigid body this collider belongs to: on its own object or a parent's.
    Rigidbody* AttachedRigidbody() const;

    // The four corners of the shape in its object's own units (before the
    // object's transform), counter-clockwise.
    virtual std::array<Vec2, 4> LocalCorners() const = 0;

protected:
    // Tells the body to rebuild its shapes (size, offset or trigger changed).
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    bool _isTrigger = false;

    // Kept by the physics world while this collider is registered with it.
    PhysicsWorld* _world = nullptr;
    uint32_t _slot = 0;           // index in the world's collider table
    void* _fixture = nullptr;     // b2Fixture*
    void* _staticBody = nullptr;  // b2Body* of its own when no rigid body carries it
    Rigidbody* _carrier = nullptr;
    bool _dirty = false;          // the shape or its carrier must be rebuilt
    bool _polled = false;         // watched every step: static, or on a child of its carrier's object
    Vec2 _builtScale{};           // the object's scale when the shape was built
    Vec2 _builtRelPosition{};     // pose relative to the carrier's object when built
    float _builtRelRotation = 0;
};

} // namespace Engine
