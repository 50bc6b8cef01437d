/*
 * Samples keyframed timelines into a pose, blends two poses and turns the bones' local values into
 * skeleton space. Setup gives the starting pose, ApplyAnimation overwrites only what is keyed, Mix
 * cross-fades two results, and WorldTransforms chains each bone onto its parent. Bones and slots
 * are matched by index alone, so poses and animations used together must come from the same
 * skeleton.
 */
#include "Engine/Animation/SkeletonPose.h"

#include <cmath>

namespace Engine {
namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

Color LerpColor(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// The value of a timeline at `time`; `lerp` blends two neighbouring keys.
template <class V, class L>
V Sample(const std::vector<SkeletonData::Impl::Key<V>>& keys, float time, L lerp) {
    // Needs at least one key, which ApplyAnimation checks first. Past this line and the next,
    // `time` lies strictly between the first and last key, so the search below finds a key on
    // either side.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= time) ++i;
    const auto& k0 = keys[i];
    const auto& k1 = keys[i + 1];
    float span = k1.time - k0.time;
    // With keys of 10 at 0 s and 20 at 2 s, time 0.5 gives t = 0.25, which a linear curve turns
    // into 12.5.
    float t = span > 0 ? (time - k0.time) / span : 1.0f;
    return lerp(k0.value, k1.value, ApplyCurve(k0.curve, t));
}
} // namespace

SkeletonPose::Transform SkeletonPose::Transform::Of(Vec2 position, float rotation, Vec2 scale) {
    float r = rotation * DegToRad, cs = std::cos(r), sn = std::sin(r);
    // Rotation 90, scale (2, 1) and position (3, 0) take the point (1, 0) to (3, 2): scaled to (2,
    // 0), turned to (0, 2), then moved.
    return {cs * scale.x, -sn * scale.y, sn * scale.x, cs * scale.y, position.x, position.y};
}

SkeletonPose::Transform SkeletonPose::Transform::operator*(const Transform& m) const {
    return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
            a * m.tx + b * m.ty + tx, c * m.tx + d * m.ty + ty};
}

SkeletonPose SkeletonPose::Setup(const SkeletonData::Impl& data) {
    SkeletonPose pose;
    pose.bones.reserve(data.bones.size());
    for (auto& b : data.bones) pose.bones.push_back({b.position, b.rotation, b.scale});
    pose.slots.reserve(data.slots.size());
    for (auto& s : data.slots) pose.slots.push_back({s.attachment, s.color});
    return pose;
}

void SkeletonPose::ApplyAnimation(const SkeletonData::Impl::Animation& animation, float time, const SkeletonPose& setup) {
    for (auto& tl : animation.bones) {
        auto& bone = bones[static_cast<size_t>(tl.bone)];
        const auto& base = setup.bones[static_cast<size_t>(tl.bone)];
        // Counted from `setup`, not from the bone's present value, so applying the animation again
        // does not add up: a setup rotation of 30 with a key of 15 gives 45 each time.
        if (!tl.translate.empty()) bone.position = base.position + Sample(tl.translate, time, Vec2::Lerp);
        if (!tl.rotate.empty()) bone.rotation = base.rotation + Sample(tl.rotate, time, Lerp);
        if (!tl.scale.empty()) {
            Vec2 s = Sample(tl.scale, time, Vec2::Lerp);
            bone.scale = {base.scale.x * s.x, base.scale.y * s.y};
        }
    }
    for (auto& tl : animation.slots) {
        auto& slot = slots[static_cast<size_t>(tl.slot)];
        if (!tl.attachment.empty() && time >= tl.attachment.front().time) {
            size_t i = 0;
            while (i + 1 < tl.attachment.size() && tl.attachment[i + 1].time <= time) ++i;
            slot.attachment = tl.attachment[i].value;
        }
        if (!tl.color.empty()) slot.color = Sample(tl.color, time, LerpColor);
    }
}

SkeletonPose SkeletonPose::Mix(const SkeletonPose& from, const SkeletonPose& to, float alpha) {
    alpha = Clamp01(alpha);
    SkeletonPose out = to;
    for (size_t i = 0; i < out.bones.size(); ++i) {
        const auto& f = from.bones[i];
        const auto& t = to.bones[i];
        // Brings the difference into [-180, 180]: from 350 to 10 degrees it is -340, which becomes
        // 20, so half way is 360 and not 180.
        float turn = std::remainder(t.rotation - f.rotation, 360.0f);
        out.bones[i] = {Vec2::Lerp(f.position, t.position, alpha), f.rotation + turn * alpha,
                        Vec2::Lerp(f.scale, t.scale, alpha)};
    }
    for (size_t i = 0; i < out.slots.size(); ++i) {
        out.slots[i].color = Color::Lerp(from.slots[i].color, to.slots[i].color, alpha);
        out.slots[i].attachment = alpha < 0.5f ? from.slots[i].attachment : to.slots[i].attachment;
    }
    return out;
}

std::vector<SkeletonPose::Transform> SkeletonPose::WorldTransforms(const SkeletonData::Impl& data) const {
    std::vector<Transform> world(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform local = Transform::Of(bones[i].position, bones[i].rotation, bones[i].scale);
        int parent = data.bones[i].parent;
        // Parents come before their children, so the parent's transform is ready.
        world[i] = parent >= 0 ? world[static_cast<size_t>(parent)] * local : local;
    }
    return world;
}

} // namespace Engine
