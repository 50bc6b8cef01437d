#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

// Box2D times the parts of every step for its profile (b2World::GetProfile),
// which nothing here reads, with two clock reads for each part and each
// island: up to a fifth of a headless run's time went to reading the clock.
// These definitions take the place of the library's own (its calls to them
// go through the dynamic linker), so the profile reads zero and the steps
// read no clock; the simulation does not depend on the profile.
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }

namespace Engine {
namespace {

PhysicsWorld* g_current = nullptr;

constexpr float RadToDeg = 180.0f / b2_pi;
// A shape thinner than this in the world has no area Box2D can work with.
constexpr float MinShapeExtent = 2.0f * b2_linearSlop;
// Relative poses of child colliders are compared with this tolerance.
constexpr float PoseTolerance = 1e-5f;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

Vec2 Rotate(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

b2BodyType ToB2(BodyType type) {
    switch (type) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: return b2_dynamicBody;
    }
    return b2_dynamicBody;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}


// The first enabled rigid body on the object or the nearest parent that has one.
Rigidbody* NearestBody(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->Enabled() && !rb->IsDestroyed()) return rb;
    return nullptr;
}

uint32_t SlotOf(b2Fixture* f) { return static_cast<uint32_t>(f->GetUserData().pointer - 1); }

// Box2D's continuous collision moves a body along its sweep, from where the
// last step began to where it ended. A body that stopped (a move that ended
// on its target, a body put or fallen asleep) is solved no more, so that
// sweep would stay as it was and a later impact would carry the body back
// along it. Placing the body where it is makes its sweep begin and end there.
void RestSweep(b2Body* body) { body->SetTransform(body->GetPosition(), body->GetAngle()); }

} // namespace

struct PhysicsWorld::Impl : public b2ContactListener {
    struct Slot {
        Collider* collider = nullptr;
        uint32_t generation = 0;
    };
    struct Pair {
        uint32_t a, b;
        bool stale = false;    // its contact went away outside a step (a rebuilt shape); may come back
        bool direct = false;   // found by the direct test, not by Box2D
        bool seen = false;     // the direct test found it this step
    };
    struct Event {
        bool enter;
        uint32_t slotA, genA, slotB, genB;
    };

    explicit Impl(PhysicsWorld& owner) : self(owner), world(b2Vec2(0, DefaultGravity)) {
        world.SetContactListener(this);
        // Nothing applies forces, so there are none to clear after each step.
        world.SetAutoClearForces(false);
    }
    ~Impl() override { world.SetContactListener(nullptr); }

    PhysicsWorld& self;
    b2World world;
    // What the step loops read of each body, kept side by side so that a tower
    // of sleeping bodies costs one look at each object and each Box2D body.
    struct Entry {
        Rigidbody* rb;
        GameObject* object;
        b2Body* body;
        Vec2 objectPosition;   // the object as last exchanged with the body
        float objectRotation;  //   (degrees)
        Vec2 objectScale;      // the object's scale when its shapes were last checked
        Vec2 bodyPosition;     // the body at that moment
        float bodyAngle;       //   (radians)
        bool attention;        // a move is pending or under way, or an axis is frozen
        bool resting;          // the steps pass it by (Rigidbody resting)
        bool awakeBeforeStep = false;   // whether the body was awake when the step began
    };
    std::vector<Entry> entries;   // indexed by Rigidbody::_worldIndex
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    size_t colliderCount = 0;
    std::vector<Collider*> dirty;
    std::unordered_map<uint64_t, Pair> touching;
    std::vector<Event> events;
    std::vector<Collider*> polled;        // colliders watched every step (see FollowPolled)
    std::vector<Collider*> triggerScan;   // triggers on bodies that are not dynamic
    std::set<uint32_t> shaped;            // the slots of the colliders that have a shape, in slot order
    bool triggerScanDirty = true;
    bool stepping = false;
    uint64_t steps = 0;

    // --- trigger contacts -------------------------------------------------

