#include "Engine/Core/Scene.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Core/Log.h"

#include <algorithm>

namespace Engine {

Scene::Scene() = default;

Scene::~Scene() { Clear(); }

void Scene::ReportError(const Component& c, const char* what, const char* message) {
    std::string objectName = c._object ? c._object->Name() : std::string("?");
    Log::Error("Exception in " + std::string(what) + " of " + c.TypeName() + " on '" + objectName + "': " + message);
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    if (parent) return parent->CreateChild(std::move(name));
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    object->_scene = this;
    GameObject& ref = *object;
    _roots.push_back(std::move(object));
    return ref;
}

GameObject& Scene::KeepTemplate(std::unique_ptr<GameObject> templateObject) {
    GameObject& ref = *templateObject;
    _templates.push_back(std::move(templateObject));
    return ref;
}

void Scene::CopyTree(const GameObject& from, GameObject& to, CloneMap& map) {
    map.Add(&from, &to);
    to._activeSelf = from._activeSelf;
    to._localPosition = from._localPosition;
    to._localRotation = from._localRotation;
    to._localScale = from._localScale;
    for (auto& c : from._components) {
        auto copy = c->Clone();
        copy->_object = &to;
        map.Add(c.get(), copy.get());
        to._components.push_back(std::move(copy));
    }
    for (auto* child : from._childViews) {
        auto childCopy = std::unique_ptr<GameObject>(new GameObject(child->_name));
        GameObject& ref = *childCopy;
        to.AdoptChild(std::move(childCopy));
        CopyTree(*child, ref, map);
    }
}

void Scene::AssignScene(GameObject& object) {
    object._scene = this;
    object._activeInHierarchy = object._activeSelf && (object._parent ? object._parent->_activeInHierarchy : true);
    for (auto& c : object._components) Register(*c);
    for (auto* child : object._childViews) AssignScene(*child);
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
    auto copy = std::unique_ptr<GameObject>(new GameObject(original._name));
    CloneMap map;
    CopyTree(original, *copy, map);
    // Point references inside the copy at the copy.
    std::vector<GameObject*> stack{copy.get()};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        for (auto& c : o->_components) c->RemapReferences(map);
        for (auto* child : o->_childViews) stack.push_back(child);
    }
    GameObject& ref = *copy;
    if (parent) {
        parent->AdoptChild(std::move(copy));
    } else {
        _roots.push_back(std::move(copy));
    }
    AssignScene(ref);
    if (_live && !_loading) ObjectTreeBecameLive(ref);
    return ref;
}

void Scene::ObjectTreeBecameLive(GameObject& root) {
    std::vector<Component*> comps;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        for (auto& c : o->_components) comps.push_back(c.get());
        for (auto it = o->_childViews.rbegin(); it != o->_childViews.rend(); ++it) stack.push_back(*it);
    }
    // Every creation step of the tree runs before any of its enable steps.
    for (auto* c : comps)
        if (!c->_created && c->_object->_activeInHierarchy && !c->_object->_destroyPending) RunCreate(*c);
    for (auto* c : comps) ActivityChanged(*c);
}

void Scene::Register(Component& c) {
    c._registryIndex = _registry.size();
    _registry.push_back(&c);
}

void Scene::ComponentAdded(Component& c) {
    Register(c);
    if (_live && !_loading) ActivityChanged(c);
}

void Scene::ActivityChanged(Component& c) {
    if (c._destroyed) return;
    GameObject& o = *c._object;
    if (o._destroyPending) return;
    if (!c._created) {
        if (!o._activeInHierarchy) return;
        RunCreate(c);
        if (c._destroyed || o._destroyPending) return;
    }
    bool effective = c._enabled && o._activeInHierarchy;
    if (effective && !c._enabledCalled) RunEnable(c);
    else if (!effective && c._enabledCalled) RunDisable(c);
}

void Scene::RunCreate(Component& c) {
    c._created = true;
    _startQueue.push_back(&c);
    Guard(c, "create", [&] { c.OnCreate(); });
}

void Scene::RunEnable(Component& c) {
    c._enabledCalled = true;
    Guard(c, "enable", [&] { c.OnEnable(); });
}

void Scene::RunDisable(Component& c) {
    c._enabledCalled = false;
    Guard(c, "disable", [&] { c.OnDisable(); });
}

void Scene::Destroy(GameObject& object) {
    if (object._destroyPending) return;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        o->_destroyPending = true;
        for (auto* child : o->_childViews) stack.push_back(child);
    }
    _destroyQueue.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component._destroyed) return;
    if (std::find(_componentDestroyQueue.begin(), _componentDestroyQueue.end(), &component) ==
        _componentDestroyQueue.end())
        _componentDestroyQueue.push_back(&component);
}

void Scene::KeepAlive(GameObject& object) {
    GameObject* root = &object;
    while (root->_parent) root = root->_parent;
    root->_keepAlive = true;
}

