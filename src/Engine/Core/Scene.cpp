/*
 * Runs the lives of components on a tree of owned objects. Each new component gets a rising serial
 * that places it in the list of all components and in the type indexes it matches. Its create step
 * queues it for the start step, and its enable step puts it into the lists the frame walks.
 * Destroying only queues, and RemoveDestroyed later runs the last steps and frees the memory.
 * Lists stay sorted by serial and a removal leaves a hole, so a running walk keeps its place while
 * components come and go.
 */
#include "Engine/Core/Scene.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Core/Log.h"

#include <algorithm>

namespace Engine {

namespace {

// The per-frame steps, as the bits a component sets when its class turns out not to have one.
constexpr uint8_t StepBit(int step) { return static_cast<uint8_t>(1u << step); }

// Lists are compacted once holes are both many and a fair share of the list.
bool WorthCompacting(size_t holes, size_t size) { return holes > 64 && holes * 4 > size; }

} // namespace

// --- component lists ---------------------------------------------------------

void Scene::ComponentList::Append(Component& c) { items.push_back({c._serial, &c}); }

// The binary search needs the list sorted by serial. With serials 3, 5, 9, putting 5 back finds
// its own entry: a hole is refilled without moving anything, and a filled entry is left as it is.
// Serial 7 has no entry and goes in at place 2, before the 9.
void Scene::ComponentList::Insert(Component& c) {
    auto it = std::lower_bound(items.begin(), items.end(), c._serial,
                               [](const Listed& e, uint64_t serial) { return e.serial < serial; });
    if (it != items.end() && it->serial == c._serial) {
        if (!it->component) {
            it->component = &c;
            --holes;
        }
        return;
    }
    size_t at = static_cast<size_t>(it - items.begin());
    // Equality counts below: with the cursor at 4, an insert at 4 pushes the running entry to 5.
    items.insert(it, {c._serial, &c});
    // An entry before the one being called moves it one place on.
    if (cursor && at <= *cursor) ++*cursor;
}

// Empties the entry but keeps its serial, so the search order holds and no index shifts under a
// walk. A component that is not listed or has already left is ignored, so callers need not ask
// first and no hole is counted twice.
void Scene::ComponentList::Remove(const Component& c) {
    auto it = std::lower_bound(items.begin(), items.end(), c._serial,
                               [](const Listed& e, uint64_t serial) { return e.serial < serial; });
    if (it == items.end() || it->serial != c._serial || !it->component) return;
    it->component = nullptr;
    ++holes;
}

void Scene::ComponentList::Compact() {
    if (holes == 0 || walkers > 0) return;
    std::erase_if(items, [](const Listed& e) { return e.component == nullptr; });
    holes = 0;
}

// One pass over _all gives the new index its creation order; Register and Unregister then keep it
// current through the stored match function. The returned reference survives later additions to
// the map, but not Clear, which drops the indexes.
const Scene::ComponentList& Scene::AddTypeIndex(std::type_index type, bool (*matches)(const Component&)) const {
    auto index = std::make_unique<TypeIndex>();
    index->matches = matches;
    for (const Listed& e : _all.items)
        if (e.component && matches(*e.component)) index->list.items.push_back(e);
    return _byType.emplace(type, std::move(index)).first->second->list;
}

// --- objects ---------------------------------------------------------------

Scene::Scene() = default;

// Clear runs the disable and destroy steps while the scene's lists still exist for them to use.
Scene::~Scene() { Clear(); }

void Scene::ReportError(const Component& c, const std::string& what, const char* message) {
    std::string objectName = c._object ? c._object->Name() : std::string("?");
    Log::Error("Exception in " + what + " of " + c.TypeName() + " on '" + objectName + "': " + message);
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    if (parent) return parent->CreateChild(std::move(name));
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    object->_scene = this;
    // The object stays where it is on the heap, so the reference outlives the move of its owning
    // pointer.
    GameObject& ref = *object;
    _roots.push_back(std::move(object));
    return ref;
}

// The template is neither registered nor given a scene here, so keeping it starts no lifecycle
// step.
GameObject& Scene::KeepTemplate(std::unique_ptr<GameObject> templateObject) {
    GameObject& ref = *templateObject;
    _templates.push_back(std::move(templateObject));
    return ref;
}

// Copies the tree in one walk: each object takes the original's transform and
// shown state and joins this scene, and its components' copies are listed in
// the order the tree is walked (an object's own before its children's).
void Scene::CopyTree(const GameObject& from, GameObject& to, bool parentActive, CloneMap& map,
                     std::vector<Component*>& copies) {
    map.Add(&from, &to);
    to._scene = this;
    to._activeSelf = from._activeSelf;
    // Passed down as parentActive, so one hidden object hides the whole copied subtree below it,
    // whatever the children's own flags say.
    to._activeInHierarchy = from._activeSelf && parentActive;
    to._localPosition = from._localPosition;
    to._localRotation = from._localRotation;
    to._localScale = from._localScale;
    for (auto& c : from._components) {
        auto copy = c->Clone();
        copy->_object = &to;
        map.Add(c.get(), copy.get());
        copies.push_back(copy.get());
        to._components.push_back(std::move(copy));
    }
    for (auto* child : from._childViews) {
        auto childCopy = std::unique_ptr<GameObject>(new GameObject(child->_name));
        GameObject& ref = *childCopy;
        to.AdoptChild(std::move(childCopy));
        CopyTree(*child, ref, to._activeInHierarchy, map, copies);
    }
}

// The order matters: the whole tree is copied, its references are remapped and it is attached
// before any component is registered or run, so a create step sees a finished copy. While a load
// is building, the steps are left to Load.
GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
    auto copy = std::unique_ptr<GameObject>(new GameObject(original._name));
    CloneMap map;
    std::vector<Component*> copies;
    CopyTree(original, *copy, parent ? parent->_activeInHierarchy : true, map, copies);
    // References inside the copy point at the copy.
    for (auto* c : copies) c->RemapReferences(map);
    GameObject& ref = *copy;
    if (parent) {
        parent->AdoptChild(std::move(copy));
    } else {
        _roots.push_back(std::move(copy));
    }
    for (auto* c : copies) Register(*c);
    if (_live && !_loading) BringToLife(copies);
    return ref;
}