    void Touch(uint32_t a, uint32_t b, bool direct) {
        auto [it, inserted] = touching.try_emplace(PairKey(a, b), Pair{a, b});
        it->second.direct = direct;
        it->second.seen = true;
        it->second.stale = false;
        if (inserted) Queue(true, a, b);
    }

    // The trigger's side hears first (the lower slot when both are triggers).
    void Queue(bool enter, uint32_t a, uint32_t b) {
        bool triggerA = slots[a].collider && slots[a].collider->_isTrigger;
        bool triggerB = slots[b].collider && slots[b].collider->_isTrigger;
        if ((triggerB && !triggerA) || (triggerA == triggerB && b < a)) std::swap(a, b);
        events.push_back({enter, a, slots[a].generation, b, slots[b].generation});
    }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        Touch(SlotOf(fa), SlotOf(fb), false);
    }

    void EndContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        auto it = touching.find(PairKey(SlotOf(fa), SlotOf(fb)));
        if (it == touching.end()) return;
        if (stepping) {
            Queue(false, it->second.a, it->second.b);
            touching.erase(it);
        } else {
            it->second.stale = true;
        }
    }

    // Triggers on kinematic or static bodies against kinematic or static bodies:
    // Box2D only pairs shapes when one of the bodies is dynamic.
    void DirectTriggerTest() {
        if (triggerScanDirty) {
            triggerScanDirty = false;
            triggerScan.clear();
            // Only colliders with a shape can be among them (those set aside have none).
            for (uint32_t slot : shaped) {
                Collider* c = slots[slot].collider;
                if (c && c->_fixture && c->_isTrigger &&
                    static_cast<b2Fixture*>(c->_fixture)->GetBody()->GetType() != b2_dynamicBody)
                    triggerScan.push_back(c);
            }
        }
        for (auto& [key, pair] : touching)
            if (pair.direct) pair.seen = false;
        struct Query : b2QueryCallback {
            Impl* impl;
            b2Fixture* sensor;
            bool ReportFixture(b2Fixture* other) override {
                b2Body* a = sensor->GetBody();
                b2Body* b = other->GetBody();
                if (a == b || b->GetType() == b2_dynamicBody) return true;
                if (b2TestOverlap(sensor->GetShape(), 0, other->GetShape(), 0, a->GetTransform(), b->GetTransform()))
                    impl->Touch(SlotOf(sensor), SlotOf(other), true);
                return true;
            }
        } query;
        query.impl = this;
        for (Collider* c : triggerScan) {
            query.sensor = static_cast<b2Fixture*>(c->_fixture);
            world.QueryAABB(&query, query.sensor->GetAABB(0));
        }
        // Pairs the direct test no longer finds, and shapes rebuilt apart, end here.
        for (auto it = touching.begin(); it != touching.end();) {
            Pair& p = it->second;
            if ((p.direct && !p.seen) || p.stale) {
                Queue(false, p.a, p.b);
                it = touching.erase(it);
            } else {
                ++it;
            }
        }
    }

    Collider* Live(uint32_t slot, uint32_t generation) const {
        if (slot >= slots.size() || slots[slot].generation != generation) return nullptr;
        Collider* c = slots[slot].collider;
        if (!c || c->IsDestroyed() || c->Object().IsDestroyed()) return nullptr;
        return c;
    }

    // Every active component of `self`'s object hears about `other`. Any call
    // may destroy or disable either collider; the rest is then skipped.
    void DeliverTo(const Event& e, bool toA) {
        uint32_t sSelf = toA ? e.slotA : e.slotB, gSelf = toA ? e.genA : e.genB;
        uint32_t sOther = toA ? e.slotB : e.slotA, gOther = toA ? e.genB : e.genA;
        for (size_t i = 0;; ++i) {
            Collider* me = Live(sSelf, gSelf);
            Collider* other = Live(sOther, gOther);
            if (!me || !other) return;
            auto& components = me->Object().Components();
            if (i >= components.size()) return;
            Component& c = *components[i];
            if (!c.IsActiveAndEnabled()) continue;
            if (e.enter) ComponentCalls::TriggerEnter(c, *other);
            else ComponentCalls::TriggerExit(c, *other);
        }
    }

    void Deliver() {
        if (events.empty()) return;
        auto batch = std::move(events);
        events.clear();
        for (const Event& e : batch) {
            DeliverTo(e, true);
            DeliverTo(e, false);
        }
    }

    // --- shapes -----------------------------------------------------------

    void WakeAround(b2Body* body) {
        body->SetAwake(true);
        for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
    }

    // Wakes the bodies whose shapes lie where a new shape appeared.
    void WakeOverlapping(b2Fixture* fixture) {
        struct Query : b2QueryCallback {
            bool ReportFixture(b2Fixture* other) override {
                other->GetBody()->SetAwake(true);
                return true;
            }
        } query;
        world.QueryAABB(&query, fixture->GetAABB(0));
    }

    void SetPolled(Collider& c, bool polled) {
        if (c._polled == polled) return;
        c._polled = polled;
        if (polled) this->polled.push_back(&c);
        else std::erase(this->polled, &c);
    }

    void DestroyShape(Collider& c) {
        Rigidbody* carrier = c._carrier;
        if (c._staticBody) {
            world.DestroyBody(static_cast<b2Body*>(c._staticBody));
        } else if (c._fixture && carrier && carrier->_body) {
            auto* body = static_cast<b2Body*>(carrier->_body);
            body->DestroyFixture(static_cast<b2Fixture*>(c._fixture));
            body->SetAwake(true);
        }
        if (carrier) {
            std::erase(carrier->_colliders, &c);
            if (carrier->_body) self.ApplyMass(*carrier);
        }
        if (c._fixture) shaped.erase(c._slot);
        c._fixture = nullptr;
        c._staticBody = nullptr;
        c._carrier = nullptr;
        triggerScanDirty = true;
    }

    void Build(Collider& c) {
        DestroyShape(c);
        GameObject& object = c.Object();
        b2Body* body = nullptr;
        GameObject* carrierObject = &object;
        Rigidbody* rb = NearestBody(object);
        if (rb) {
            // Its body enters the world with its own enable step, which builds this shape again.
            if (rb->_world != &self || !rb->_body) {
                SetPolled(c, false);
                return;
            }
            body = static_cast<b2Body*>(rb->_body);
            carrierObject = &rb->Object();
        }
        Vec3 origin = carrierObject->Position();
        float angle = carrierObject->Rotation() * DegToRad;

        std::array<Vec2, 4> corners = c.LocalCorners();
        b2Vec2 points[4];
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        for (int i = 0; i < 4; ++i) {
            Vec3 w = object.TransformPoint(Vec3(corners[static_cast<size_t>(i)]));
            Vec2 local = Rotate(w.XY() - origin.XY(), -angle);
            points[i] = ToB2(local);
            minX = std::min(minX, local.x), maxX = std::max(maxX, local.x);
            minY = std::min(minY, local.y), maxY = std::max(maxY, local.y);
        }
        Vec3 scale = object.LossyScale();
        c._builtScale = {scale.x, scale.y};
        SetPolled(c, !rb || carrierObject != &object);
        if (carrierObject != &object) {
            c._builtRelPosition = Rotate(object.Position().XY() - origin.XY(), -angle);
            c._builtRelRotation = object.Rotation() - carrierObject->Rotation();
        }
        auto edge = [&](int a, int b) { return (FromB2(points[b]) - FromB2(points[a])).Length(); };
        if (edge(0, 1) < MinShapeExtent || edge(1, 2) < MinShapeExtent) {
            Log::Warning("[Physics] the collider on '" + object.Name() +
                         "' is too small (or scaled to nothing) to have a shape; it takes no part in contacts");
            if (rb) {
                c._carrier = rb;
                rb->_colliders.push_back(&c);
            }
            return;
        }

        if (!rb) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToB2(origin.XY());
            def.angle = angle;
            body = world.CreateBody(&def);
            c._staticBody = body;
        }
        b2PolygonShape shape;
        shape.Set(points, 4);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = c._isTrigger;
        fd.density = c._isTrigger ? 0.0f : 1.0f;
        fd.friction = 0.2f;
        fd.restitution = 0.0f;
        fd.userData.pointer = static_cast<uintptr_t>(c._slot) + 1;
        auto* fixture = body->CreateFixture(&fd);
        c._fixture = fixture;
        shaped.insert(c._slot);
        if (rb) {
            c._carrier = rb;
            rb->_colliders.push_back(&c);
            self.ApplyMass(*rb);
        }
        WakeAround(body);
        WakeOverlapping(fixture);
    }

    void ResolveDirty() {
        while (!dirty.empty()) {
            auto list = std::move(dirty);
            dirty.clear();
            for (Collider* c : list) {
                if (c->_world != &self || !c->_dirty) continue;
                c->_dirty = false;
                Build(*c);
            }
        }
    }

    // Shapes follow their object's scale and, on a child of the body's object,
    // its pose relative to it; a static collider's body follows its object.
    // (Shapes on a body's own object are watched with the body.)
    void FollowPolled() {
        for (size_t i = 0; i < polled.size(); ++i) {
            Collider* c = polled[i];
            if (c->_dirty) continue;
            GameObject& o = c->Object();
            Vec3 scale = o.LossyScale();
            if (scale.x != c->_builtScale.x || scale.y != c->_builtScale.y) {
                self.MarkDirty(*c);
                continue;
            }
            if (c->_carrier) {
                GameObject& carrierObject = c->_carrier->Object();
                if (&carrierObject != &o) {
                    Vec3 origin = carrierObject.Position();
                    Vec2 rel = Rotate(o.Position().XY() - origin.XY(), -carrierObject.Rotation() * DegToRad);
                    float relRot = o.Rotation() - carrierObject.Rotation();
                    if ((rel - c->_builtRelPosition).Length() > PoseTolerance ||
                        std::abs(relRot - c->_builtRelRotation) > PoseTolerance)
                        self.MarkDirty(*c);
                }
            } else if (c->_staticBody) {
                auto* body = static_cast<b2Body*>(c->_staticBody);
                Vec3 p = o.Position();
                float angle = o.Rotation() * DegToRad;
                if (body->GetPosition().x != p.x || body->GetPosition().y != p.y || body->GetAngle() != angle) {
                    body->SetTransform(ToB2(p.XY()), angle);
                    WakeAround(body);
                    WakeOverlapping(static_cast<b2Fixture*>(c->_fixture));
                }
            }
        }
    }

    // --- bodies -----------------------------------------------------------

    static bool NeedsAttention(const Rigidbody& rb) {
        return rb._hasMoveTarget || rb._moving || Has(rb._constraints, Freeze::PositionX) ||
               Has(rb._constraints, Freeze::PositionY);
    }

    Entry& EntryOf(const Rigidbody& rb) { return entries[rb._worldIndex]; }

    // Takes over a move of the object by code.
    void FollowObject(Entry& e) {
        GameObject& o = *e.object;
        bool root = o.Parent() == nullptr;
        Vec3 p = root ? o.LocalPosition() : o.Position();
        float r = root ? o.LocalRotation() : o.Rotation();
        if (p.x == e.objectPosition.x && p.y == e.objectPosition.y && r == e.objectRotation) return;
        e.body->SetTransform(ToB2(p.XY()), r * DegToRad);
        e.objectPosition = p.XY();
        e.objectRotation = r;
        e.bodyPosition = FromB2(e.body->GetPosition());
        e.bodyAngle = e.body->GetAngle();
        e.rb->_anchor = p.XY();
        WakeAround(e.body);
    }

    // Writes the body's pose to its object when the body moved.
    void WriteObject(Entry& e) {
        Vec2 p = FromB2(e.body->GetPosition());
        float a = e.body->GetAngle();
        if (p == e.bodyPosition && a == e.bodyAngle) return;
        GameObject& o = *e.object;
        o.SetPosition({p.x, p.y, o.Position().z});
        if (a != e.bodyAngle) {
            float parentRotation = o.Parent() ? o.Parent()->Rotation() : 0.0f;
            o.SetLocalRotation(a * RadToDeg - parentRotation);
        }
        e.bodyPosition = p;
        e.bodyAngle = a;
        e.objectPosition = o.Position().XY();
        e.objectRotation = o.Rotation();
    }

    // The shapes on the body's own object follow its scale.
    void FollowScale(Entry& e) {
        GameObject& o = *e.object;
        Vec3 s = o.Parent() ? o.LossyScale() : o.LocalScale();
        if (s.x == e.objectScale.x && s.y == e.objectScale.y) return;
        e.objectScale = {s.x, s.y};
        auto colliders = e.rb->_colliders;
        for (Collider* c : colliders)
            if (&c->Object() == &o && (c->_builtScale.x != s.x || c->_builtScale.y != s.y)) Build(*c);
    }

    void BeforeStep(Entry& e, float dt) {
        FollowObject(e);
        FollowScale(e);
        if (!e.attention) return;
        Rigidbody& rb = *e.rb;
        b2Body* body = e.body;
        if (rb._hasMoveTarget) {
            rb._hasMoveTarget = false;
            if (rb._type == BodyType::Static) {
                // A static body has no velocity: it is placed at the target.
                body->SetTransform(ToB2(rb._moveTarget), body->GetAngle());
                rb._anchor = rb._moveTarget;
                WakeAround(body);
                e.attention = NeedsAttention(rb);
                return;
            }
            rb._moving = true;
            Vec2 v = (rb._moveTarget - FromB2(body->GetPosition())) / dt;
            if (rb._type == BodyType::Dynamic) {
                rb._velocityBeforeMove = FromB2(body->GetLinearVelocity());
                // The step adds gravity before it moves the body.
                v -= FromB2(world.GetGravity()) * (body->GetGravityScale() * dt);
            }
            if (Has(rb._constraints, Freeze::PositionX)) rb._anchor.x = rb._moveTarget.x;
            if (Has(rb._constraints, Freeze::PositionY)) rb._anchor.y = rb._moveTarget.y;
            body->SetAwake(true);
            body->SetLinearVelocity(ToB2(v));
        } else {
            Vec2 v = FromB2(body->GetLinearVelocity());
            Vec2 m = Masked(v, rb._constraints);
            if (!(m == v)) body->SetLinearVelocity(ToB2(m));
        }
    }

    // Moves end at their target (kinematic bodies) or give the earlier velocity
    // back (dynamic bodies); frozen axes go back to their anchor.
    void Settle(Entry& e) {
        Rigidbody& rb = *e.rb;
        b2Body* body = e.body;
        if (rb._type == BodyType::Static) return;
        Vec2 p = FromB2(body->GetPosition());
        Vec2 settled = p;
        bool stopped = false;
        if (rb._moving) {
            rb._moving = false;
            if (rb._type == BodyType::Kinematic) {
                settled = rb._moveTarget;
                stopped = true;
                body->SetLinearVelocity(b2Vec2(0, 0));
            } else {
                body->SetLinearVelocity(ToB2(Masked(rb._velocityBeforeMove, rb._constraints)));
            }
        }
        if (Has(rb._constraints, Freeze::PositionX)) settled.x = rb._anchor.x;
        if (Has(rb._constraints, Freeze::PositionY)) settled.y = rb._anchor.y;
        Vec2 v = FromB2(body->GetLinearVelocity());
        Vec2 m = Masked(v, rb._constraints);
        if (!(m == v)) body->SetLinearVelocity(ToB2(m));
        // Placed even when the step ended exactly on the target: the body stands still from here.
        if (!(settled == p) || stopped) body->SetTransform(ToB2(settled), body->GetAngle());
    }

    void AfterStep(Entry& e) {
        if (e.attention) {
            Settle(e);
            e.attention = NeedsAttention(*e.rb);
        }
        // Fallen asleep in this step: it rests where the step left it.
        if (e.awakeBeforeStep && !e.body->IsAwake()) RestSweep(e.body);
        WriteObject(e);
    }
};

