/*
 * Ties a collider's lifetime and changes to the physics world. Enabling registers it, disabling or
 * destroying removes it, and shape changes only mark it for a later rebuild.
 */
#include "Engine/Physics/Collider.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

namespace Engine {

Collider::~Collider() {
    if (_world) _world->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The carrier set when the shape was built is used first; without one, the parents are
    // searched.
    if (_carrier) return _carrier;
    if (!GetComponent<Collider>()) return nullptr;   // not on an object
    for (const GameObject* o = &Object(); o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->Enabled() && !rb->IsDestroyed()) return rb;
    return nullptr;
}

void Collider::ShapeChanged() {
    if (_world) _world->MarkDirty(*this);
}

void Collider::OnEnable() {
    // The check on _world prevents a second registration, which would take another slot.
    if (auto* world = PhysicsWorld::Current(); world && !_world) world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(*this);
}

} // namespace Engine
