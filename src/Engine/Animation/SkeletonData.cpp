/*
 * Builds a skeleton's data from JSON text, which Load reads from a file, LoadAsset reads through
 * Assets, and Parse receives directly. All three create a fresh SkeletonData, give the parser a
 * reference to its Impl to fill in place, and return it only when the whole text has passed, since
 * a fault leaves by SkeletonError. Bones, slots, skins and animations are read in that fixed order
 * whatever their order in the text, because later sections turn names into indexes of entries
 * already stored. Sprites are fetched during the parse, through a resolver that differs per entry
 * point. Afterwards the name lookups and FindAttachment work on those stored lists.
 */
#include "Engine/Animation/SkeletonData.h"

#include "Engine/Animation/SkeletonDataImpl.h"
#include "Engine/Assets/Assets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

namespace Engine {

// Turns the fraction of the way between two keys into an eased fraction. For t = 0.25, Smooth
// gives 0.0625 * 2.5 = 0.15625, EaseIn 0.0625 and EaseOut 1 - 0.5625 = 0.4375. The clamp comes
// first because the polynomials leave the 0 to 1 range outside it. Stepped gives 0 even at t = 1,
// so a blend by this result never reaches the later key's value.
float ApplyCurve(KeyCurve curve, float t) {
    t = Clamp01(t);
    switch (curve) {
    case KeyCurve::Linear: return t;
    case KeyCurve::Stepped: return 0;
    case KeyCurve::Smooth: return t * t * (3 - 2 * t);
    case KeyCurve::EaseIn: return t * t;
    case KeyCurve::EaseOut: return 1 - (1 - t) * (1 - t);
    }
    return t;
}

namespace {

using Json = nlohmann::ordered_json;
// Turns a picture name into a sprite; `size` is the world size the attachment
// is shown at, when the file gives one.
using SizedResolver = std::function<std::shared_ptr<Sprite>(const std::string& picture, const Vec2* size)>;


// Reads one skeleton file, failing with a message that names the file, the
// place in it and the fault.
class SkeletonParser {
public:
    // The parser keeps a reference to `out`, so the Impl must outlive it. `resolve` may be empty;
    // that matters only once an attachment names a picture.
    SkeletonParser(SkeletonData::Impl& out, SizedResolver resolve) : _out(out), _resolve(std::move(resolve)) {}

    void Run(const std::string& text) {
        Json root;
        try {
            root = Json::parse(text);
        } catch (const Json::parse_error& e) {
            // No place is given because the tree does not exist yet; nlohmann's own message
            // already tells where the text breaks.
            Fail("", std::string("not valid JSON: ") + WithoutPrefix(e.what()));
        }
        if (!root.is_object()) Fail("", "the top level must be an object");
        CheckFields(root, "", {"name", "skin", "bones", "slots", "skins", "animations"});
        _out.name = OptText(root, "name", "", "");
        // Bones are the one required section, hence Member; the sections after it may be left out.
        ReadBones(Member(root, "bones", ""));
        if (root.contains("slots")) ReadSlots(root["slots"]);
        if (root.contains("skins")) ReadSkins(root["skins"]);
        // This has to wait until the skins are in, because slots are read before any attachment is
        // known. It also runs when there is no 'skins' section, so a slot that names an attachment
        // then fails.
        CheckSlotAttachments();
        if (root.contains("skin")) {
            std::string skin = Text(root["skin"], "", "'skin'");
            _out.defaultSkin = _out.FindSkin(skin);
            if (_out.defaultSkin < 0) Fail("", "unknown skin " + Quote(skin) + " named as the default skin");
        } else {
            // Without a 'skin' field the first skin in the file is the default; ordered_json keeps
            // the file's order, where plain nlohmann::json would sort by name. With no skins at
            // all the index is -1.
            _out.defaultSkin = _out.skins.empty() ? -1 : 0;
        }
        if (root.contains("animations")) ReadAnimations(root["animations"]);
    }

private:
    // Builds "source: where: what", leaving out the middle part when `where` is empty. Being
    // noreturn, it lets callers use a checked value straight after the call and lets ParseCurve
    // end without a return.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw SkeletonError(_out.source + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    static std::string WithoutPrefix(const std::string& message) {
        // nlohmann's messages start with "[json.exception.parse_error.101] ".
        auto pos = message.find("] ");
        // The 2 skips the "] " itself. A message without that mark is passed on whole.
        return pos == std::string::npos ? message : message.substr(pos + 2);
    }

