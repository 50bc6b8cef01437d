#pragma once
// A skeleton read from our JSON skeleton file: bones (a tree with setup
// transforms), slots (draw order, each on a bone, showing one attachment),
// named skins (which picture each slot shows) and named animations
// (keyframes of bone translation, rotation, scale and slot colour/attachment).
#include "Engine/Core/Math.h"
#include "Engine/Render/Sprite.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

// A skeleton file that cannot be read; the message names the file and what is wrong.
class SkeletonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SkeletonData {
public:
    // Reads the file; attachments name pictures that `resolveSprite` turns into sprites.
    using SpriteResolver = std::function<std::shared_ptr<Sprite>(const std::string& picture)>;
    static std::shared_ptr<SkeletonData> Load(const std::filesystem::path& file, const SpriteResolver& resolveSprite);
    static std::shared_ptr<SkeletonData> Parse(const std::string& json, const std::string& sourceName,
                                               const SpriteResolver& resolveSprite);

    std::vector<std::string> SkinNames() const;
    std::vector<std::string> AnimationNames() const;
    bool HasSkin(const std::string& name) const;
    bool HasAnimation(const std::string& name) const;
    // Length of an animation in seconds; throws SkeletonError for an unknown name.
    float AnimationDuration(const std::string& name) const;

    struct Impl;
    const Impl& Data() const { return *_impl; }
    SkeletonData();
    ~SkeletonData();

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
