#pragma once
// Something a pointer can land on. The input module sends each press to the
// topmost active component that is a PointerTarget and whose HitTest accepts
// the point: highest layer, then highest order, then nearest (smallest z),
// then the one created last. Drags and the release go to the pressed target.
// Only a target whose WantsPointer() is true receives the events; one that
// answers false still stops the pointer, so nothing beneath it is pressed.
// A hidden object, a disabled component or a drawable set invisible is no target.
#include "Engine/Core/Math.h"

namespace Engine {

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    // `world` is the pointer's position in world units.
    virtual bool HitTest(Vec2 world) const = 0;
    virtual int PointerLayer() const { return 0; }
    virtual int PointerOrder() const { return 0; }
    virtual float PointerDepth() const { return 0; }
};

} // namespace Engine