    // Refuses fields outside the allowed list. Without this a misspelt optional field, such as
    // "rotaton", would be ignored and its default used without a word.
    void CheckFields(const Json& obj, const std::string& where, std::initializer_list<const char*> allowed) const {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
            if (!known) Fail(where, "unknown field " + Quote(it.key()));
        }
    }

    // The check must come first, since operator[] on a const nlohmann object has undefined
    // behaviour for a missing key. The result refers into the parsed tree, so it is valid only
    // while Run holds the root.
    const Json& Member(const Json& obj, const char* key, const std::string& where) const {
        if (!obj.contains(key)) Fail(where, std::string("'") + key + "' is missing");
        return obj[key];
    }

    std::string Text(const Json& v, const std::string& where, const std::string& what) const {
        if (!v.is_string()) Fail(where, what + " must be a text");
        return v.get<std::string>();
    }

    // The default covers only an absent field; one that is present but null or of another type is
    // an error. Number treats its default the same way.
    std::string OptText(const Json& obj, const char* key, const std::string& where, const std::string& def) const {
        if (!obj.contains(key)) return def;
        return Text(obj[key], where, std::string("'") + key + "'");
    }

    std::string Name(const Json& obj, const std::string& where) const {
        std::string n = Text(Member(obj, "name", where), where, "'name'");
        if (n.empty()) Fail(where, "'name' must not be empty");
        return n;
    }

    float Number(const Json& obj, const char* key, const std::string& where, float def) const {
        if (!obj.contains(key)) return def;
        return RequiredNumber(obj, key, where);
    }

    float RequiredNumber(const Json& obj, const char* key, const std::string& where) const {
        const Json& v = Member(obj, key, where);
        if (!v.is_number()) Fail(where, std::string("'") + key + "' must be a number");
        double d = v.get<double>();
        // The range is tested on the double, before narrowing, so the float is always finite and
        // at most 1e9 in size. Values computed from a few of these stay far from float overflow.
        if (!std::isfinite(d) || std::fabs(d) > 1e9) Fail(where, std::string("'") + key + "' is out of range");
        return static_cast<float>(d);
    }

    const Json& ObjectValue(const Json& v, const std::string& where) const {
        if (!v.is_object()) Fail(where, "must be an object");
        return v;
    }

    const Json& ArrayValue(const Json& v, const std::string& where) const {
        if (!v.is_array()) Fail(where, "must be a list");
        return v;
    }

    Color ParseColor(const Json& v, const std::string& where) const {
        if (!v.is_string()) Fail(where, "a colour must be a text like \"#rrggbb\" or \"#rrggbbaa\"");
        std::string s = v.get<std::string>();
        // Length and digits are checked in full first, so the std::stoi calls below cannot throw.
        // The cast to unsigned char is needed because isxdigit is undefined for negative values,
        // which a char from non-ASCII text can have.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!ok) Fail(where, "colour " + Quote(s) + " is not \"#rrggbb\" or \"#rrggbbaa\"");
        // Reads two hex digits at `i` as 0 to 1. "#ff8000" gives 255/255 = 1, 128/255 = about
        // 0.502 and 0, with alpha 1 because the text has only 7 characters.
        auto channel = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
        return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
    }

    Color OptColor(const Json& obj, const char* key, const std::string& where) const {
        if (!obj.contains(key)) return Color::White();
        return ParseColor(obj[key], where);
    }

