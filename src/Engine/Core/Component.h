#pragma once
// Base of every behaviour attached to a scene object. The runtime calls the
// protected lifecycle steps; an exception thrown from any of them is logged and
// the runtime goes on with the next call.
#include "Engine/Core/Math.h"
#include "Engine/Core/CloneMap.h"
#include "Engine/Core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace Engine {

class GameObject;
class Scene;
class CloneMap;
class Collider;
struct PointerEvent;

class Component {
public:
    Component() = default;
    virtual ~Component();
    // A copy starts detached: same settings, no object, no lifecycle state, no routines.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;

    GameObject& Object() const { return *_object; }
    Scene* GetScene() const;
    // The class name, for the log.
    std::string TypeName() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object shown in the hierarchy, created and not destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return _destroyed; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeHidden = false) const;

    // Timed routines on this component. A routine starts at once and runs to its
    // first wait; it is resumed by the frame loop and never outlives this component.
    // A routine's name (its function's) goes with it into the log when it fails.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // A deep copy for instantiate. Only the components that templates carry
    // have one, from Cloneable<>; for any other this throws std::logic_error
    // naming the class, since nothing made it to be copied.
    virtual std::unique_ptr<Component> Clone() const;

    // A resting component gets no physics-step, update or late-update calls
    // until it rests no more, and costs the frame nothing meanwhile (a block
    // stacked on the tower). Its other steps and its routines go on as usual.
    void SetResting(bool resting);
    bool Resting() const { return _resting; }

protected:
    // Lifecycle, in the order the runtime calls them. The scene calls the
    // per-frame steps only on components whose class has them: the base
    // versions below tell the scene, on their first call, that it need not
    // call that step of this class again (so an override does not call them).
    virtual void OnCreate() {}                     // once, when the object first becomes live
    virtual void OnEnable() {}                     // each time it becomes active and enabled
    virtual void OnStart() {}                      // once, before its first OnUpdate
    virtual void OnPhysicsStep();                  // every fixed physics step (0.02 s)
    virtual void OnUpdate();                       // every frame
    virtual void OnLateUpdate();                   // every frame, after updates and routines
    virtual void OnDisable() {}                    // each time it stops being active and enabled
    virtual void OnDestroy() {}                    // once, when it is destroyed
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Physics trigger contacts of this object's colliders with another collider.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // Pointer events routed to this object (the topmost under the pointer).
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    virtual void OnPointerDrag(const PointerEvent& /*e*/) {}
    // True when this component wants pointer events (checked by the input router).
    virtual bool WantsPointer() const { return false; }

    // After a copy: point references into the original tree at the copy instead.
    virtual void RemapReferences(const CloneMap& /*map*/) {}
    // After SetResting changed the resting state (modules that step the component themselves follow it).
    virtual void OnRestingChanged(bool /*resting*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class ComponentCalls;
    friend class CloneMap;

    GameObject* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _enabledCalled = false;   // OnEnable ran and OnDisable has not yet
    bool _destroyed = false;
    bool _resting = false;
    uint8_t _missingSteps = 0;     // per-frame steps the class turned out not to have
    int _routineCount = 0;
    uint64_t _serial = 0;          // the scene's creation number; 0 while not in a scene
    friend class RoutineScheduler;
};

// Entry points for engine modules (physics, input) that deliver events to components.
class ComponentCalls {
public:
    static void TriggerEnter(Component& c, Collider& other);
    static void TriggerExit(Component& c, Collider& other);
    static void PointerDown(Component& c, const PointerEvent& e);
    static void PointerUp(Component& c, const PointerEvent& e);
    static void PointerDrag(Component& c, const PointerEvent& e);
    static bool WantsPointer(const Component& c) { return c.WantsPointer(); }
};

// Gives a concrete component its Clone (a copy through its copy constructor).
template <class Derived, class Base = Component> class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace Engine

// The component lookups above are defined with the object they search.
#include "Engine/Core/GameObject.h"
