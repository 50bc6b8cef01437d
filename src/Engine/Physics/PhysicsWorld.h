#pragma once
// The physics module: one Box2D world stepped at the fixed step. Contacts are
// collected during the step and delivered after it (Box2D forbids changing
// bodies inside its callbacks): OnTriggerEnter/OnTriggerExit go to every
// component of both objects involved.
#include "Engine/Core/Math.h"
#include "Engine/Core/Module.h"

namespace Engine {

class PhysicsWorld : public Module {
public:
    // Gravity in m/s², downward; chosen with the character's mass so that an
    // upward impulse of 12 clears a block height (0.7) with a margin.
    static constexpr float DefaultGravity = -30.0f;

    PhysicsWorld();
    ~PhysicsWorld() override;

    static PhysicsWorld* Current();
    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);
    // The Box2D world (b2World*).
    void* Native() const;

    void PhysicsStep(float dt) override;

private:
    struct Impl;
    Impl* _impl;
};

} // namespace Engine