    // Names must match exactly, in lower case. An absent curve means linear, while an unknown one
    // is an error rather than a fallback.
    KeyCurve ParseCurve(const Json& key, const std::string& where) const {
        if (!key.contains("curve")) return KeyCurve::Linear;
        std::string c = Text(key["curve"], where, "'curve'");
        if (c == "linear") return KeyCurve::Linear;
        if (c == "stepped") return KeyCurve::Stepped;
        if (c == "smooth") return KeyCurve::Smooth;
        if (c == "ease-in") return KeyCurve::EaseIn;
        if (c == "ease-out") return KeyCurve::EaseOut;
        Fail(where, "unknown curve " + Quote(c) + " (linear, stepped, smooth, ease-in or ease-out)");
    }

    // Stores the bones in file order with each parent as an index. A parent is looked up among the
    // bones already stored, so its index is always lower than its child's. That rules out loops
    // and a bone being its own parent, and lets one forward pass meet every parent before its
    // children.
    void ReadBones(const Json& bones) {
        ArrayValue(bones, "'bones'");
        if (bones.empty()) Fail("", "a skeleton needs at least one bone");
        for (size_t i = 0; i < bones.size(); ++i) {
            std::string where = "bones[" + std::to_string(i) + "]";
            ObjectValue(bones[i], where);
            const Json& b = bones[i];
            SkeletonData::Impl::Bone bone;
            // Until the name is known, errors point to the bone by its list index; from here on
            // they use the name.
            bone.name = Name(b, where);
            where = "bone " + Quote(bone.name);
            CheckFields(b, where, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"});
            if (_out.FindBone(bone.name) >= 0) Fail(where, "a second bone of that name");
            if (b.contains("parent")) {
                std::string parent = Text(b["parent"], where, "'parent'");
                bone.parent = _out.FindBone(parent);
                if (bone.parent < 0)
                    Fail(where, "unknown parent bone " + Quote(parent) + " (a parent must come before its children)");
            }
            bone.position = {Number(b, "x", where, 0), Number(b, "y", where, 0)};
            bone.rotation = Number(b, "rotation", where, 0);
            bone.scale = {Number(b, "scaleX", where, 1), Number(b, "scaleY", where, 1)};
            // Added only after all checks, so the duplicate and parent lookups above do not find
            // the bone itself.
            _out.bones.push_back(bone);
        }
    }

    // Resolves each slot's bone at once but only records its attachment name, which cannot be
    // checked until the skins are read.
    void ReadSlots(const Json& slots) {
        ArrayValue(slots, "'slots'");
        for (size_t i = 0; i < slots.size(); ++i) {
            std::string where = "slots[" + std::to_string(i) + "]";
            ObjectValue(slots[i], where);
            const Json& s = slots[i];
            SkeletonData::Impl::Slot slot;
            slot.name = Name(s, where);
            where = "slot " + Quote(slot.name);
            CheckFields(s, where, {"name", "bone", "attachment", "color"});
            if (_out.FindSlot(slot.name) >= 0) Fail(where, "a second slot of that name");
            std::string bone = Text(Member(s, "bone", where), where, "'bone'");
            slot.bone = _out.FindBone(bone);
            if (slot.bone < 0) Fail(where, "unknown bone " + Quote(bone));
            // A missing attachment and an explicit null both leave the name empty, which stands
            // for a slot that starts with nothing in it.
            if (s.contains("attachment") && !s["attachment"].is_null())
                slot.attachment = Text(s["attachment"], where, "'attachment'");
            slot.color = OptColor(s, "color", where);
            _out.slots.push_back(slot);
        }
    }

    // Needs the complete slot list, because attachments are stored by slot index. The first pass
    // creates the skins and the second fills them in.
    void ReadSkins(const Json& skins) {
        ObjectValue(skins, "'skins'");
        // Names first, so that a skin may fall back on one listed after it.
        for (auto it = skins.begin(); it != skins.end(); ++it) {
            if (it.key().empty()) Fail("'skins'", "a skin needs a name");
            SkeletonData::Impl::Skin skin;
            skin.name = it.key();
            // One attachment table per slot, even for slots this skin never mentions, so any valid
            // slot index can be used on any skin without a further check.
            skin.slots.resize(_out.slots.size());
            _out.skins.push_back(std::move(skin));
        }
        // Keeps step with the iterator: both passes go through the same object in the same order,
        // so `index` finds the skin made for this key.
        size_t index = 0;
        for (auto it = skins.begin(); it != skins.end(); ++it, ++index) {
            std::string where = "skin " + Quote(it.key());
            const Json& s = ObjectValue(it.value(), where);
            CheckFields(s, where, {"base", "attachments"});
            auto& skin = _out.skins[index];
            if (s.contains("base")) {
                std::string base = Text(s["base"], where, "'base'");
                skin.base = _out.FindSkin(base);
                if (skin.base < 0) Fail(where, "unknown base skin " + Quote(base));
            }
            // A skin may give only a base, or nothing at all.
            if (!s.contains("attachments")) continue;
            const Json& bySlot = ObjectValue(s["attachments"], where + ", 'attachments'");
            for (auto slotIt = bySlot.begin(); slotIt != bySlot.end(); ++slotIt) {
                int slot = _out.FindSlot(slotIt.key());
                if (slot < 0) Fail(where, "unknown slot " + Quote(slotIt.key()));
                std::string slotWhere = where + ", slot " + Quote(slotIt.key());
                const Json& byName = ObjectValue(slotIt.value(), slotWhere);
                for (auto a = byName.begin(); a != byName.end(); ++a) {
                    if (a.key().empty()) Fail(slotWhere, "an attachment needs a name");
                    std::string aWhere = slotWhere + ", attachment " + Quote(a.key());
                    skin.slots[static_cast<size_t>(slot)][a.key()] = ReadAttachment(ObjectValue(a.value(), aWhere), aWhere);
                }
            }
        }
        // A chain of bases must end.
        for (size_t i = 0; i < _out.skins.size(); ++i) {
            // Follows the bases from each skin and remembers the indexes met. If skin 0 is based
            // on 1 and 1 on 0, the walk meets 0, 1 and 0 again, and the failed insert reports the
            // loop; a skin based on itself fails on its second step. This must come after the
            // second pass, when every base is resolved.
            std::set<int> seen;
            for (int k = static_cast<int>(i); k >= 0; k = _out.skins[static_cast<size_t>(k)].base)
                if (!seen.insert(k).second) Fail("skin " + Quote(_out.skins[i].name), "its bases form a loop");
        }
    }

    // Accepts three forms: a picture with a size, a picture alone, which takes its size from the
    // sprite, and a size alone, which leaves the sprite unset. Whichever it is, the stored width
    // and height are positive.
    SkeletonData::Impl::Attachment ReadAttachment(const Json& a, const std::string& where) {
        CheckFields(a, where, {"picture", "x", "y", "rotation", "width", "height", "color"});
        SkeletonData::Impl::Attachment att;
        att.picture = OptText(a, "picture", where, "");
        // Leaving the picture out is allowed, but writing an empty one is refused, because the
        // code below takes an empty name to mean no picture.
        if (a.contains("picture") && att.picture.empty()) Fail(where, "'picture' must not be empty");
        att.offset = {Number(a, "x", where, 0), Number(a, "y", where, 0)};
        att.rotation = Number(a, "rotation", where, 0);
        att.color = OptColor(a, "color", where);
        // Either field counts as giving a size, and both are then required, so a width alone fails
        // with a message that the height is missing.
        bool hasSize = a.contains("width") || a.contains("height");
        if (hasSize) {
            att.size = {RequiredNumber(a, "width", where), RequiredNumber(a, "height", where)};
            if (att.size.x <= 0 || att.size.y <= 0) Fail(where, "the width and the height must be positive");
        } else if (att.picture.empty()) {
            Fail(where, "an attachment without a picture needs a width and a height");
        }
        if (!att.picture.empty()) {
            att.sprite = Picture(att.picture, hasSize ? &att.size : nullptr, where);
            if (!hasSize) att.size = att.sprite->Size();
            // Repeats the test for a size that came from the sprite. Written as !(x > 0) it also
            // refuses NaN, which x <= 0 would let through.
            if (!(att.size.x > 0) || !(att.size.y > 0)) Fail(where, "the width and the height must be positive");
        }
        return att;
    }

    std::shared_ptr<Sprite> Picture(const std::string& picture, const Vec2* size, const std::string& where) {
        std::string key = picture;
        if (size) key += "@" + std::to_string(size->x) + "x" + std::to_string(size->y);
        auto cached = _pictures.find(key);
        if (cached != _pictures.end()) return cached->second;
        std::shared_ptr<Sprite> sprite;
        // Tested only when a picture is really wanted, so a skeleton made of plain sized
        // attachments can be parsed with no resolver.
        if (!_resolve) Fail(where, "picture " + Quote(picture) + " cannot be loaded: no picture source was given");
        try {
            sprite = _resolve(picture, size);
        } catch (const std::exception& e) {
            // Rewraps whatever the resolver threw, so callers get a SkeletonError that names the
            // attachment as well as the cause.
            Fail(where, "picture " + Quote(picture) + " cannot be loaded: " + e.what());
        }
        if (!sprite) Fail(where, "unknown picture " + Quote(picture));
        _pictures.emplace(key, sprite);
        return sprite;
    }

    // Looks in every skin, not just the default one, since the skin can be changed later. A name
    // that passes may therefore still be absent from a particular skin, in which case
    // FindAttachment returns null for it. `slot` must be a valid index.
    bool AttachmentExists(int slot, const std::string& name) const {
        return std::any_of(_out.skins.begin(), _out.skins.end(), [&](const SkeletonData::Impl::Skin& s) {
            return s.slots[static_cast<size_t>(slot)].count(name) > 0;
        });
    }

    void CheckSlotAttachments() const {
        for (size_t i = 0; i < _out.slots.size(); ++i) {
            const auto& slot = _out.slots[i];
            if (!slot.attachment.empty() && !AttachmentExists(static_cast<int>(i), slot.attachment))
                Fail("slot " + Quote(slot.name), "unknown attachment " + Quote(slot.attachment) + " (no skin has it for this slot)");
        }
    }

    // Reads a list of keys; `value` reads one key's value.
    template <class V, class F>
    std::vector<SkeletonData::Impl::Key<V>> ReadKeys(const Json& keys, const std::string& where,
                                                     std::initializer_list<const char*> fields, F value) const {
        // Returns the keys with times that are zero or more and never decrease. Equal times are
        // allowed and keep their file order: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.4 fails at key
        // 2. An empty list gives an empty timeline.
        ArrayValue(keys, where);
        std::vector<SkeletonData::Impl::Key<V>> out;
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string kWhere = where + " key " + std::to_string(i);
            const Json& k = ObjectValue(keys[i], kWhere);
            CheckFields(k, kWhere, fields);
            SkeletonData::Impl::Key<V> key;
            key.time = RequiredNumber(k, "time", kWhere);
            if (key.time < 0) Fail(kWhere, "the time must not be negative");
            // Comparing with the last stored key is enough, because the ones before it are already
            // in order.
            if (!out.empty() && key.time < out.back().time)
                Fail(kWhere, "keys must be in time order (this one comes before the previous key)");
            key.curve = ParseCurve(k, kWhere);
            key.value = value(k, kWhere);
            out.push_back(key);
        }
        return out;
    }

