#pragma once
// One pose of a skeleton: every bone's local transform and every slot's
// attachment and colour, with the sampling of an animation into it, the blend
// of two poses for a cross-fade, and the bones' transforms in skeleton space.
#include "Engine/Animation/SkeletonDataImpl.h"

#include <string>
#include <vector>

namespace Engine {

class SkeletonPose {
public:
    struct BoneLocal {
        Vec2 position;
        float rotation = 0;   // degrees
        Vec2 scale{1, 1};
    };
    struct SlotState {
        std::string attachment;   // "" shows nothing
        Color color = Color::White();
    };
    // A 2D affine map: (x, y) -> (a x + b y + tx, c x + d y + ty).
    struct Transform {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        // Translate, then rotate (degrees), then scale, applied to a point the other way round.
        static Transform Of(Vec2 position, float rotation, Vec2 scale);
        Transform operator*(const Transform& inner) const;
        Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    };

    static SkeletonPose Setup(const SkeletonData::Impl& data);
    // Sets what the animation keys at `time` seconds into it (relative bone
    // values count from `setup`); what it does not key stays as it is.
    void ApplyAnimation(const SkeletonData::Impl::Animation& animation, float time, const SkeletonPose& setup);
    // The pose `alpha` of the way from `from` to `to`: rotations turn the short
    // way round, attachments switch half way.
    static SkeletonPose Mix(const SkeletonPose& from, const SkeletonPose& to, float alpha);
    // Each bone's transform from its own space to the skeleton's.
    std::vector<Transform> WorldTransforms(const SkeletonData::Impl& data) const;

    std::vector<BoneLocal> bones;
    std::vector<SlotState> slots;
};

} // namespace Engine