// --- lifecycle -------------------------------------------------------------

void Scene::BringToLife(const std::vector<Component*>& components) {
    // A step run here may hide or destroy others of the set, so the state is read anew for each
    // component.
    for (auto* c : components)
        if (!c->_created && !c->_destroyed && c->_object->_activeInHierarchy && !c->_object->_destroyPending)
            RunCreate(*c);
    // If a create step above has shown a hidden object, ActivityChanged still creates its
    // component when needed before enabling it.
    for (auto* c : components) ActivityChanged(*c);
}

void Scene::Register(Component& c) {
    // Rising numbers let Append keep the lists sorted. They start at 1, so 0 can mean not
    // registered, which RefreshSteps and TearDownComponent test.
    c._serial = _nextSerial++;
    _all.Append(c);
    for (auto& [type, index] : _byType)
        if (index->matches(c)) index->list.Append(c);
    // What RunStep has learned about a class carries over, so later components of it never enter
    // the list of a step they lack.
    if (auto it = _missingStepsOfClass.find(std::type_index(typeid(c))); it != _missingStepsOfClass.end())
        c._missingSteps |= it->second;
    // It joins the step lists when its enable step runs.
}

// The match functions inspect the component itself, so this has to run before it is freed.
void Scene::Unregister(Component& c) {
    _all.Remove(c);
    for (auto& [type, index] : _byType)
        if (index->matches(c)) index->list.Remove(c);
    for (auto& list : _steps) list.Remove(c);
}

void Scene::RefreshSteps(Component& c) {
    if (c._serial == 0 || c._destroyed) return;
    // Only enabled components on shown objects that do not rest are walked by the frame.
    const bool stepping = c._enabledCalled && !c._resting;
    // With _missingSteps at 2, only StepBit(1) is set: the component enters the physics and
    // late-update lists and stays out of the update list.
    for (int step = 0; step < StepListCount; ++step) {
        if (stepping && !(c._missingSteps & StepBit(step))) _steps[step].Insert(c);
        else _steps[step].Remove(c);
    }
}

void Scene::RestingChanged(Component& c) { RefreshSteps(c); }

void Scene::ComponentAdded(Component& c) {
    Register(c);
    if (_live && !_loading) BringToLife({&c});
}

// Compares the wanted state with the steps already run, so a repeated call without a change does
// nothing. Creation depends only on the object being shown: a disabled component on a shown object
// is created but not enabled.
void Scene::ActivityChanged(Component& c) {
    if (c._destroyed) return;
    GameObject& o = *c._object;
    if (o._destroyPending) return;
    if (!c._created) {
        if (!o._activeInHierarchy) return;
        RunCreate(c);
        // A create step that destroys its own object marks it at once, and no enable step may
        // follow.
        if (c._destroyed || o._destroyPending) return;
    }
    bool effective = c._enabled && o._activeInHierarchy;
    if (effective && !c._enabledCalled) RunEnable(c);
    else if (!effective && c._enabledCalled) RunDisable(c);
}

