/*
 * Keeps the object tree, its active flags and its transforms. A parent owns its children, the
 * scene owns the roots, and `_childViews` mirrors the owned list as plain pointers in the same
 * order. Moves in the tree detach the owning pointer and insert it elsewhere. The hierarchy flag
 * is cached and must be refreshed after a change, while world transforms are worked out on demand
 * by walking up the parents.
 */
#include "Engine/Core/GameObject.h"

#include "Engine/Core/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Engine {
namespace {

// Turns from the x axis towards the y axis: (1, 0) by 90 degrees gives (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

GameObject::~GameObject() {
    // Components go before children, and each child before its own components' owner.
    _components.clear();
    _children.clear();
}

// A root is treated as having an active parent. Under a hidden parent only the object's own flag
// changes, and no steps run.
void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::RefreshActive(bool parentActive) {
    // An object without children (a renderer switched on and off as a view moves,
    // say) needs no lists: its flag, then its components' steps.
    if (_childViews.empty()) {
        bool now = parentActive && _activeSelf;
        if (now == _activeInHierarchy) return;
        _activeInHierarchy = now;
        if (!_scene || !_scene->Live()) return;
        // The loop goes by index and reads the size anew, because a step may attach components and
        // move the list's storage.
        for (size_t i = 0; i < _components.size(); ++i) _scene->ActivityChanged(*_components[i]);
        return;
    }
    // First settle every flag of the subtree, then run the steps, so that a step
    // sees the final state of the whole tree.
    std::vector<GameObject*> changed;
    std::vector<std::pair<GameObject*, bool>> stack{{this, parentActive}};
    while (!stack.empty()) {
        auto [o, pa] = stack.back();
        stack.pop_back();
        bool now = pa && o->_activeSelf;
        if (now != o->_activeInHierarchy) {
            o->_activeInHierarchy = now;
            changed.push_back(o);
        }
        // Children are pushed last to first so that the first is popped first; `changed` thus
        // lists parents before their children, and siblings in order.
        for (auto it = o->_childViews.rbegin(); it != o->_childViews.rend(); ++it) stack.push_back({*it, now});
    }
    if (!_scene || !_scene->Live()) return;
    for (auto* o : changed)
        for (size_t i = 0; i < o->_components.size(); ++i) _scene->ActivityChanged(*o->_components[i]);
}

GameObject& GameObject::CreateChild(std::string name) {
    auto child = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& ref = *child;
    ref._scene = _scene;
    ref._activeInHierarchy = _activeInHierarchy;
    AdoptChild(std::move(child));
    return ref;
}

// A negative or too large index appends. The scene and the active flag are left to the caller.
void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    child->_parent = this;
    if (index < 0 || index > static_cast<int>(_children.size())) index = static_cast<int>(_children.size());
    _children.insert(_children.begin() + index, std::move(child));
    RebuildChildViews();
}

void GameObject::RebuildChildViews() {
    _childViews.clear();
    _childViews.reserve(_children.size());
    for (auto& c : _children) _childViews.push_back(c.get());
}

// The caller receives the only owning pointer, and dropping it destroys the object. The result is
// null when neither a parent nor the scene holds the object, as with a detached root.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (_parent) {
        take(_parent->_children);
        _parent->RebuildChildViews();
    } else if (_scene) {
        take(_scene->_roots);
    }
    _parent = nullptr;
    return self;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsDescendantOf(*this)))
        throw std::invalid_argument("an object cannot become a child of itself or of its descendants");
    if (parent && parent->_scene != _scene)
        throw std::invalid_argument("parent and child must belong to the same scene");
    // The world values must be read before detaching, since they depend on the old parents.
    Vec3 worldPos = Position();
    float worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    auto self = DetachFromParent();
    if (!self) throw std::logic_error("a detached root object cannot be moved under a parent");
    if (parent) {
        parent->AdoptChild(std::move(self));
    } else {
        _scene->_roots.push_back(std::move(self));
    }
    if (keepWorldPosition) {
        SetPosition(worldPos);
        // World rotation 90 under a parent at 30 becomes local 60, and world scale 6 under a
        // parent scale of 2 becomes 3. On an axis where the parent's scale is zero, the world
        // scale is taken over undivided.
        _localRotation = worldRot - (parent ? parent->Rotation() : 0.0f);
        Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        _localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
    RefreshActive(parent ? parent->_activeInHierarchy : true);
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (auto* c : _childViews)
        if (c->_name == name) return c;
    return nullptr;
}