    // Runs last, since its timelines refer to bones and slots by index and its attachment keys are
    // checked against the skins.
    void ReadAnimations(const Json& animations) {
        ObjectValue(animations, "'animations'");
        for (auto it = animations.begin(); it != animations.end(); ++it) {
            if (it.key().empty()) Fail("'animations'", "an animation needs a name");
            std::string where = "animation " + Quote(it.key());
            const Json& a = ObjectValue(it.value(), where);
            CheckFields(a, where, {"duration", "bones", "slots"});
            SkeletonData::Impl::Animation anim;
            anim.name = it.key();
            // The latest key time over all timelines of this animation. noteTimes looks only at
            // each list's last key, relying on the order ReadKeys enforces.
            float lastKey = 0;
            auto noteTimes = [&](const auto& keys) {
                if (!keys.empty()) lastKey = std::max(lastKey, keys.back().time);
            };
            if (a.contains("bones")) {
                const Json& bones = ObjectValue(a["bones"], where + ", 'bones'");
                for (auto b = bones.begin(); b != bones.end(); ++b) {
                    SkeletonData::Impl::BoneTimelines tl;
                    tl.bone = _out.FindBone(b.key());
                    if (tl.bone < 0) Fail(where, "unknown bone " + Quote(b.key()));
                    std::string bWhere = where + ", bone " + Quote(b.key());
                    const Json& t = ObjectValue(b.value(), bWhere);
                    CheckFields(t, bWhere, {"translate", "rotate", "scale"});
                    // Makes a reader for x and y that fills in `def` for a missing one: 0 for
                    // translate and 1 for scale, so a scale key with only x = 2 gives (2, 1).
                    // `def` is captured by value because the inner lambda is used after the outer
                    // call has returned.
                    auto vec = [this](float def) {
                        return [this, def](const Json& k, const std::string& w) {
                            return Vec2{Number(k, "x", w, def), Number(k, "y", w, def)};
                        };
                    };
                    if (t.contains("translate"))
                        tl.translate = ReadKeys<Vec2>(t["translate"], bWhere + ", translate", {"time", "x", "y", "curve"}, vec(0));
                    if (t.contains("rotate"))
                        tl.rotate = ReadKeys<float>(t["rotate"], bWhere + ", rotate", {"time", "angle", "curve"},
                                                    [this](const Json& k, const std::string& w) { return RequiredNumber(k, "angle", w); });
                    if (t.contains("scale"))
                        tl.scale = ReadKeys<Vec2>(t["scale"], bWhere + ", scale", {"time", "x", "y", "curve"}, vec(1));
                    noteTimes(tl.translate);
                    noteTimes(tl.rotate);
                    noteTimes(tl.scale);
                    anim.bones.push_back(std::move(tl));
                }
            }
            if (a.contains("slots")) {
                const Json& slots = ObjectValue(a["slots"], where + ", 'slots'");
                for (auto s = slots.begin(); s != slots.end(); ++s) {
                    SkeletonData::Impl::SlotTimelines tl;
                    tl.slot = _out.FindSlot(s.key());
                    if (tl.slot < 0) Fail(where, "unknown slot " + Quote(s.key()));
                    std::string sWhere = where + ", slot " + Quote(s.key());
                    const Json& t = ObjectValue(s.value(), sWhere);
                    CheckFields(t, sWhere, {"attachment", "color"});
                    int slotIndex = tl.slot;
                    if (t.contains("attachment"))
                        tl.attachment = ReadKeys<std::string>(
                            t["attachment"], sWhere + ", attachment", {"time", "name", "curve"},
                            [this, slotIndex](const Json& k, const std::string& w) {
                                const Json& n = Member(k, "name", w);
                                // A null name becomes the empty text and stands for no attachment.
                                // Writing "" instead fails the check below, as no skin can hold an
                                // attachment with an empty name; 'name' itself must be present.
                                if (n.is_null()) return std::string();
                                std::string name = Text(n, w, "'name'");
                                if (!AttachmentExists(slotIndex, name))
                                    Fail(w, "unknown attachment " + Quote(name) + " (no skin has it for this slot)");
                                return name;
                            });
                    if (t.contains("color"))
                        tl.color = ReadKeys<Color>(t["color"], sWhere + ", color", {"time", "color", "curve"},
                                                   [this](const Json& k, const std::string& w) {
                                                       return ParseColor(Member(k, "color", w), w);
                                                   });
                    noteTimes(tl.attachment);
                    noteTimes(tl.color);
                    anim.slots.push_back(std::move(tl));
                }
            }
            if (a.contains("duration")) {
                anim.duration = RequiredNumber(a, "duration", where);
                if (anim.duration < 0) Fail(where, "the duration must not be negative");
                // A given duration may run past the last key but not stop short of it. With the
                // last key at 0.8, a duration of 1 is kept, 0.5 fails, and leaving it out gives
                // 0.8. An animation with neither keys nor duration lasts 0 seconds.
                if (lastKey > anim.duration) Fail(where, "a key lies after the end of the animation");
            } else {
                anim.duration = lastKey;
            }
            _out.animations.push_back(std::move(anim));
        }
    }