// The flag is set first, so a create step that leads back into ActivityChanged does not create
// twice, and one that throws still counts as created. Queuing before the call puts the component
// ahead of any that its create step adds.
void Scene::RunCreate(Component& c) {
    c._created = true;
    _startQueue.push_back(&c);
    Guard(c, "create", [&] { c.OnCreate(); });
}

// RefreshSteps reads the flag, so it is set first. With both done before the call, an OnEnable
// that disables its own component gets a proper disable step.
void Scene::RunEnable(Component& c) {
    c._enabledCalled = true;
    RefreshSteps(c);
    Guard(c, "enable", [&] { c.OnEnable(); });
}

void Scene::RunDisable(Component& c) {
    c._enabledCalled = false;
    RefreshSteps(c);
    Guard(c, "disable", [&] { c.OnDisable(); });
}

// Marks the whole subtree at once, so component lookups pass over it while its memory stays until
// RemoveDestroyed. Only the top object is queued, because DestroyNow takes the children along.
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

// Unlike an object, the component is not marked here and goes on running until RemoveDestroyed. It
// must be queued only once: a second entry would be read after the first had freed it.
void Scene::Destroy(Component& component) {
    if (component._destroyed) return;
    if (std::find(_componentDestroyQueue.begin(), _componentDestroyQueue.end(), &component) ==
        _componentDestroyQueue.end())
        _componentDestroyQueue.push_back(&component);
}

// Load tests only roots, so the flag goes to the topmost object and the whole tree around this one
// survives.
void Scene::KeepAlive(GameObject& object) {
    GameObject* root = &object;
    while (root->_parent) root = root->_parent;
    root->_keepAlive = true;
}

void Scene::Load(const std::function<void(Scene&)>& build) {
    // Everything not kept alive goes first, with its disable and destroy steps.
    std::vector<GameObject*> old;
    // Gathered first, because destroying a root changes _roots.
    for (auto& r : _roots)
        if (!r->_keepAlive) old.push_back(r.get());
    for (auto* o : old) DestroyNow(*o);
    RemoveDestroyed();

    // Serials only rise: if this is 41, kept components have at most 40 and the build's begin at
    // 41.
    uint64_t firstNew = _nextSerial;
    _loading = true;
    try {
        build(*this);
    } catch (...) {
        _loading = false;
        throw;
    }
    _loading = false;
    // Set before the steps run, so that a component added from inside one comes to life at once.
    _live = true;
    // A copy, because steps may add components and so reallocate _all.items.
    std::vector<Component*> built;
    auto from = std::lower_bound(_all.items.begin(), _all.items.end(), firstNew,
                                 [](const Listed& e, uint64_t serial) { return e.serial < serial; });
    for (auto it = from; it != _all.items.end(); ++it)
        if (it->component) built.push_back(it->component);
    BringToLife(built);
    SceneLoaded.Raise(*this);
}

// Searches a root and all its descendants before the next root, so with repeated names the earlier
// tree wins.
GameObject* Scene::FindObject(const std::string& name) const {
    for (auto& r : _roots) {
        if (r->_name == name && !r->_destroyPending) return r.get();
        if (auto* d = r->FindDescendant(name)) return d;
    }
    return nullptr;
}

size_t Scene::ComponentCount() const { return _all.Count(); }

// --- the frame -------------------------------------------------------------

void Scene::ForEachActive(const std::function<void(Component&)>& fn, const char* what) {
    // With _nextSerial at 12, a component made by a call gets 12 or more, and the first such entry
    // ends the walk.
    const uint64_t madeBefore = _nextSerial;
    ++_all.walkers;
    // Walks by index because a call may append to the list and move its storage.
    for (size_t i = 0; i < _all.items.size(); ++i) {
        Component* c = _all.items[i].component;
        if (_all.items[i].serial >= madeBefore) break;
        if (c && c->IsActiveAndEnabled()) Guard(*c, what, [&] { fn(*c); });
    }
    --_all.walkers;
}

