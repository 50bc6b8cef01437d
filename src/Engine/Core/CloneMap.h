#pragma once
// The correspondence between an original object tree and its copy, used by
// components to point their references into the copy.
#include <type_traits>
#include <unordered_map>

namespace Engine {

class GameObject;
class Component;

class CloneMap {
public:
    void Add(const GameObject* original, GameObject* copy) { _objects[original] = copy; }
    void Add(const Component* original, Component* copy);

    // Replaces `ptr` by its copy when it points into the copied tree; leaves it otherwise.
    // Works for objects, components and any polymorphic interface of a component.
    template <class T> void Remap(T*& ptr) const {
        if (!ptr) return;
        if constexpr (std::is_same_v<std::remove_cv_t<T>, GameObject>) {
            auto it = _objects.find(ptr);
            if (it != _objects.end()) ptr = it->second;
        } else {
            static_assert(std::is_polymorphic_v<T>, "only objects and components can be remapped");
            auto it = _components.find(dynamic_cast<const void*>(ptr));
            if (it != _components.end()) {
                if (auto* copy = dynamic_cast<T*>(it->second)) ptr = copy;
            }
        }
    }

private:
    std::unordered_map<const GameObject*, GameObject*> _objects;
    std::unordered_map<const void*, Component*> _components;   // keyed by the most-derived address
};

} // namespace Engine
