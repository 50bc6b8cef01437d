/*
 * Holds the state switches of a component and passes their effects on: activity and resting
 * changes go to its scene, routines to the current runtime, and events through the scene's guard.
 * A component may have no object, scene or runtime; the switches then still change its flags, and
 * stopping routines does nothing, but starting one throws.
 */
#include "Engine/Core/Component.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"

#include <cxxabi.h>
#include <cstdlib>
#include <stdexcept>

namespace Engine {

// The runtime is looked up only if routines are still counted here, and it may already be gone.
Component::~Component() {
    if (_routineCount > 0)
        if (auto* rt = Runtime::Current()) rt->Routines().StopAll(*this);
}

// Members not listed take their initial values from the class, so a copy of a resting component
// does not rest. A new member that copies should carry must be added here.
Component::Component(const Component& other) : _enabled(other._enabled) {}

Scene* Component::GetScene() const { return _object ? _object->GetScene() : nullptr; }

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled text is allocated with malloc, so it is copied into the string and then
    // released with free, which accepts null.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // "Engine::Foo" becomes "Foo"; a name without a scope stays whole.
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::unique_ptr<Component> Component::Clone() const {
    std::string where = _object ? " (on '" + _object->Name() + "')" : "";
    throw std::logic_error("the component " + TypeName() + where +
                           " cannot be copied: it has no clone, as it is not made to be part of a template");
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is set before the scene is told, so the scene sees the new value. Outside a live
    // scene only the flag changes.
    if (auto* scene = GetScene(); scene && scene->Live() && !_destroyed) scene->ActivityChanged(*this);
}

void Component::SetResting(bool resting) {
    if (_resting == resting) return;
    _resting = resting;
    // Unlike the enabled switch, this tells a scene that is not live too. The component's own hook
    // runs last, after the scene has been told.
    if (auto* scene = GetScene()) scene->RestingChanged(*this);
    OnRestingChanged(resting);
}

// The base steps run only for a class without its own: the scene then leaves
// the step out for this component and every later one of its class.
void Component::OnPhysicsStep() { _missingSteps |= 1u << 0; }
// The three steps use the bits 1, 2 and 4, so a class with only a physics step of its own ends up
// with 2 + 4 = 6.
void Component::OnUpdate() { _missingSteps |= 1u << 1; }
void Component::OnLateUpdate() { _missingSteps |= 1u << 2; }

bool Component::IsActiveAndEnabled() const {
    // The object is tested first because the later conditions read through it.
    return _object && _created && _enabled && !_destroyed && _object->ActiveInHierarchy() && !_object->IsDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    auto* rt = Runtime::Current();
    if (!rt) throw std::logic_error("a routine needs a running runtime");
    if (_destroyed) throw std::logic_error("a routine cannot start on a destroyed component");
    return rt->Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (auto* rt = Runtime::Current()) rt->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (_routineCount == 0) return;
    if (auto* rt = Runtime::Current()) rt->Routines().StopAll(*this);
}

// The handlers are protected; this class can call them as a friend of the component, and the text
// names the step for the guard.
void ComponentCalls::TriggerEnter(Component& c, Collider& other) {
    Scene::Guard(c, "trigger enter", [&] { c.OnTriggerEnter(other); });
}
void ComponentCalls::TriggerExit(Component& c, Collider& other) {
    Scene::Guard(c, "trigger exit", [&] { c.OnTriggerExit(other); });
}
void ComponentCalls::PointerDown(Component& c, const PointerEvent& e) {
    Scene::Guard(c, "pointer down", [&] { c.OnPointerDown(e); });
}
void ComponentCalls::PointerUp(Component& c, const PointerEvent& e) {
    Scene::Guard(c, "pointer up", [&] { c.OnPointerUp(e); });
}
void ComponentCalls::PointerDrag(Component& c, const PointerEvent& e) {
    Scene::Guard(c, "pointer drag", [&] { c.OnPointerDrag(e); });
}

void CloneMap::Add(const Component* original, Component* copy) {
    // The cast to void yields the address of the whole object, so a lookup through an interface
    // pointer at another offset still finds this key.
    _components[dynamic_cast<const void*>(original)] = copy;
}

} // namespace Engine
