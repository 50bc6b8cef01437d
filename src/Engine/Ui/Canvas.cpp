/*
 * Draws a tree of interface elements as one drawable and routes pointers to the widgets in it.
 * Drawing walks the tree parents first, and picking walks it in exactly the reverse order, so what
 * is drawn last is hit first. A pointer going down picks an element and records in _pointers which
 * widgets would take its press and its drag; later moves and the release use that record instead
 * of picking their receiver anew. Widgets are held through life tokens, since a callback may hide
 * or free them between events.
 */
#include "Engine/Ui/Canvas.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Camera.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/LayoutRect.h"

#include <cstdint>
#include <typeinfo>
#include <unordered_map>

namespace Engine {
namespace {

// What a component's class is, as far as finding the element under the
// pointer goes, worked out once for each class (a dynamic cast costs more than
// the look-up, and a pick looks at every component of every shown element).
enum Kind : uint8_t { IsCanvas = 1, IsGraphic = 2, IsWidget = 4 };

// The key is the address of the class's type_info, and the flags may combine: a class that is both
// a graphic and a widget gives 2 | 4 = 6. Each thread has its own table, so no lock is needed.
uint8_t KindOf(const Component& c) {
    static thread_local std::unordered_map<const std::type_info*, uint8_t> kinds;
    const std::type_info* type = &typeid(c);
    auto it = kinds.find(type);
    if (it != kinds.end()) return it->second;
    uint8_t kind = 0;
    if (dynamic_cast<const Canvas*>(&c)) kind |= IsCanvas;
    if (dynamic_cast<const Graphic*>(&c)) kind |= IsGraphic;
    if (dynamic_cast<const PointerWidget*>(&c)) kind |= IsWidget;
    kinds.emplace(type, kind);
    return kind;
}

bool HasCanvas(const GameObject& o) {
    for (const auto& c : o.Components())
        if (KindOf(*c) & IsCanvas) return true;
    return false;
}

} // namespace

Canvas::Canvas() { SetSortingLayer(DefaultSortingLayer); }

Canvas& Canvas::Create(Scene& scene, std::string name, Vec2 size) {
    // One side of zero or less replaces both: {5, 0} gives the whole view, not a width of 5.
    if (size.x <= 0 || size.y <= 0) size = {Camera::ViewWidth, Camera::ViewHeight};
    auto& o = scene.CreateObject(std::move(name));
    o.AddComponent<LayoutRect>(size);
    return o.AddComponent<Canvas>();
}

LayoutRect* Canvas::Rect() const { return GetComponent<LayoutRect>(); }

PointerWidget* Canvas::WidgetRef::Get() const {
    // The token is tested before the pointer is followed, because the widget may already be freed.
    if (!widget || token.expired()) return nullptr;
    if (!widget->IsActiveAndEnabled()) return nullptr;
    return widget;
}

void Canvas::CollectObjects(const GameObject& o, std::vector<const GameObject*>& out) const {
    // An inactive or destroyed object leaves out its whole subtree.
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    if (&o != &Object() && o.GetComponent<Canvas>()) return;   // a nested canvas draws itself
    out.push_back(&o);
    for (auto* child : o.Children()) CollectObjects(*child, out);
}

std::vector<const Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<const GameObject*> objects;
    CollectObjects(Object(), objects);
    std::vector<const Graphic*> out;
    for (auto* o : objects)
        for (auto* g : o->GetComponents<Graphic>())
            if (g->IsActiveAndEnabled()) out.push_back(g);
    return out;
}

// One look at each of the element's enabled components: a raycast target
// graphic that is hit stops the pointer; with no such graphic, a widget that
// takes presses or drags stops it with the element's rectangle.
bool Canvas::StopsPointer(const GameObject& o, Vec2 world) const {
    bool hasTarget = false;
    bool widgetTakes = false;
    for (const auto& component : o.Components()) {
        Component* c = component.get();
        if (!c->IsActiveAndEnabled()) continue;
        const uint8_t kind = KindOf(*c);
        if (!(kind & (IsGraphic | IsWidget))) continue;
        if (auto* g = (kind & IsGraphic) ? dynamic_cast<const Graphic*>(c) : nullptr; g && g->RaycastTarget()) {
            hasTarget = true;
            if (g->HitTest(world)) return true;
        }
        // The loop goes on after a widget is found, since a raycast graphic may come later in the
        // component list and then decides alone.
        if (hasTarget || widgetTakes || !(kind & IsWidget)) continue;
        if (auto* w = dynamic_cast<const PointerWidget*>(c)) widgetTakes = w->TakesPress() || w->TakesDrag();
    }
    if (hasTarget || !widgetTakes) return false;
    // An element that draws nothing stops the pointer with its widget's rectangle.
    auto* rect = o.GetComponent<LayoutRect>();
    return rect && rect->Contains(world);
}

// The elements in reverse drawing order (the children, last first, before the
// element itself): the first that stops the pointer is the one on top.
GameObject* Canvas::PickIn(const GameObject& o, Vec2 world) const {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return nullptr;
    if (&o != &Object() && HasCanvas(o)) return nullptr;   // a nested canvas draws itself
    const auto& children = o.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (GameObject* hit = PickIn(**it, world)) return hit;
    return StopsPointer(o, world) ? const_cast<GameObject*>(&o) : nullptr;
}

