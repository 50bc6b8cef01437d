#pragma once
// The layout rectangle of a user-interface element, in world units. The
// element's pivot sits at its object's origin; its anchor is a point of the
// parent's rectangle (fractions, (0, 0) the lower-left corner); the anchored
// position is the offset of the pivot from that point. Changing a rectangle's
// size, pivot or anchor keeps the anchored positions of everything below it,
// so children anchored to an edge follow that edge.
//
// The object's transform stays the truth for the position: moving the object
// (or re-parenting it while keeping its world position) changes the anchored
// position accordingly.
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <string>
#include <vector>

namespace Engine {

class LayoutRect : public Cloneable<LayoutRect> {
public:
    LayoutRect() = default;
    explicit LayoutRect(Vec2 size, Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f})
        : _size(size), _anchor(anchor), _pivot(pivot) {}

    // A new child element of `parent`: its rectangle of `size`, placed by
    // `pivot` at `position` from the `anchor` point of the parent.
    static LayoutRect& AddElement(GameObject& parent, std::string name, Vec2 size, Vec2 anchor, Vec2 pivot,
                                  Vec2 position);

    // Size in the element's own units (before its scale). A rectangle that
    // fills its parent answers the parent's size.
    Vec2 Size() const;
    void SetSize(Vec2 size);
    Vec2 Anchor() const { return _anchor; }
    void SetAnchor(Vec2 anchor);
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot);
    // Covers the parent's rectangle exactly (its anchor is then its own pivot).
    bool FillsParent() const { return _fillParent; }
    void SetFillParent(bool fill);

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    Vec3 LocalScale() const;
    void SetLocalScale(Vec3 scale);

    // Moves the element under `parent`, at the same anchored position against
    // the new parent's rectangle (its place by the layout, wherever it was).
    void AttachTo(LayoutRect& parent);

    // The rectangle of the parent object, if it has one.
    LayoutRect* ParentRect() const;
    // The rectangles of the direct children, in child order.
    std::vector<LayoutRect*> ChildRects() const;

    // In the object's local space: the pivot at the origin.
    Rect LocalRect() const;
    // In world units (rotation is not taken into account).
    Rect WorldRect() const;
    bool Contains(Vec2 world) const { return WorldRect().Contains(world); }
    // A world point as fractions of the world rectangle ((0, 0) lower-left, (1, 1) upper-right).
    Vec2 WorldToNormalized(Vec2 world) const;

private:
    Vec2 AnchorPointInParent() const;
    // Runs `change` while keeping the anchored position of every rectangle below this one.
    template <class F> void KeepingDescendants(F&& change);

    Vec2 _size{1, 1};
    Vec2 _anchor{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    bool _fillParent = false;
};

} // namespace Engine
