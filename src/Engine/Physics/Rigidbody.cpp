/*
 * Holds a rigid body's settings and passes changes on to the physics world while the body is in
 * one. Velocity and sleep live in two places: in fields here while there is no Box2D body, and in
 * Box2D itself once there is one. Calls that set position, velocity or constraints, or add an
 * impulse, have the world refresh a live body first, so a move of its object by code is taken over
 * before the change applies.
 */
#include "Engine/Physics/Rigidbody.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

b2Body* B2(void* body) { return static_cast<b2Body*>(body); }


} // namespace

// Only the settings are copied here, not the world, the Box2D body, the velocity or a pending
// move, so two components never share one body through a copy.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Cloneable(other), _type(other._type), _mass(other._mass), _gravityScale(other._gravityScale),
      _constraints(other._constraints), _simulated(other._simulated) {}

Rigidbody::~Rigidbody() {
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (auto* world = PhysicsWorld::Current(); world && !_world && _simulated) world->AddBody(*this);
}

void Rigidbody::SetSimulated(bool simulated) {
    if (_simulated == simulated) return;
    _simulated = simulated;
    if (!simulated) {
        if (_world) _world->SetAside(*this);
    } else if (auto* world = PhysicsWorld::Current(); world && !_world && IsActiveAndEnabled()) {
        world->AddBody(*this);
    }
}

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody::SetType(BodyType type) {
    if (_type == type) return;
    _type = type;
    if (_world) _world->ApplyType(*this);
}

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected too.
    // Zero must not pass because AddImpulse divides by the mass.
    if (!(mass > 0) || !std::isfinite(mass))
        throw std::invalid_argument("a rigid body's mass must be a positive number of kg, not " + std::to_string(mass));
    _mass = mass;
    if (_world) _world->ApplyMass(*this);
}

void Rigidbody::SetGravityScale(float scale) {
    _gravityScale = scale;
    if (_body) {
        // With Y frozen the body gets no gravity, but the requested scale stays in the field.
        B2(_body)->SetGravityScale(Has(_constraints, Freeze::PositionY) ? 0.0f : scale);
        B2(_body)->SetAwake(true);
    }
}

void Rigidbody::SetPosition(Vec2 position) {
    GameObject& o = Object();
    o.SetPosition({position.x, position.y, o.Position().z});
    // A move still pending would otherwise carry the body away from its new place.
    _hasMoveTarget = false;
    _anchor = position;
    if (_world) {
        // The world takes the object's new place over as a placement.
        _world->Refresh(*this);
        _anchor = position;
        _world->Attend(*this);
        B2(_body)->SetAwake(true);
    } else {
        _sleeping = false;
    }
}

Vec2 Rigidbody::Position() const {
    if (_world) {
        // Even this read can change the body, hence the cast: the pose is current only after the
        // refresh.
        _world->Refresh(const_cast<Rigidbody&>(*this));
        b2Vec2 p = B2(_body)->GetPosition();
        return {p.x, p.y};
    }
    return Object().Position().XY();
}

void Rigidbody::MovePosition(Vec2 target) {
    _hasMoveTarget = true;
    _moveTarget = target;
    _sleeping = false;
    if (_world) _world->Attend(*this);
}

Vec2 Rigidbody::Velocity() const {
    if (_body) {
        b2Vec2 v = B2(_body)->GetLinearVelocity();
        return {v.x, v.y};
    }
    return _velocity;
}

void Rigidbody::SetVelocity(Vec2 velocity) {
    velocity = Masked(velocity, _constraints);
    if (_type == BodyType::Static) velocity = {};
    if (_body) {
        _world->Refresh(*this);
        B2(_body)->SetLinearVelocity({velocity.x, velocity.y});
        // A zero velocity leaves a sleeping body asleep.
        if (!(velocity == Vec2{})) B2(_body)->SetAwake(true);
    } else {
        _velocity = velocity;
    }
}

void Rigidbody::AddImpulse(Vec2 impulse) {
    if (_type != BodyType::Dynamic) return;
    impulse = Masked(impulse, _constraints);
    if (_body) {
        _world->Refresh(*this);
        B2(_body)->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
    } else {
        // Same result as Box2D's impulse at the centre: 12 N·s on 1.5 kg adds 8 m/s.
        _velocity += impulse / _mass;
        _sleeping = false;
    }
}

void Rigidbody::Sleep() {
    _hasMoveTarget = false;
    if (_body) {
        _world->Refresh(*this);
        _world->Attend(*this);
        _world->PutToSleep(*this);
    } else {
        _velocity = {};
        _sleeping = true;
    }
}

void Rigidbody::OnRestingChanged(bool resting) {
    if (resting) Sleep();
    if (_world) _world->SetResting(*this, resting);
}

void Rigidbody::WakeUp() {
    if (_body) B2(_body)->SetAwake(true);
    else _sleeping = false;
}

bool Rigidbody::IsSleeping() const {
    // A static body in the world never counts as sleeping.
    if (_body) return _type != BodyType::Static && !B2(_body)->IsAwake();
    return _sleeping;
}

void Rigidbody::SetConstraints(Freeze constraints) {
    _constraints = constraints;
    if (_world) {
        _world->Refresh(*this);
        _world->ApplyConstraints(*this);
    } else {
        _velocity = Masked(_velocity, _constraints);
    }
}

} // namespace Engine
