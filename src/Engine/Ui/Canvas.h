#pragma once
// The root of a user-interface tree, in world units. The canvas's object
// carries the root LayoutRect (by default the camera's 9.6 x 12.8 view); with
// FollowCamera it stays centred on the main camera, so the interface travels
// with the view.
//
// Drawing: the canvas is the one drawable of its tree. It draws the shown
// graphics of its tree in hierarchy order (parents before children, siblings
// in order), on its own sorting layer (above the playfield by default).
// Pointer: it is one pointer target. A press goes to the topmost element
// under the pointer that stops pointers (a raycast graphic, or a widget's
// rectangle when the element draws nothing), then to the nearest widget on
// that element or its parents that takes presses. When the pointer moves
// further than DragThreshold from where it went down and a widget on the way
// up takes drags, the press is cancelled and the drag goes to that widget.
// A press is a click only when released over the pressed widget.
#include "Engine/Core/Input.h"
#include "Engine/Input/PointerTarget.h"
#include "Engine/Render/Drawable.h"
#include "Engine/Ui/PointerWidget.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Graphic;
class LayoutRect;
class Scene;

class Canvas : public Drawable, public PointerTarget {
public:
    // Above the playfield's sprites.
    static constexpr int DefaultSortingLayer = 100;
    // World units a pressed pointer must travel before a drag begins.
    static constexpr float DefaultDragThreshold = 0.1f;

    Canvas();

    // A new root object with a LayoutRect of `size` (the camera's view when
    // left out) and a canvas.
    static Canvas& Create(Scene& scene, std::string name, Vec2 size = {0, 0});

    bool FollowCamera() const { return _followCamera; }
    void SetFollowCamera(bool follow) { _followCamera = follow; }
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float units) { _dragThreshold = units; }
    LayoutRect* Rect() const;

    // The topmost element under the world point that stops pointers, or nullptr.
    GameObject* Pick(Vec2 world) const;
    // The shown, enabled graphics of the tree in drawing order.
    std::vector<const Graphic*> GraphicsInDrawOrder() const;

    // Pointer entry points; the input router reaches them through the pointer
    // callbacks, tools and tests may call them directly.
    void PointerDown(int pointerId, Vec2 world);
    void PointerMove(int pointerId, Vec2 world);
    void PointerUp(int pointerId, Vec2 world);
    // Presses in progress.
    size_t ActivePointers() const { return _pointers.size(); }

    // Drawable.
    Engine::Rect WorldBounds() const override;
    void Collect(RenderList& list) const override;

    // PointerTarget.
    bool HitTest(Vec2 world) const override;
    int PointerLayer() const override { return SortingLayer(); }
    int PointerOrder() const override { return SortingOrder(); }
    float PointerDepth() const override;

protected:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    bool WantsPointer() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override { PointerDown(e.pointerId, e.world); }
    void OnPointerDrag(const PointerEvent& e) override { PointerMove(e.pointerId, e.world); }
    void OnPointerUp(const PointerEvent& e) override { PointerUp(e.pointerId, e.world); }

private:
    struct WidgetRef {
        PointerWidget* widget = nullptr;
        std::weak_ptr<int> token;
        PointerWidget* Get() const;   // nullptr once freed, hidden or disabled
    };
    struct Press {
        WidgetRef press, drag;
        Vec2 pressWorld, lastWorld;
        bool dragging = false;
    };
    // Objects of the tree in drawing order (nested canvases left out).
    void CollectObjects(const GameObject& o, std::vector<const GameObject*>& out) const;
    bool StopsPointer(const GameObject& o, Vec2 world) const;
    GameObject* PickIn(const GameObject& o, Vec2 world) const;
    void MoveToCamera();
    void CancelAll();

    bool _followCamera = false;
    float _dragThreshold = DefaultDragThreshold;
    std::map<int, Press> _pointers;
};

} // namespace Engine