template <class Call> void Scene::RunStep(StepList step, const char* what, bool startedOnly, Call call) {
    ComponentList& list = _steps[step];
    const uint8_t bit = StepBit(step);
    // Only components made during the walk are shut out. An older one enabled by a call is still
    // reached if its place lies ahead.
    const uint64_t madeBefore = _nextSerial;
    size_t i = 0;
    size_t* outer = list.cursor;
    // Lets Insert keep i on the running entry; otherwise enabling an older component would make
    // the loop call this one twice.
    list.cursor = &i;
    ++list.walkers;
    for (; i < list.items.size(); ++i) {
        Component* c = list.items[i].component;
        if (list.items[i].serial >= madeBefore) break;
        if (!c || (startedOnly && !c->_started) || !c->IsActiveAndEnabled()) continue;
        Guard(*c, what, [&] { call(*c); });
        // The class has no such step: leave it out from now on, with every later one of its class.
        if (i < list.items.size() && list.items[i].component == c && (c->_missingSteps & bit)) {
            // The entry is known to hold c still. Had the call disabled it, Remove would have left
            // the hole, and counting it again would spoil Count.
            _missingStepsOfClass[std::type_index(typeid(*c))] |= bit;
            list.items[i].component = nullptr;
            ++list.holes;
        }
    }
    --list.walkers;
    list.cursor = outer;
}

void Scene::RunPhysicsStep() {
    // Start is not required here, so a newly enabled component can get a physics step before its
    // OnStart.
    RunStep(PhysicsStepList, "physics step", false, [](Component& c) { c.OnPhysicsStep(); });
}

void Scene::RunStartAndUpdate() {
    if (!_startQueue.empty()) {
        // Moved out, so components created by a start step wait for the next frame instead of
        // lengthening this loop.
        auto pending = std::move(_startQueue);
        _startQueue.clear();
        // These go back in front of anything queued meanwhile, so older components keep their
        // turn.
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
    // Components started above are updated in this same frame.
    RunStep(UpdateList, "update", true, [](Component& c) { c.OnUpdate(); });
}

void Scene::RunLateUpdate() {
    RunStep(LateUpdateList, "late update", true, [](Component& c) { c.OnLateUpdate(); });
}

void Scene::BroadcastFocus(bool focused) {
    ForEachActive([focused](Component& c) { c.OnApplicationFocus(focused); }, "application focus");
}

void Scene::BroadcastPause(bool paused) {
    ForEachActive([paused](Component& c) { c.OnApplicationPause(paused); }, "application pause");
}

// --- destruction -----------------------------------------------------------

void Scene::TearDownComponent(Component& c) {
    // Disable comes before destroy, and each runs only if its counterpart did, so a component that
    // was never created gets neither.
    if (c._destroyed) return;
    if (c._enabledCalled) RunDisable(c);
    if (c._created) Guard(c, "destroy", [&] { c.OnDestroy(); });
    c.StopAllRoutines();
    c._destroyed = true;
    if (c._serial != 0) Unregister(c);
    // The entry is blanked, not erased; RunStartAndUpdate skips it and RemoveDestroyed drops it.
    if (!c._started) {
        auto it = std::find(_startQueue.begin(), _startQueue.end(), &c);
        if (it != _startQueue.end()) *it = nullptr;
    }
}

// Tears down every component, parents before children, before freeing anything, so a destroy step
// can still reach the rest of the tree.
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
    // Reads each queued component's _object, so it must come before the tree is freed.
    std::erase_if(_componentDestroyQueue, [&](Component* q) {
        return std::find(order.begin(), order.end(), q->_object) != order.end();
    });
    auto self = object.DetachFromParent();
    self.reset();
}

void Scene::RemoveDestroyed() {
    // Destroy steps may queue more, so this repeats until both queues stay empty.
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
            // DestroyNow cannot prune the local list, so a child destroyed before its parent would
            // be visited after being freed with it.
            if (!underQueued) DestroyNow(*o);
        }
    }
    auto compact = [](ComponentList& list) {
        // 100 holes among 300 entries are compacted, as 400 exceeds 300; among 500 they stay.
        if (WorthCompacting(list.holes, list.items.size())) list.Compact();
    };
    compact(_all);
    for (auto& list : _steps) compact(list);
    for (auto& [type, index] : _byType) compact(index->list);
    std::erase(_startQueue, nullptr);
}

void Scene::Clear() {
    // Cleared first, so components added by a destroy step are not brought to life.
    _live = false;
    while (!_roots.empty()) DestroyNow(*_roots.back());
    _destroyQueue.clear();
    _componentDestroyQueue.clear();
    _templates.clear();
    // The serial counter and the known missing steps are kept, as both hold for whatever is built
    // later.
    _all.items.clear();
    _all.holes = 0;
    for (auto& list : _steps) {
        list.items.clear();
        list.holes = 0;
    }
    _byType.clear();
    _startQueue.clear();
}

} // namespace Engine
