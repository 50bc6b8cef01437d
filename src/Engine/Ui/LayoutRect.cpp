/*
 * Computes rectangles on demand from size, pivot, anchor and the object's transform; no anchored
 * position is stored. Because that offset is derived from the parent's current size and pivot,
 * each setter that changes a rectangle reads the offsets first, makes its change and then writes
 * them back. World rectangles come from transforming the local one.
 */
#include "Engine/Ui/LayoutRect.h"

#include "Engine/Core/GameObject.h"

#include <algorithm>
#include <utility>

namespace Engine {

LayoutRect* LayoutRect::ParentRect() const {
    auto* parent = Object().Parent();
    return parent ? parent->GetComponent<LayoutRect>() : nullptr;
}

std::vector<LayoutRect*> LayoutRect::ChildRects() const {
    std::vector<LayoutRect*> out;
    for (auto* child : Object().Children())
        if (auto* r = child->GetComponent<LayoutRect>()) out.push_back(r);
    return out;
}

LayoutRect& LayoutRect::AddElement(GameObject& parent, std::string name, Vec2 size, Vec2 anchor, Vec2 pivot,
                                   Vec2 position) {
    auto& rect = parent.CreateChild(std::move(name)).AddComponent<LayoutRect>(size, anchor, pivot);
    rect.SetAnchoredPosition(position);
    return rect;
}

Vec2 LayoutRect::Size() const {
    // Nested filling rectangles pass the question upwards; without a parent rectangle the own size
    // is used.
    if (_fillParent)
        if (auto* p = ParentRect()) return p->Size();
    return _size;
}

Vec2 LayoutRect::AnchorPointInParent() const {
    auto* p = ParentRect();
    if (!p) return {};
    Vec2 ps = p->Size(), pp = p->Pivot();
    Vec2 a = _fillParent ? _pivot : _anchor;
    // Measured from the parent's pivot, its local origin: in a 4 x 2 parent with a centred pivot,
    // the anchor (1, 1) gives (2, 1).
    return {(a.x - pp.x) * ps.x, (a.y - pp.y) * ps.y};
}

Vec2 LayoutRect::AnchoredPosition() const { return Object().LocalPosition().XY() - AnchorPointInParent(); }

void LayoutRect::SetAnchoredPosition(Vec2 position) {
    Vec3 local = Object().LocalPosition();
    Vec2 p = AnchorPointInParent() + position;
    Object().SetLocalPosition({p.x, p.y, local.z});
}

void LayoutRect::AttachTo(LayoutRect& parent) {
    // Read before the parent changes, as it would afterwards be measured against the new one.
    Vec2 pos = AnchoredPosition();
    Object().SetParent(&parent.Object(), false);
    SetAnchoredPosition(pos);
}

Vec3 LayoutRect::LocalScale() const { return Object().LocalScale(); }
void LayoutRect::SetLocalScale(Vec3 scale) { Object().SetLocalScale(scale); }

template <class F> void LayoutRect::KeepingDescendants(F&& change) {
    // Every rectangle below this one, parents before children, with its anchored position.
    std::vector<std::pair<LayoutRect*, Vec2>> kept;
    std::vector<GameObject*> stack;
    for (auto it = Object().Children().rbegin(); it != Object().Children().rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Objects without a rectangle are not kept, but the walk still goes on to their children.
        if (auto* r = o->GetComponent<LayoutRect>()) kept.emplace_back(r, r->AnchoredPosition());
        for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(*it);
    }
    // All offsets must have been read by now, since the change moves the anchor points they are
    // measured from.
    change();
    for (auto& [r, pos] : kept) r->SetAnchoredPosition(pos);
}

void LayoutRect::SetSize(Vec2 size) {
    KeepingDescendants([&] { _size = size; });
}

void LayoutRect::SetAnchor(Vec2 anchor) {
    // The offset is kept, not the place: the element moves along with its anchor point.
    Vec2 pos = AnchoredPosition();
    _anchor = anchor;
    SetAnchoredPosition(pos);
}

void LayoutRect::SetPivot(Vec2 pivot) {
    // The pivot point stays where it is; the rectangle moves around it.
    Vec2 pos = AnchoredPosition();
    KeepingDescendants([&] { _pivot = pivot; });
    SetAnchoredPosition(pos);
}

void LayoutRect::SetFillParent(bool fill) {
    if (_fillParent == fill) return;
    if (fill) {
        KeepingDescendants([&] { _fillParent = true; });
        SetAnchoredPosition({});
    } else {
        // Read while still filling, when it is the parent's size; later Size() would answer the
        // old own size.
        Vec2 size = Size();
        Vec2 pos = AnchoredPosition();
        _fillParent = false;
        // Filling used the pivot as anchor, so taking it over leaves the element where it was.
        _anchor = _pivot;
        _size = size;
        SetAnchoredPosition(pos);
    }
}

Rect LayoutRect::LocalRect() const {
    Vec2 s = Size();
    return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

Rect LayoutRect::WorldRect() const {
    Rect l = LocalRect();
    Vec3 a = Object().TransformPoint({l.x, l.y, 0});
    Vec3 b = Object().TransformPoint({l.Right(), l.Top(), 0});
    // A negative scale swaps the corners; sorting them keeps width and height from going negative.
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 LayoutRect::WorldToNormalized(Vec2 world) const {
    Rect r = WorldRect();
    // An empty side gives 0 instead of a division by zero. Points outside give values below 0 or
    // above 1.
    return {r.width > 0 ? (world.x - r.x) / r.width : 0, r.height > 0 ? (world.y - r.y) / r.height : 0};
}

} // namespace Engine