// Searches depth first: a match deep below the first child wins over a second child of that name.
GameObject* GameObject::FindDescendant(const std::string& name) const {
    for (auto* c : _childViews) {
        if (c->_name == name) return c;
        if (auto* d = c->FindDescendant(name)) return d;
    }
    return nullptr;
}

int GameObject::SiblingIndex() const {
    if (!_parent) {
        if (!_scene) return 0;
        for (size_t i = 0; i < _scene->_roots.size(); ++i)
            if (_scene->_roots[i].get() == this) return static_cast<int>(i);
        return 0;
    }
    auto& v = _parent->_childViews;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

// The index counts after the object has been taken out: moving A to 1 in A, B, C gives B, A, C.
void GameObject::SetSiblingIndex(int index) {
    auto* parent = _parent;
    if (!parent) {
        if (!_scene) return;
        auto& roots = _scene->_roots;
        auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == this; });
        if (it == roots.end()) return;
        auto self = std::move(*it);
        roots.erase(it);
        index = std::clamp(index, 0, static_cast<int>(roots.size()));
        roots.insert(roots.begin() + index, std::move(self));
        return;
    }
    auto self = DetachFromParent();
    // A negative index is raised to 0 here, since `AdoptChild` would take it as a request to
    // append.
    parent->AdoptChild(std::move(self), std::max(index, 0));
}

// The index exceeds any real count, so it is cut down to the end of the list.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool GameObject::IsDescendantOf(const GameObject& other) const {
    for (auto* p = _parent; p; p = p->_parent)
        if (p == &other) return true;
    return false;
}

// Scales, rotates, then moves, and hands the result to the parent. With scale 2, rotation 90 and
// position (5, 0, 0), the local point (1, 0, 0) becomes (5, 2, 0).
Vec3 GameObject::TransformPoint(Vec3 local) const {
    Vec2 s{local.x * _localScale.x, local.y * _localScale.y};
    Vec2 r = Rotate(s, _localRotation);
    Vec3 q{_localPosition.x + r.x, _localPosition.y + r.y, _localPosition.z + local.z * _localScale.z};
    return _parent ? _parent->TransformPoint(q) : q;
}

// Undoes `TransformPoint` in reverse order, the outermost parent first. A zero scale cannot be
// undone, so that axis is left undivided instead of becoming infinite.
Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    Vec3 q = _parent ? _parent->InverseTransformPoint(world) : world;
    Vec2 r{q.x - _localPosition.x, q.y - _localPosition.y};
    Vec2 s = Rotate(r, -_localRotation);
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    return {div(s.x, _localScale.x), div(s.y, _localScale.y), div(q.z - _localPosition.z, _localScale.z)};
}

Vec3 GameObject::Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

void GameObject::SetPosition(Vec3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

// Angles are summed without wrapping: 350 under 20 gives 370.
float GameObject::Rotation() const { return _localRotation + (_parent ? _parent->Rotation() : 0.0f); }

// Multiplies axis by axis and ignores rotation between the levels.
Vec3 GameObject::LossyScale() const {
    if (!_parent) return _localScale;
    Vec3 p = _parent->LossyScale();
    return {p.x * _localScale.x, p.y * _localScale.y, p.z * _localScale.z};
}

// The object link and the list entry are set before the scene is told, so it sees a fully attached
// component. The returned reference survives growth of the list, which moves only the owning
// pointers.
Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    if (!component) throw std::invalid_argument("a missing component cannot be attached");
    Component& ref = *component;
    ref._object = this;
    _components.push_back(std::move(component));
    if (_scene) _scene->ComponentAdded(ref);
    return ref;
}

} // namespace Engine
