/*
 * Turns the pointer reports of a frame into down, drag and up calls on components. ProcessInput
 * converts each report to world space and passes it to Route, which keeps one press per pointer
 * id: Down picks the target through TargetAt, and later reports go to that stored target. Handlers
 * can change the scene, the camera or the components, so a stored target is checked again before
 * each use and bookkeeping is finished before a handler is called.
 */
#include "Engine/Input/InputRouter.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Input/PointerTarget.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Drawable.h"

namespace Engine {
namespace {

// Active, enabled, and (for a drawable) visible.
bool Reachable(const Component& c) {
    if (!c.IsActiveAndEnabled()) return false;
    if (auto* d = dynamic_cast<const Drawable*>(&c); d && !d->Visible()) return false;
    return true;
}

} // namespace

// Keeps the best hit so far and skips a candidate that loses at the first key where the two
// differ. Layer 1 with order 0 beats layer 0 with order 9, since order counts only within one
// layer; smaller depth wins last.
Component* InputRouter::TargetAt(Scene& scene, Vec2 world) {
    Component* best = nullptr;
    const PointerTarget* bestTarget = nullptr;
    // Components come in creation order, so on a tie the later one wins.
    for (Component* c : scene.FindComponentsWith<PointerTarget>()) {
        auto* t = dynamic_cast<const PointerTarget*>(c);
        if (!t || !Reachable(*c)) continue;
        // Starts false, so a hit test that ends without a result counts as a miss.
        bool hit = false;
        Scene::Guard(*c, "hit test", [&] { hit = t->HitTest(world); });
        if (!hit) continue;
        if (bestTarget) {
            int layer = t->PointerLayer(), bestLayer = bestTarget->PointerLayer();
            if (layer != bestLayer) {
                if (layer < bestLayer) continue;
            } else if (int order = t->PointerOrder(), bestOrder = bestTarget->PointerOrder(); order != bestOrder) {
                if (order < bestOrder) continue;
            } else if (float depth = t->PointerDepth(), bestDepth = bestTarget->PointerDepth(); depth != bestDepth) {
                if (depth > bestDepth) continue;
            }
        }
        best = c;
        bestTarget = t;
    }
    return best;
}

// Gives nullptr both for an unknown id and for a press that has no target.
Component* InputRouter::PressTarget(int id) const {
    auto it = _presses.find(id);
    return it == _presses.end() ? nullptr : it->second.target;
}

// The stored pointer may dangle, so it is only compared with the scene's components and never
// dereferenced itself. Object and type are compared as well, because a new component can occupy
// the address of a destroyed one.
bool InputRouter::StillThere(Scene& scene, const Press& p) {
    if (!p.target) return false;
    for (Component* c : scene.FindComponentsWith<PointerTarget>())
        if (c == p.target) return &c->Object() == p.object && typeid(*c) == *p.type && Reachable(*c);
    return false;
}

void InputRouter::ProcessInput() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return;
    Camera* camera = Camera::Main();
    const std::vector<PointerInput> inputs = Input::Pointers();   // handlers may report more
    for (const PointerInput& input : inputs) {
        // Without a camera nothing in the world can be under the pointer.
        if (!camera) {
            // Presses are dropped without an up call; later moves and releases of those pointers
            // are ignored until a new Down.
            _presses.clear();
            return;
        }
        Route(runtime->GetScene(), input, camera->ScreenToWorld(input.screen));
        camera = Camera::Main();   // a handler may have switched cameras
    }
}

void InputRouter::Route(Scene& scene, const PointerInput& input, Vec2 world) {
    PointerEvent e;
    e.pointerId = input.id;
    e.screen = input.screen;
    e.world = world;

    if (input.phase == PointerPhase::Down) {
        // A press that never saw its release ends here first.
        if (_presses.count(input.id)) {
            // The release is made at the last seen position, so its deltas are zero. Its Up phase
            // erases the old press, so this call cannot recurse further.
            PointerInput up{PointerPhase::Up, _presses[input.id].screen, input.id};
            Route(scene, up, _presses[input.id].world);
        }
        Press p;
        p.screen = input.screen;
        p.world = world;
        // A topmost target that wants no pointer leaves the press without a target; the search
        // does not go on to what lies beneath.
        if (Component* target = TargetAt(scene, world); target && ComponentCalls::WantsPointer(*target)) {
            p.target = target;
            p.object = &target->Object();
            p.type = &typeid(*target);
        }
        // Stored before the handler runs, so PressTarget already answers inside PointerDown.
        _presses[input.id] = p;
        if (p.target) {
            e.pressTarget = p.target;
            ComponentCalls::PointerDown(*p.target, e);
        }
        return;
    }

    auto it = _presses.find(input.id);
    if (it == _presses.end()) return;   // a move or release without a press
    Press& p = it->second;
    // Deltas count from the previous report, so they are taken before the position is overwritten:
    // from (10, 10) to (13, 14) gives (3, 4).
    e.screenDelta = input.screen - p.screen;
    e.worldDelta = world - p.world;
    p.screen = input.screen;
    p.world = world;
    // The loss is permanent for this press, even if the component is shown again before the
    // release.
    if (p.target && !StillThere(scene, p)) p.target = nullptr;
    // Copied out because erasing the press below invalidates p.
    Component* target = p.target;
    e.pressTarget = target;
    if (input.phase == PointerPhase::Up) _presses.erase(it);
    if (!target) return;
    if (input.phase == PointerPhase::Move) ComponentCalls::PointerDrag(*target, e);
    else ComponentCalls::PointerUp(*target, e);
}

} // namespace Engine
