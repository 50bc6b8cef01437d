#pragma once
// The contents of a skeleton file once read and checked: every name is turned
// into an index, every picture into a sprite. Shared read-only by every
// SkeletonAnimation that plays the skeleton.
#include "Engine/Animation/SkeletonData.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class KeyCurve { Linear, Stepped, Smooth, EaseIn, EaseOut };

// The share of the way from one key to the next after the curve, for a share of time `t` in [0, 1].
float ApplyCurve(KeyCurve curve, float t);

// A name as error messages show it.
inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

struct SkeletonData::Impl {
    struct Bone {
        std::string name;
        int parent = -1;
        Vec2 position;
        float rotation = 0;
        Vec2 scale{1, 1};
    };
    struct Slot {
        std::string name;
        int bone = 0;
        std::string attachment;   // "" shows nothing
        Color color = Color::White();
    };
    struct Attachment {
        std::string picture;            // "" for a plain coloured quad
        std::shared_ptr<Sprite> sprite;  // nullptr for a plain coloured quad
        Vec2 offset;
        float rotation = 0;
        Vec2 size;
        Color color = Color::White();
    };
    struct Skin {
        std::string name;
        int base = -1;
        // Per slot index: attachment name -> attachment.
        std::vector<std::map<std::string, Attachment>> slots;
    };
    template <class V> struct Key {
        float time = 0;
        V value{};
        KeyCurve curve = KeyCurve::Linear;
    };
    struct BoneTimelines {
        int bone = 0;
        std::vector<Key<Vec2>> translate;
        std::vector<Key<float>> rotate;
        std::vector<Key<Vec2>> scale;
    };
    struct SlotTimelines {
        int slot = 0;
        std::vector<Key<std::string>> attachment;   // "" hides the slot
        std::vector<Key<Color>> color;
    };
    struct Animation {
        std::string name;
        float duration = 0;
        std::vector<BoneTimelines> bones;
        std::vector<SlotTimelines> slots;
    };

    std::string source;
    std::string name;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<Skin> skins;
    std::vector<Animation> animations;
    int defaultSkin = -1;

    int FindBone(const std::string& n) const;
    int FindSlot(const std::string& n) const;
    int FindSkin(const std::string& n) const;
    int FindAnimation(const std::string& n) const;
    // The attachment a skin shows for the slot under that name, following the
    // skin's bases; nullptr when none has it.
    const Attachment* FindAttachment(int skin, int slot, const std::string& attachment) const;
};

} // namespace Engine
