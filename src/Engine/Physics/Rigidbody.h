#pragma once
// A 2D rigid body over Box2D. World units are metres. The body follows its
// object: placing it moves the object at once; a movement toward a point
// happens at the next physics step as motion, so triggers see it arrive.
//
// Object and body stay in step both ways: after every physics step a moving
// body writes its position and rotation to its object, and an object that game
// code moved (GameObject::SetPosition, a parent moving) places its body there
// before the next step. Without a PhysicsWorld module the body is inert: it
// keeps its settings and velocity, placing moves the object, nothing else moves.
#include "Engine/Core/Component.h"

#include <vector>

namespace Engine {

class Collider;
class PhysicsWorld;

enum class BodyType { Static, Kinematic, Dynamic };

// Constraints, combinable.
enum class Freeze : unsigned { None = 0, PositionX = 1, PositionY = 2, Rotation = 4, All = 7 };
inline Freeze operator|(Freeze a, Freeze b) { return static_cast<Freeze>(static_cast<unsigned>(a) | static_cast<unsigned>(b)); }
inline bool Has(Freeze set, Freeze f) { return (static_cast<unsigned>(set) & static_cast<unsigned>(f)) != 0; }
// `v` with its frozen position axes set to zero.
inline Vec2 Masked(Vec2 v, Freeze constraints) {
    if (Has(constraints, Freeze::PositionX)) v.x = 0;
    if (Has(constraints, Freeze::PositionY)) v.y = 0;
    return v;
}

class Rigidbody : public Cloneable<Rigidbody> {
public:
    Rigidbody() = default;
    explicit Rigidbody(BodyType type) : _type(type) {}
    // A copy keeps the settings (type, mass, gravity scale, constraints), not the motion.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    BodyType Type() const { return _type; }
    void SetType(BodyType type);
    // Mass in kg of a dynamic body, whatever the size of its shapes.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);

    // Places body and object at once (a jump, not a movement). Cancels a pending
    // MovePosition and wakes the body.
    void SetPosition(Vec2 position);
    Vec2 Position() const;
    // Moves toward `target` during the next physics step (a kinematic or frozen body arrives exactly there).
    // Kinematic bodies get the velocity that covers the distance in one step and
    // stop at the target after it. Dynamic bodies get that velocity for the step
    // (gravity included) and then their earlier velocity back, so a move leaves no momentum;
    // contacts can keep them short of the target. The last call before a step wins.
    void MovePosition(Vec2 target);

    Vec2 Velocity() const;
    // Components along frozen axes are dropped.
    void SetVelocity(Vec2 velocity);
    // An instant change of momentum (N·s) at the centre of mass; dynamic bodies only,
    // components along frozen axes are dropped.
    void AddImpulse(Vec2 impulse);

    // A sleeping body stands still (velocity zero) until a contact, an impulse,
    // a velocity, a move or a placement wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Frozen axes keep the coordinates the body has when they are set (or is
    // placed at later); a frozen rotation keeps the angle. Freeze::None releases all.
    Freeze Constraints() const { return _constraints; }
    void SetConstraints(Freeze constraints);

    // A resting body (Component::SetResting) sleeps, and the physics steps pass
    // it by: its object is neither followed nor written, so a tower of resting
    // bodies costs a step next to nothing. Moves of its object by code while it
    // rests are taken over when it rests no more.

    // A body that is not simulated leaves the physics world with its shapes:
    // the steps, the contact search and the solver never see it, nothing
    // touches it and it touches nothing; it stays where its object is. Simulated
    // again, it comes back at its object's place with the velocity and sleep it
    // had, and its shapes are built anew. For bodies put aside for good, such as
    // the long-settled lower floors of a tall tower, whose number then costs the
    // steps nothing. A copy keeps the setting.
    bool Simulated() const { return _simulated; }
    void SetSimulated(bool simulated);
    // The Box2D body, for the physics module (b2Body*).
    void* Native() const { return _body; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRestingChanged(bool resting) override;

private:
    friend class PhysicsWorld;
    BodyType _type = BodyType::Dynamic;
    float _mass = 1;
    float _gravityScale = 1;
    Freeze _constraints = Freeze::None;
    bool _simulated = true;
    void* _body = nullptr;
    bool _hasMoveTarget = false;
    Vec2 _moveTarget;

    // Kept by the physics world while the body is in it.
    PhysicsWorld* _world = nullptr;
    size_t _worldIndex = 0;
    std::vector<Collider*> _colliders;   // the colliders whose shapes this body carries
    Vec2 _anchor;                        // where frozen axes hold the body
    Vec2 _velocityBeforeMove;
    bool _moving = false;                // a move is being carried out in the current step
    // Without a world.
    Vec2 _velocity;
    bool _sleeping = false;
};

} // namespace Engine