void Scene::Load(const std::function<void(Scene&)>& build) {
    // Everything not kept alive goes first, with its disable and destroy steps.
    std::vector<GameObject*> old;
    for (auto& r : _roots)
        if (!r->_keepAlive) old.push_back(r.get());
    for (auto* o : old) DestroyNow(*o);
    RemoveDestroyed();

    size_t firstNew = _registry.size();
    _loading = true;
    try {
        build(*this);
    } catch (...) {
        _loading = false;
        throw;
    }
    _loading = false;
    _live = true;
    std::vector<Component*> built(_registry.begin() + static_cast<std::ptrdiff_t>(firstNew), _registry.end());
    for (auto* c : built)
        if (c && !c->_created && c->_object->_activeInHierarchy && !c->_object->_destroyPending) RunCreate(*c);
    for (auto* c : built)
        if (c) ActivityChanged(*c);
    SceneLoaded.Raise(*this);
}

GameObject* Scene::FindObject(const std::string& name) const {
    for (auto& r : _roots) {
        if (r->_name == name && !r->_destroyPending) return r.get();
        if (auto* d = r->FindDescendant(name)) return d;
    }
    return nullptr;
}

size_t Scene::ComponentCount() const { return _registry.size() - _nullCount; }

void Scene::ForEachActive(const std::function<void(Component&)>& fn, const char* what) {
    size_t n = _registry.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _registry[i];
        if (c && c->IsActiveAndEnabled()) Guard(*c, what, [&] { fn(*c); });
    }
}

void Scene::RunPhysicsStep() {
    size_t n = _registry.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _registry[i];
        if (c && c->IsActiveAndEnabled()) Guard(*c, "physics step", [c] { c->OnPhysicsStep(); });
    }
}

void Scene::RunStartAndUpdate() {
    if (!_startQueue.empty()) {
        auto pending = std::move(_startQueue);
        _startQueue.clear();
        std::vector<Component*> waiting;
        for (size_t i = 0; i < pending.size(); ++i) {
            Component* c = pending[i];
            if (!c || c->_destroyed || c->_started) continue;
            if (c->IsActiveAndEnabled()) {
                c->_started = true;
                Guard(*c, "start", [c] { c->OnStart(); });
            } else {
                waiting.push_back(c);
            }
        }
        // Components that are still hidden or disabled wait for a later frame.
        _startQueue.insert(_startQueue.begin(), waiting.begin(), waiting.end());
    }
    size_t n = _registry.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _registry[i];
        if (c && c->_started && c->IsActiveAndEnabled()) Guard(*c, "update", [c] { c->OnUpdate(); });
    }
}

void Scene::RunLateUpdate() {
    size_t n = _registry.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _registry[i];
        if (c && c->_started && c->IsActiveAndEnabled()) Guard(*c, "late update", [c] { c->OnLateUpdate(); });
    }
}

void Scene::BroadcastFocus(bool focused) {
    ForEachActive([focused](Component& c) { c.OnApplicationFocus(focused); }, "application focus");
}

void Scene::BroadcastPause(bool paused) {
    ForEachActive([paused](Component& c) { c.OnApplicationPause(paused); }, "application pause");
}

void Scene::TearDownComponent(Component& c) {
    if (c._destroyed) return;
    if (c._enabledCalled) RunDisable(c);
    if (c._created) Guard(c, "destroy", [&] { c.OnDestroy(); });
    c.StopAllRoutines();
    c._destroyed = true;
    if (c._registryIndex < _registry.size() && _registry[c._registryIndex] == &c) {
        _registry[c._registryIndex] = nullptr;
        ++_nullCount;
    }
    if (!c._started) {
        auto it = std::find(_startQueue.begin(), _startQueue.end(), &c);
        if (it != _startQueue.end()) *it = nullptr;
    }
}

void Scene::DestroyNow(GameObject& object) {
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        o->_destroyPending = true;
        order.push_back(o);
        for (auto* child : o->_childViews) stack.push_back(child);
    }
    for (auto* o : order)
        for (auto& c : o->_components) TearDownComponent(*c);
    // Nothing queued may point into the freed tree.
    std::erase_if(_destroyQueue, [&](GameObject* q) { return std::find(order.begin(), order.end(), q) != order.end(); });
    std::erase_if(_componentDestroyQueue, [&](Component* q) {
        return std::find(order.begin(), order.end(), q->_object) != order.end();
    });
    auto self = object.DetachFromParent();
    self.reset();
}

void Scene::RemoveDestroyed() {
    while (!_componentDestroyQueue.empty() || !_destroyQueue.empty()) {
        auto comps = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (auto* c : comps) {
            if (c->_destroyed) continue;
            TearDownComponent(*c);
            auto& list = c->_object->_components;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto* o : objects) {
            // A child whose parent is also queued goes with the parent.
            bool underQueued = false;
            for (auto* p = o->_parent; p; p = p->_parent)
                if (std::find(objects.begin(), objects.end(), p) != objects.end()) underQueued = true;
            if (!underQueued) DestroyNow(*o);
        }
    }
    if (_nullCount > 64 && _nullCount * 4 > _registry.size()) {
        std::erase(_registry, nullptr);
        for (size_t i = 0; i < _registry.size(); ++i) _registry[i]->_registryIndex = i;
        _nullCount = 0;
    }
    std::erase(_startQueue, nullptr);
}

void Scene::Clear() {
    _live = false;
    while (!_roots.empty()) DestroyNow(*_roots.back());
    _destroyQueue.clear();
    _componentDestroyQueue.clear();
    _templates.clear();
    _registry.clear();
    _startQueue.clear();
    _nullCount = 0;
}

} // namespace Engine