    SkeletonData::Impl& _out;
    SizedResolver _resolve;
    // Sprites already resolved in this run, by picture and size. They are shared only within one
    // skeleton, as each load makes its own parser.
    std::map<std::string, std::shared_ptr<Sprite>> _pictures;
};

// Linear search that returns the index of the first match, or -1. While parsing it sees just the
// entries stored so far, which is what makes the duplicate and parent checks work. Indexes stay
// valid because the parser only appends.
template <class T> int FindByName(const std::vector<T>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace

int SkeletonData::Impl::FindBone(const std::string& n) const { return FindByName(bones, n); }
int SkeletonData::Impl::FindSlot(const std::string& n) const { return FindByName(slots, n); }
int SkeletonData::Impl::FindSkin(const std::string& n) const { return FindByName(skins, n); }
int SkeletonData::Impl::FindAnimation(const std::string& n) const { return FindByName(animations, n); }

// Looks in the skin itself, then in its base, then in that one's base, so a skin's own attachment
// hides one of the same name further down. A skin of -1 or a slot out of range gives null. The
// pointer leads into the skin's own table, so it must not be used after the data is gone.
const SkeletonData::Impl::Attachment* SkeletonData::Impl::FindAttachment(int skin, int slot,
                                                                        const std::string& attachment) const {
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return nullptr;
    // Bases were checked for loops at load, so the walk ends.
    for (int k = skin; k >= 0 && static_cast<size_t>(k) < skins.size(); k = skins[static_cast<size_t>(k)].base) {
        const auto& bySlot = skins[static_cast<size_t>(k)].slots[static_cast<size_t>(slot)];
        auto it = bySlot.find(attachment);
        if (it != bySlot.end()) return &it->second;
    }
    return nullptr;
}

// The Impl exists from the start, so the loaders can fill it directly.
SkeletonData::SkeletonData() : _impl(std::make_unique<Impl>()) {}
SkeletonData::~SkeletonData() = default;

std::shared_ptr<SkeletonData> SkeletonData::Load(const std::filesystem::path& file, const SpriteResolver& resolveSprite) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SkeletonError(file.string() + ": cannot be read: " + std::strerror(errno));
    // An empty file gets through here and fails later in Run as invalid JSON.
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw SkeletonError(file.string() + ": cannot be read");
    return Parse(text.str(), file.string(), resolveSprite);
}

