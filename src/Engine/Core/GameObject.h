#pragma once
// A scene object: a name, shown/hidden state, a place in the hierarchy, a
// transform and its components. Objects belong to a scene or are detached
// templates that the scene copies with Scene::Instantiate.
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Scene;

class GameObject {
public:
    // A detached object (a template): it takes part in no frame until copied into a scene.
    static std::unique_ptr<GameObject> CreateDetached(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Scene* GetScene() const { return _scene; }
    bool IsDestroyed() const { return _destroyPending; }
    // Copied into the next scene instead of being destroyed by a scene load.
    bool KeptAlive() const { return _keepAlive; }

    // Shown/hidden: its own flag, and whether it and every parent are shown.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Hierarchy. Children are ordered; a new child goes last.
    GameObject* Parent() const { return _parent; }
    const std::vector<GameObject*>& Children() const { return _childViews; }
    GameObject& CreateChild(std::string name);
    // Moves this object under `parent` (nullptr: the scene's root). With
    // keepWorldPosition the world position, rotation and scale stay as they are.
    void SetParent(GameObject* parent, bool keepWorldPosition = true);
    GameObject* FindChild(const std::string& name) const;       // direct children only
    GameObject* FindDescendant(const std::string& name) const;  // depth first
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsDescendantOf(const GameObject& other) const;

    // Transform: local position, z rotation in degrees and scale, relative to the parent.
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; }
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; }
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Components.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    Component& AttachComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T> T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first; hidden objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeHidden = false) const {
        if (!includeHidden && !_activeSelf) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : _childViews)
            if (auto* t = child->GetComponentInChildren<T>(includeHidden)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeHidden);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (auto* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class Scene;
    explicit GameObject(std::string name) : _name(std::move(name)) {}

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeHidden) const {
        if (!includeHidden && !_activeSelf) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : _childViews) child->CollectInChildren<T>(out, includeHidden);
    }
    void RefreshActive(bool parentActive);
    std::unique_ptr<GameObject> DetachFromParent();
    void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);
    void RebuildChildViews();

    std::string _name;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<GameObject*> _childViews;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    bool _keepAlive = false;
    Vec3 _localPosition{};
    float _localRotation = 0;
    Vec3 _localScale{1, 1, 1};
};

template <class T> T* Component::GetComponent() const { return _object ? _object->GetComponent<T>() : nullptr; }
template <class T> T* Component::GetComponentInChildren(bool includeHidden) const {
    return _object ? _object->GetComponentInChildren<T>(includeHidden) : nullptr;
}

} // namespace Engine