PhysicsWorld::PhysicsWorld() {
    if (g_current) throw std::logic_error("only one physics world can run at a time");
    _impl = new Impl(*this);
    g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world keep their settings and lose their bodies.
    for (auto& e : _impl->entries) {
        Rigidbody* rb = e.rb;
        rb->_velocity = FromB2(static_cast<b2Body*>(rb->_body)->GetLinearVelocity());
        rb->_body = nullptr;
        rb->_world = nullptr;
        rb->_colliders.clear();
    }
    for (auto& slot : _impl->slots) {
        if (Collider* c = slot.collider) {
            c->_world = nullptr;
            c->_fixture = nullptr;
            c->_staticBody = nullptr;
            c->_carrier = nullptr;
            c->_dirty = false;
        }
    }
    delete _impl;
    if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

Vec2 PhysicsWorld::Gravity() const { return FromB2(_impl->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 gravity) {
    _impl->world.SetGravity(ToB2(gravity));
    for (auto& e : _impl->entries) e.body->SetAwake(true);
}

void* PhysicsWorld::Native() const { return &_impl->world; }

uint64_t PhysicsWorld::StepsRun() const { return _impl->steps; }
size_t PhysicsWorld::BodyCount() const { return _impl->entries.size(); }
size_t PhysicsWorld::ColliderCount() const { return _impl->colliderCount; }

void PhysicsWorld::PhysicsStep(float dt) {
    Impl& m = *_impl;
    m.ResolveDirty();
    m.FollowPolled();
    m.ResolveDirty();
    for (auto& e : m.entries)
        if (!e.resting) m.BeforeStep(e, dt);
    for (auto& e : m.entries) e.awakeBeforeStep = !e.resting && e.body->IsAwake();
    m.stepping = true;
    m.world.Step(dt, VelocityIterations, PositionIterations);
    m.stepping = false;
    for (auto& e : m.entries)
        if (!e.resting) m.AfterStep(e);
    m.DirectTriggerTest();
    ++m.steps;
    m.Deliver();
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& m = *_impl;
    GameObject& o = rb.Object();
    Vec3 p = o.Position();
    float r = o.Rotation();
    b2BodyDef def;
    def.type = ToB2(rb._type);
    def.position = ToB2(p.XY());
    def.angle = r * DegToRad;
    def.fixedRotation = Has(rb._constraints, Freeze::Rotation);
    def.gravityScale = Has(rb._constraints, Freeze::PositionY) ? 0.0f : rb._gravityScale;
    if (rb._type != BodyType::Static) def.linearVelocity = ToB2(Masked(rb._velocity, rb._constraints));
    def.awake = !rb._sleeping;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    auto* body = m.world.CreateBody(&def);
    rb._body = body;
    rb._world = this;
    rb._worldIndex = m.entries.size();
    rb._anchor = p.XY();
    Vec3 scale = o.LossyScale();
    m.entries.push_back({&rb, &o, body, p.XY(), r, {scale.x, scale.y}, FromB2(body->GetPosition()),
                         body->GetAngle(), Impl::NeedsAttention(rb), rb.Resting()});
    ApplyMass(rb);
    // The colliders on this object and below may belong to this body now.
    for (Collider* c : o.GetComponentsInChildren<Collider>(true))
        if (c->_world == this) MarkDirty(*c);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& m = *_impl;
    auto* body = static_cast<b2Body*>(rb._body);
    for (Collider* c : rb._colliders) {
        if (c->_fixture) m.shaped.erase(c->_slot);
        c->_fixture = nullptr;
        c->_carrier = nullptr;
        MarkDirty(*c);   // a static collider now, or one of a body further up
    }
    rb._colliders.clear();
    rb._velocity = FromB2(body->GetLinearVelocity());
    rb._sleeping = !body->IsAwake();
    m.world.DestroyBody(body);
    size_t i = rb._worldIndex;
    m.entries[i] = m.entries.back();
    m.entries[i].rb->_worldIndex = i;
    m.entries.pop_back();
    rb._body = nullptr;
    rb._world = nullptr;
    rb._hasMoveTarget = false;
    rb._moving = false;
}

void PhysicsWorld::SetAside(Rigidbody& rb) {
    Impl& m = *_impl;
    // Moved to the end first, so that taking it out moves no other body's entry.
    size_t i = rb._worldIndex;
    std::rotate(m.entries.begin() + static_cast<std::ptrdiff_t>(i),
                m.entries.begin() + static_cast<std::ptrdiff_t>(i) + 1, m.entries.end());
    for (size_t k = i; k < m.entries.size(); ++k) m.entries[k].rb->_worldIndex = k;
    RemoveBody(rb);
}

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& m = *_impl;
    uint32_t slot;
    if (!m.freeSlots.empty()) {
        slot = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(m.slots.size());
        m.slots.push_back({});
    }
    m.slots[slot].collider = &c;
    c._slot = slot;
    c._world = this;
    ++m.colliderCount;
    MarkDirty(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& m = *_impl;
    m.DestroyShape(c);
    m.SetPolled(c, false);
    if (c._dirty) std::erase(m.dirty, &c);
    c._dirty = false;
    for (auto it = m.touching.begin(); it != m.touching.end();) {
        if (it->second.a == c._slot || it->second.b == c._slot) it = m.touching.erase(it);
        else ++it;
    }
    m.slots[c._slot].collider = nullptr;
    ++m.slots[c._slot].generation;
    m.freeSlots.push_back(c._slot);
    c._world = nullptr;
    --m.colliderCount;
}

void PhysicsWorld::MarkDirty(Collider& c) {
    if (c._dirty) return;
    c._dirty = true;
    _impl->dirty.push_back(&c);
}

void PhysicsWorld::Refresh(Rigidbody& rb) {
    _impl->ResolveDirty();
    if (rb._body) _impl->FollowObject(_impl->EntryOf(rb));
}

void PhysicsWorld::SetResting(Rigidbody& rb, bool resting) {
    if (!rb._body) return;
    // Waking up, it first takes over what code did to its object meanwhile.
    if (!resting) Refresh(rb);
    _impl->EntryOf(rb).resting = resting;
}

void PhysicsWorld::PutToSleep(Rigidbody& rb) {
    auto* body = static_cast<b2Body*>(rb._body);
    body->SetAwake(false);
    RestSweep(body);
}

void PhysicsWorld::Attend(Rigidbody& rb) {
    if (rb._body) _impl->EntryOf(rb).attention = Impl::NeedsAttention(rb);
}

void PhysicsWorld::ApplyMass(Rigidbody& rb) {
    auto* body = static_cast<b2Body*>(rb._body);
    if (!body || body->GetType() != b2_dynamicBody) return;
    body->ResetMassData();
    bool solid = false;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (!f->IsSensor()) solid = true;
    b2MassData md;
    body->GetMassData(&md);
    if (solid && md.mass > 0) {
        float k = rb._mass / md.mass;
        md.I *= k;
        md.mass = rb._mass;
    } else {
        // No solid shape: a point-like body at the origin.
        md.mass = rb._mass;
        md.center.SetZero();
        md.I = rb._mass * 0.1f;
    }
    body->SetMassData(&md);
}

void PhysicsWorld::ApplyConstraints(Rigidbody& rb) {
    auto* body = static_cast<b2Body*>(rb._body);
    body->SetFixedRotation(Has(rb._constraints, Freeze::Rotation));
    body->SetGravityScale(Has(rb._constraints, Freeze::PositionY) ? 0.0f : rb._gravityScale);
    rb._anchor = FromB2(body->GetPosition());
    Vec2 v = FromB2(body->GetLinearVelocity());
    Vec2 masked = Masked(v, rb._constraints);
    if (!(masked == v)) body->SetLinearVelocity(ToB2(masked));
    Attend(rb);
    ApplyMass(rb);
}

void PhysicsWorld::ApplyType(Rigidbody& rb) {
    auto* body = static_cast<b2Body*>(rb._body);
    body->SetType(ToB2(rb._type));
    _impl->triggerScanDirty = true;
    ApplyMass(rb);
    _impl->WakeAround(body);
}

} // namespace Engine
