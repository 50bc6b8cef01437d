#pragma once
// The scene: it owns every live object, runs the components' lifecycle steps
// in the frame order, copies templates, and removes destroyed objects at the
// end of the frame.
//
// The scene keeps, as components come and go, the lists the frame walks: the
// components with physics-step, update and late-update calls that are enabled
// on shown objects and do not rest (hidden menus cost the frame nothing), and an index of the components of each type that has been looked
// up, so that the frame and the lookups never walk the whole tree.
#include "Engine/Core/Event.h"
#include "Engine/Core/GameObject.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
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

    // Lookups over every live component (shown or hidden), in creation order.
    // The first lookup of a type indexes the scene once; from then on the index
    // follows the components as they come and go.
    template <class T> T* FindComponent() const {
        for (const Listed& e : IndexOf<T>().items)
            if (Findable(e.component)) return As<T>(e.component);
        return nullptr;
    }
    template <class T> std::vector<T*> FindComponents() const {
        std::vector<T*> out;
        for (const Listed& e : IndexOf<T>().items)
            if (Findable(e.component)) out.push_back(As<T>(e.component));
        return out;
    }
    // The same lookup for a type that is not itself a component (an interface
    // some components have): the components themselves.
    template <class T> std::vector<Component*> FindComponentsWith() const {
        std::vector<Component*> out;
        for (const Listed& e : IndexOf<T>().items)
            if (Findable(e.component)) out.push_back(e.component);
        return out;
    }
    GameObject* FindObject(const std::string& name) const;
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }
    size_t ComponentCount() const;
    // How many components the frame calls in each step (disabled, hidden and
    // resting ones and those of classes without the step are left out).
    size_t PhysicsStepCount() const { return _steps[PhysicsStepList].Count(); }
    size_t UpdateCount() const { return _steps[UpdateList].Count(); }
    size_t LateUpdateCount() const { return _steps[LateUpdateList].Count(); }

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
    // Logs "Exception in <what> of <component type> on '<object>': <message>".
    static void ReportError(const Component& c, const std::string& what, const char* message);

private:
    friend class GameObject;
    friend class Component;

    // A component in a list, with its creation number: lists are kept in
    // creation order, and a component that leaves one leaves a hole (its number
    // stays) until the list is compacted, which never happens while a frame
    // step walks it.
    struct Listed {
        uint64_t serial;
        Component* component;
    };
    struct ComponentList {
        std::vector<Listed> items;
        size_t holes = 0;
        size_t* cursor = nullptr;   // the place of the entry being called while a step walks the list
        int walkers = 0;            // steps walking the list now

        void Append(Component& c);  // the newest component
        void Insert(Component& c);  // at its place in creation order
        void Remove(const Component& c);
        void Compact();
        size_t Count() const { return items.size() - holes; }
    };
    struct TypeIndex {
        bool (*matches)(const Component&);
        ComponentList list;
    };
    enum StepList { PhysicsStepList, UpdateList, LateUpdateList, StepListCount };

    // An indexed component as the type it was indexed under.
    template <class T> static T* As(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
        else return dynamic_cast<T*>(c);
    }
    static bool Findable(const Component* c) { return c && !c->_destroyed && !c->_object->_destroyPending; }
    template <class T> const ComponentList& IndexOf() const {
        auto it = _byType.find(std::type_index(typeid(T)));
        if (it != _byType.end()) return it->second->list;
        return AddTypeIndex(std::type_index(typeid(T)), [](const Component& c) {
            if constexpr (std::is_base_of_v<T, Component>) return true;
            else return dynamic_cast<const T*>(&c) != nullptr;
        });
    }
    const ComponentList& AddTypeIndex(std::type_index type, bool (*matches)(const Component&)) const;

    bool Live() const { return _live; }
    // The one way new components come to life, whether built by a load, copied
    // by Instantiate or added to a live object: every creation step of the set
    // runs, in the set's order, before any of its enable steps; components on
    // hidden objects wait until shown. A component added from inside one of
    // these steps comes to life at once, within the step that added it.
    void BringToLife(const std::vector<Component*>& components);
    void Register(Component& c);
    void Unregister(Component& c);
    void ComponentAdded(Component& c);
    void RestingChanged(Component& c);
    // Puts the component into the step lists or takes it out, as its enable and resting state say.
    void RefreshSteps(Component& c);
    void ActivityChanged(Component& c);
    void RunCreate(Component& c);
    void RunEnable(Component& c);
    void RunDisable(Component& c);
    // Calls one per-frame step on the components of its list that are active
    // (and started, for updates); those made during the walk wait for the next frame.
    template <class Call> void RunStep(StepList step, const char* what, bool startedOnly, Call call);
    void DestroyNow(GameObject& object);
    void TearDownComponent(Component& c);
    void CopyTree(const GameObject& from, GameObject& to, bool parentActive, CloneMap& map,
                  std::vector<Component*>& copies);

    std::vector<std::unique_ptr<GameObject>> _roots;
    std::vector<std::unique_ptr<GameObject>> _templates;
    ComponentList _all;                     // every live component
    ComponentList _steps[StepListCount];    // those with each per-frame step, not resting
    mutable std::unordered_map<std::type_index, std::unique_ptr<TypeIndex>> _byType;
    std::unordered_map<std::type_index, uint8_t> _missingStepsOfClass;
    std::vector<Component*> _startQueue;    // created components waiting for OnStart
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    uint64_t _nextSerial = 1;
    bool _live = false;
    bool _loading = false;
};

} // namespace Engine
