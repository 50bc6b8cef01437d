/*
 * Plays a privately owned skeleton and draws it as a canvas graphic. OnUpdate advances its clock;
 * drawing and DrawnBounds both go through Placement, which turns the element's current transform
 * and colour into a placement, so the two agree on where the skeleton is.
 */
#include "Engine/Ui/SkeletonGraphic.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"

namespace Engine {

// Each constructor creates the skeleton, which is why the other methods use it without a null
// check.
SkeletonGraphic::SkeletonGraphic() : _skeleton(std::make_unique<SkeletonAnimation>()) {}

SkeletonGraphic::SkeletonGraphic(std::shared_ptr<SkeletonData> data, float skeletonScale)
    : _skeleton(std::make_unique<SkeletonAnimation>(std::move(data))), _skeletonScale(skeletonScale) {}

SkeletonGraphic::SkeletonGraphic(const SkeletonGraphic& other)
    : Cloneable(other), _skeleton(std::make_unique<SkeletonAnimation>(*other._skeleton)),
      _skeletonScale(other._skeletonScale) {}

SkeletonGraphic::~SkeletonGraphic() = default;

void SkeletonGraphic::OnUpdate() { _skeleton->Advance(Time::DeltaTime()); }

SkeletonAnimation::Placement SkeletonGraphic::Placement(const CanvasDrawContext& context) const {
    SkeletonAnimation::Placement p;
    Vec3 position = Object().Position();
    Vec3 scale = Object().LossyScale();
    p.position = position.XY();
    p.rotation = Object().Rotation();
    p.scale = {scale.x * _skeletonScale, scale.y * _skeletonScale};
    p.depth = context.depth;
    p.layer = context.layer;
    p.order = context.order;
    p.tint = DrawColor();
    return p;
}

Engine::Rect SkeletonGraphic::DrawnBounds() const { return _skeleton->BoundsPlaced(Placement()); }

void SkeletonGraphic::CollectQuads(RenderList& list, const CanvasDrawContext& context) const {
    // Without a rectangle or at zero alpha nothing is drawn, yet OnUpdate still advances the
    // animation.
    if (!Rect() || DrawColor().a <= 0) return;
    _skeleton->CollectPlaced(list, Placement(context));
}

} // namespace Engine
