#pragma once
// A skeleton drawn inside a canvas: the same skeleton files a scene's
// SkeletonAnimation plays, posed and played by one of its own, drawn in the
// canvas's units. The skeleton's origin sits at the element's pivot; its size
// is the file's own times SkeletonScale times the element's scale, so a page
// that shrinks shrinks its character too. The graphic's colour tints every
// part (white: as drawn; black: a silhouette). It plays in the scaled frame
// time, from its element's first frame on; a pointer lands on its rectangle.
#include "Engine/Animation/SkeletonAnimation.h"
#include "Engine/Ui/Graphic.h"

#include <memory>

namespace Engine {

class SkeletonGraphic : public Cloneable<SkeletonGraphic, Graphic> {
public:
    SkeletonGraphic();
    explicit SkeletonGraphic(std::shared_ptr<SkeletonData> data, float skeletonScale = 1);
    // A copy plays a copy of the skeleton, pose and tracks included.
    SkeletonGraphic(const SkeletonGraphic& other);
    ~SkeletonGraphic() override;

    // The skeleton played: data, skin, tracks, mixes, setup pose.
    SkeletonAnimation& Skeleton() { return *_skeleton; }
    const SkeletonAnimation& Skeleton() const { return *_skeleton; }
    float SkeletonScale() const { return _skeletonScale; }
    void SetSkeletonScale(float scale) { _skeletonScale = scale; }

    // Where the skeleton is drawn now, and the world rectangle of its parts.
    SkeletonAnimation::Placement Placement(const CanvasDrawContext& context = {}) const;
    Engine::Rect DrawnBounds() const;

    void CollectQuads(RenderList& list, const CanvasDrawContext& context) const override;

protected:
    void OnUpdate() override;

private:
    // Never on an object: it is this graphic's pose and clock.
    std::unique_ptr<SkeletonAnimation> _skeleton;
    float _skeletonScale = 1;
};

} // namespace Engine
