#pragma once
// The scene: it owns every live object, runs the components' lifecycle steps
// in the frame order, copies templates, and removes destroyed objects at the
// end of the frame.
#include "Engine/Core/Event.h"
#include "Engine/Core/GameObject.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new, shown root object (or child of `parent`).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A deep copy of `original` (a template or a live object) with its components;
    // references inside the copy point into the copy. The copy keeps the original's
    // local transform and shown state; under `parent` when given.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Takes ownership of a detached template so that it lives as long as the scene.
    GameObject& KeepTemplate(std::unique_ptr<GameObject> templateObject);

    // Marks the object and its children destroyed; they are removed at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // The object survives the next scene load.
    void KeepAlive(GameObject& object);

    // Replaces the scene's content: destroys every root that is not kept alive,
    // runs `build`, runs the creation and enable steps of everything built, and
    // raises SceneLoaded. Building adds objects without running any step.
    void Load(const std::function<void(Scene&)>& build);
    Event<Scene&> SceneLoaded;

    // Lookup over every live component (shown or hidden).
    template <class T> T* FindComponent() const {
        for (auto* c : _registry)
            if (c && !c->_destroyed && !c->_object->_destroyPending)
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindComponents() const {
        std::vector<T*> out;
        for (auto* c : _registry)
            if (c && !c->_destroyed && !c->_object->_destroyPending)
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    GameObject* FindObject(const std::string& name) const;
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }
    size_t ComponentCount() const;

    // Frame steps, called by the runtime in this order.
    void RunPhysicsStep();
    void RunStartAndUpdate();
    void RunLateUpdate();
    void RemoveDestroyed();
    void BroadcastFocus(bool focused);
    void BroadcastPause(bool paused);
    // Calls `fn` for each live component that is active and enabled, with the
    // engine's error handling around each call.
    void ForEachActive(const std::function<void(Component&)>& fn, const char* what);
    // Destroys everything now, running the disable and destroy steps (shutdown).
    void Clear();

    // Runs one lifecycle call with the engine's error handling: an exception is
    // written to the log as an error and swallowed.
    template <class F> static void Guard(Component& c, const char* what, F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            ReportError(c, what, e.what());
        } catch (...) {
            ReportError(c, what, "unknown exception");
        }
    }
    static void ReportError(const Component& c, const char* what, const char* message);

private:
    friend class GameObject;
    friend class Component;

    bool Live() const { return _live; }
    void Register(Component& c);
    void ObjectTreeBecameLive(GameObject& root);
    void ComponentAdded(Component& c);
    void ActivityChanged(Component& c);
    void RunCreate(Component& c);
    void RunEnable(Component& c);
    void RunDisable(Component& c);
    void DestroyNow(GameObject& object);
    void TearDownComponent(Component& c);
    void CopyTree(const GameObject& from, GameObject& to, CloneMap& map);
    void AssignScene(GameObject& object);

    std::vector<std::unique_ptr<GameObject>> _roots;
    std::vector<std::unique_ptr<GameObject>> _templates;
    std::vector<Component*> _registry;     // every live component in creation order; nulls are removed
    std::vector<Component*> _startQueue;   // created components waiting for OnStart
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    size_t _nullCount = 0;
    bool _live = false;
    bool _loading = false;
};

} // namespace Engine