std::shared_ptr<SkeletonData> SkeletonData::Parse(const std::string& json, const std::string& sourceName,
                                                  const SpriteResolver& resolveSprite) {
    auto data = std::make_shared<SkeletonData>();
    data->_impl->source = sourceName;
    SizedResolver resolve;
    // The wrapper is set only when there is a resolver, so that an empty one stays empty and
    // Picture can report it. The requested size is dropped here, yet the attachment still keeps
    // the size from the file. Capturing by reference is fine because the parser finishes before
    // this function returns.
    if (resolveSprite) resolve = [&resolveSprite](const std::string& picture, const Vec2*) { return resolveSprite(picture); };
    SkeletonParser(*data->_impl, resolve).Run(json);
    return data;
}

std::shared_ptr<SkeletonData> SkeletonData::LoadAsset(const std::string& name, float drawScale) {
    std::string text;
    try {
        text = Assets::ReadBytes(name);
    } catch (const AssetError& e) {
        throw SkeletonError(name + ": cannot be read: " + e.what());
    }
    // Written as !(x > 0) so that NaN is refused too; exactly 64 is accepted.
    if (!(drawScale > 0) || drawScale > 64) throw SkeletonError(name + ": the drawing scale must lie in (0, 64]");
    // Pictures are named relative to the skeleton's folder: for "hero/body.json", "head.png"
    // becomes "hero/head.png". A name without a folder adds nothing. generic_string keeps the
    // slashes forward on Windows too.
    std::string folder = std::filesystem::path(name).parent_path().generic_string();
    if (!folder.empty()) folder += "/";
    auto data = std::make_shared<SkeletonData>();
    data->_impl->source = name;
    SkeletonParser(*data->_impl, [&](const std::string& picture, const Vec2* size) {
        // The scale changes only the size asked of LoadSprite: an attachment of 2 by 1 at
        // drawScale 1.5 requests 3 by 1.5 but is still stored as 2 by 1. Without a size in the
        // file the scale is not used at all. Picture's cache key can leave the scale out, as it is
        // the same for the whole run.
        return size ? Assets::LoadSprite(folder + picture, *size * drawScale) : Assets::LoadSprite(folder + picture);
    }).Run(text);
    return data;
}

