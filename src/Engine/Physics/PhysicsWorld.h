#pragma once
// The physics module: one Box2D world stepped at the fixed step. Contacts are
// collected during the step and delivered after it (Box2D forbids changing
// bodies inside its callbacks): OnTriggerEnter/OnTriggerExit go to every
// component of both objects involved.
//
// One step, in order:
//   1. shapes whose collider, carrier or object scale changed are rebuilt;
//   2. bodies whose object was moved by code are placed there; frozen axes and
//      pending moves set the velocities of the step;
//   3. the Box2D step;
//   4. moves and frozen axes are settled; moving bodies write their pose to their objects;
//   5. trigger contacts that Box2D does not look for (a trigger on a kinematic or
//      static body against another kinematic or static body) are tested directly;
//   6. the step's trigger contacts are delivered, in the order they happened.
//
// A trigger contact begins once and ends once per pair of colliders. Contacts of
// a collider that is disabled or destroyed end silently (no exit call), and
// nothing is delivered to an object that is being destroyed or a component
// that is not active and enabled. A shape rebuilt while touching (its size or
// its object's scale changed) stays in contact without a new enter call.
//
// Units and the jump: world units are metres, gravity is DefaultGravity
// (30 m/s² downward). A dynamic character of RecommendedCharacterMass (1.5 kg)
// given an upward impulse of 12 N·s leaves the ground at 12 / 1.5 = 8 m/s,
// rises v²/2g = 64/60 ≈ 1.07 m in continuous time, about 0.99 m with the 0.02 s
// steps (a block is 0.7 m high: a margin of about 0.29 m), is above block
// height from about 0.11 s to 0.42 s after the tap, and is back on the ground
// after 2v/g ≈ 0.53 s.
#include "Engine/Core/Math.h"
#include "Engine/Core/Module.h"

#include <cstdint>
#include <memory>

namespace Engine {

class Collider;
class Rigidbody;

class PhysicsWorld : public Module {
public:
    // Gravity in m/s², downward; chosen with the character's mass so that an
    // upward impulse of 12 clears a block height (0.7) with a margin.
    static constexpr float DefaultGravity = -30.0f;
    // The mass in kg for the character's body that goes with DefaultGravity and the jump impulse of 12.
    static constexpr float RecommendedCharacterMass = 1.5f;
    // Box2D's solver iterations per step.
    static constexpr int VelocityIterations = 8;
    static constexpr int PositionIterations = 3;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The live world (the one module of a runtime), or nullptr.
    static PhysicsWorld* Current();
    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);
    // The Box2D world (b2World*).
    void* Native() const;

    void PhysicsStep(float dt) override;

    // Steps run so far, bodies and colliders in the world (diagnostics and tests).
    uint64_t StepsRun() const;
    size_t BodyCount() const;
    size_t ColliderCount() const;

private:
    friend class Rigidbody;
    friend class Collider;
    struct Impl;
    Impl* _impl;

    // Called by the components.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    // Takes the body out like RemoveBody, keeping the order of the bodies that stay.
    void SetAside(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void MarkDirty(Collider& collider);
    // Brings the body up to date before game code reads or changes it: pending
    // shapes are built and a move of its object by code is taken over.
    void Refresh(Rigidbody& body);
    void SetResting(Rigidbody& body, bool resting);
    // Puts the body to sleep where it is, its sweep included (see RestSweep).
    void PutToSleep(Rigidbody& body);
    // The body has a move pending or changed its constraints.
    void Attend(Rigidbody& body);
    void ApplyMass(Rigidbody& body);
    void ApplyConstraints(Rigidbody& body);
    void ApplyType(Rigidbody& body);
};

} // namespace Engine