GameObject* Canvas::Pick(Vec2 world) const { return PickIn(Object(), world); }

// The canvas is hit only where an element stops the pointer, not across its whole rectangle.
bool Canvas::HitTest(Vec2 world) const { return Pick(world) != nullptr; }

float Canvas::PointerDepth() const { return Object().Position().z; }

void Canvas::PointerDown(int pointerId, Vec2 world) {
    // A second down with the same id first ends the earlier press as a release, so its widget is
    // not left held.
    if (_pointers.count(pointerId)) PointerUp(pointerId, world);
    GameObject* hit = Pick(world);
    if (!hit) return;
    Press p;
    p.pressWorld = p.lastWorld = world;
    // Press and drag are looked for separately, nearest first, up to the canvas's own object. A
    // button inside a draggable list can thus take the press while the list takes the drag.
    for (GameObject* o = hit; o; o = o->Parent()) {
        for (auto* w : o->GetComponents<PointerWidget>()) {
            if (!w->IsActiveAndEnabled()) continue;
            if (!p.press.widget && w->TakesPress()) p.press = {w, w->LifeToken()};
            if (!p.drag.widget && w->TakesDrag()) p.drag = {w, w->LifeToken()};
        }
        if (o == &Object()) break;
    }
    // Stored before the callback, so that a widget which disables the canvas from PressDown has
    // its press cancelled by CancelAll().
    _pointers[pointerId] = p;
    if (auto* w = p.press.Get()) w->PressDown({pointerId, world, {}, world});
}

void Canvas::PointerMove(int pointerId, Vec2 world) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;
    Press& p = it->second;
    UiPointerEvent e{pointerId, world, world - p.lastWorld, p.pressWorld};
    // Updated even below the threshold, so each delta covers one move only. With a threshold of
    // 0.1, moves from x = 0 to 0.06 and then 0.12 start the drag on the second with a delta of
    // 0.06; pressWorld still gives the full way.
    p.lastWorld = world;
    if (!p.dragging) {
        auto* drag = p.drag.Get();
        if (!drag || (world - p.pressWorld).Length() <= _dragThreshold) return;
        if (auto* press = p.press.Get()) press->PressCancel();
        p.press = {};
        p.dragging = true;
        drag->BeginDrag(e);
        // BeginDrag may have hidden or freed the widget.
        if (auto* again = p.drag.Get()) again->Drag(e);
        return;
    }
    if (auto* drag = p.drag.Get()) drag->Drag(e);
}

void Canvas::PointerUp(int pointerId, Vec2 world) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;
    // Copied and erased before any callback, so that a widget which disables the canvas is not
    // told of this press a second time.
    Press p = it->second;
    _pointers.erase(it);
    UiPointerEvent e{pointerId, world, world - p.lastWorld, p.pressWorld};
    if (p.dragging) {
        if (auto* drag = p.drag.Get()) drag->EndDrag(e);
        return;
    }
    if (auto* press = p.press.Get()) {
        GameObject* over = Pick(world);
        // A release over a child, such as a button's label, counts as inside the widget.
        bool inside = over && (over == &press->Object() || over->IsDescendantOf(press->Object()));
        press->PressUp(e, inside);
    }
}

void Canvas::CancelAll() {
    // The callbacks run on a moved-out map and so find no active pointers. A drag ends at its last
    // known point; a press is cancelled, which is not a click.
    auto pointers = std::move(_pointers);
    _pointers.clear();
    for (auto& [id, p] : pointers) {
        if (p.dragging) {
            if (auto* drag = p.drag.Get()) drag->EndDrag({id, p.lastWorld, {}, p.pressWorld});
        } else if (auto* press = p.press.Get()) {
            press->PressCancel();
        }
    }
}

void Canvas::MoveToCamera() {
    if (!_followCamera) return;
    if (auto* cam = Camera::Main()) {
        Vec3 c = cam->Object().Position();
        Vec3 p = Object().Position();
        // Only x and y follow the camera; z is kept because it is the canvas's depth for drawing
        // and for pointers.
        Object().SetPosition({c.x, c.y, p.z});
    }
}

void Canvas::OnStart() { MoveToCamera(); }
void Canvas::OnLateUpdate() { MoveToCamera(); }
void Canvas::OnDisable() { CancelAll(); }

// The return type is qualified because Rect alone names the member function here. Without a
// LayoutRect the bounds are one camera view centred on the object.
Engine::Rect Canvas::WorldBounds() const {
    if (auto* r = Rect()) return r->WorldRect();
    Vec3 p = Object().Position();
    return {p.x - Camera::ViewWidth / 2, p.y - Camera::ViewHeight / 2, Camera::ViewWidth, Camera::ViewHeight};
}

void Canvas::Collect(RenderList& list) const {
    // The whole tree shares one layer, order and depth, so only the order in which quads are added
    // tells its graphics apart.
    CanvasDrawContext context{SortingLayer(), SortingOrder(), Object().Position().z};
    for (auto* g : GraphicsInDrawOrder()) g->CollectQuads(list, context);
}

} // namespace Engine
