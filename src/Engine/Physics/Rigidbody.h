#pragma once
// A 2D rigid body over Box2D. World units are metres. The body follows its
// object: placing it moves the object at once; a movement toward a point
// happens at the next physics step as motion, so triggers see it arrive.
#include "Engine/Core/Component.h"

namespace Engine {

enum class BodyType { Static, Kinematic, Dynamic };

// Constraints, combinable.
enum class Freeze : unsigned { None = 0, PositionX = 1, PositionY = 2, Rotation = 4, All = 7 };
inline Freeze operator|(Freeze a, Freeze b) { return static_cast<Freeze>(static_cast<unsigned>(a) | static_cast<unsigned>(b)); }
inline bool Has(Freeze set, Freeze f) { return (static_cast<unsigned>(set) & static_cast<unsigned>(f)) != 0; }

class Rigidbody : public Cloneable<Rigidbody> {
public:
    Rigidbody() = default;
    explicit Rigidbody(BodyType type) : _type(type) {}
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    BodyType Type() const { return _type; }
    void SetType(BodyType type);
    float Mass() const { return _mass; }
    void SetMass(float mass);
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);

    // Places body and object at once (a jump, not a movement).
    void SetPosition(Vec2 position);
    Vec2 Position() const;
    // Moves toward `target` during the next physics step (a kinematic or frozen body arrives exactly there).
    void MovePosition(Vec2 target);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    // An instant change of momentum (N·s) at the centre of mass.
    void AddImpulse(Vec2 impulse);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    Freeze Constraints() const { return _constraints; }
    void SetConstraints(Freeze constraints);

    // The Box2D body, for the physics module (b2Body*).
    void* Native() const { return _body; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    BodyType _type = BodyType::Dynamic;
    float _mass = 1;
    float _gravityScale = 1;
    Freeze _constraints = Freeze::None;
    void* _body = nullptr;
    bool _hasMoveTarget = false;
    Vec2 _moveTarget;
};

} // namespace Engine