const std::string& SkeletonData::SourceName() const { return _impl->source; }

namespace {
// Keeps the stored order, so a name's position in the result is also its index in the Impl.
template <class T> std::vector<std::string> Names(const std::vector<T>& items) {
    std::vector<std::string> out;
    out.reserve(items.size());
    for (auto& i : items) out.push_back(i.name);
    return out;
}
} // namespace

std::vector<std::string> SkeletonData::SkinNames() const { return Names(_impl->skins); }
std::vector<std::string> SkeletonData::AnimationNames() const { return Names(_impl->animations); }
std::vector<std::string> SkeletonData::BoneNames() const { return Names(_impl->bones); }
std::vector<std::string> SkeletonData::SlotNames() const { return Names(_impl->slots); }

// Lists each picture once, in the order first met going through skins, then slots, then
// attachments; `seen` filters repeats without disturbing that order. Attachments without a picture
// are passed over.
std::vector<std::string> SkeletonData::PictureNames() const {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (auto& skin : _impl->skins)
        for (auto& bySlot : skin.slots)
            for (auto& [name, att] : bySlot)
                if (!att.picture.empty() && seen.insert(att.picture).second) out.push_back(att.picture);
    return out;
}

// Gives the empty text when there are no skins, where the default index is -1.
std::string SkeletonData::DefaultSkin() const {
    return _impl->defaultSkin >= 0 ? _impl->skins[static_cast<size_t>(_impl->defaultSkin)].name : std::string();
}

bool SkeletonData::HasSkin(const std::string& name) const { return _impl->FindSkin(name) >= 0; }
bool SkeletonData::HasAnimation(const std::string& name) const { return _impl->FindAnimation(name) >= 0; }

// May return 0, so a caller that divides by the duration or wraps time by it has to handle that.
float SkeletonData::AnimationDuration(const std::string& name) const {
    int i = _impl->FindAnimation(name);
    if (i < 0) throw SkeletonError(_impl->source + ": unknown animation " + Quote(name));
    return _impl->animations[static_cast<size_t>(i)].duration;
}

} // namespace Engine
