#pragma once
// A skeleton read from our JSON skeleton file: bones (a tree with setup
// transforms), slots (draw order, each on a bone, showing one attachment),
// named skins (which picture each slot shows) and named animations
// (keyframes of bone translation, rotation, scale and slot colour/attachment).
//
// The file, with every field that exists (fields marked "opt" may be left out;
// any other field is an error, so that a misspelt name does not pass unseen):
//
// {
//   "name": "character",                       opt, for messages
//   "skin": "Blue",                            opt, skin shown until another is chosen
//                                                (default: the first skin of the file)
//   "bones": [                                 at least one; a parent comes before its children
//     { "name": "root" },                      no "parent": a root bone
//     { "name": "body", "parent": "root",
//       "x": 0, "y": 0.1,                      opt, position in the parent's space (world units)
//       "rotation": 0,                         opt, degrees counter-clockwise
//       "scaleX": 1, "scaleY": 1 }             opt
//   ],
//   "slots": [                                 draw order, back to front
//     { "name": "body", "bone": "body",
//       "attachment": "body",                  opt, shown in the setup pose (none: nothing)
//       "color": "#ffffff" }                   opt, "#rrggbb" or "#rrggbbaa"
//   ],
//   "skins": {                                 name -> skin, in the order they are listed
//     "Common": {
//       "attachments": {                       slot name -> attachment name -> attachment
//         "eyes": {
//           "open": { "picture": "Common/eyes.svg",   opt, a picture name for the resolver;
//                                                        none: a plain coloured quad
//                     "x": 0, "y": 0.5,       opt, the picture's centre in the bone's space
//                     "rotation": 0,          opt, degrees
//                     "width": 0.5, "height": 0.25,   world units (opt with a picture: its own size)
//                     "color": "#ffffff" }    opt
//         }
//       }
//     },
//     "Blue": { "base": "Common",              opt, a skin whose attachments this one falls back on
//               "attachments": { ... } }
//   },
//   "animations": {
//     "game_idle": {
//       "duration": 1.6,                       opt, seconds (default: the time of the last key)
//       "bones": {
//         "body": {                            any of the three timelines, keys in time order
//           "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "smooth" } ],  added to the setup position
//           "rotate":    [ { "time": 0, "angle": 0 } ],                         added to the setup rotation
//           "scale":     [ { "time": 0, "x": 1, "y": 1 } ]                      multiplies the setup scale
//         }
//       },
//       "slots": {
//         "eyes": {
//           "attachment": [ { "time": 0, "name": "open" }, { "time": 1.2, "name": null } ],
//           "color":      [ { "time": 0, "color": "#ffffffff" } ]
//         }
//       }
//     }
//   }
// }
//
// A key's "curve" shapes the way to the next key: "linear" (default), "stepped"
// (holds until the next key), "smooth" (eases in and out), "ease-in", "ease-out".
// Before its first key a timeline shows its first key's value (an attachment
// timeline leaves the slot alone); after its last key, the last value.
//
// Every name must resolve: a bone's parent, a slot's bone, a skin's base, the
// attachments a slot or a key names (in some skin of that slot), the bones and
// slots an animation keys, and every picture (the resolver must return a
// sprite). Anything else fails with a SkeletonError naming the file, where in
// the file, and what is wrong.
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
    // The resolver gets the picture name as written in the file (by our convention a
    // path relative to the file's folder); returning nullptr or throwing means the
    // picture is missing, and the load fails.
    using SpriteResolver = std::function<std::shared_ptr<Sprite>(const std::string& picture)>;
    static std::shared_ptr<SkeletonData> Load(const std::filesystem::path& file, const SpriteResolver& resolveSprite);
    static std::shared_ptr<SkeletonData> Parse(const std::string& json, const std::string& sourceName,
                                               const SpriteResolver& resolveSprite);
    // Reads a skeleton file of the asset folder ("Characters/person.json"); its
    // pictures are asset names relative to the file's folder. Each picture is drawn
    // once for its attachment's size times `drawScale` (the scale the skeleton is
    // mostly shown at, so that it is sharp there) at the asset pixel density.
    static std::shared_ptr<SkeletonData> LoadAsset(const std::string& name, float drawScale = 1);

    // The file name (or the source name given to Parse), for messages.
    const std::string& SourceName() const;
    std::vector<std::string> SkinNames() const;
    std::vector<std::string> AnimationNames() const;
    std::vector<std::string> BoneNames() const;
    std::vector<std::string> SlotNames() const;
    // Every distinct picture name the skins use, in the order first met.
    std::vector<std::string> PictureNames() const;
    // The skin shown until another is chosen ("" when the file has no skins).
    std::string DefaultSkin() const;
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
