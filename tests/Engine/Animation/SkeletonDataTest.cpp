// Reading skeleton files: what a good file gives, and a clear error for every
// kind of fault (one table), never a crash.
#include "Engine/Animation/SkeletonData.h"
#include "Engine/Render/Texture.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// A resolver that knows the pictures "a.svg" and "b.svg" (and counts its calls).
struct Pictures {
    // Counts every request, including those for unknown or broken pictures, because the increment
    // comes before the checks. A test can thus tell whether a picture shared by several skins is
    // asked for more than once.
    int calls = 0;
    // The returned function holds a pointer to this object, so the object must outlive every use
    // of it. The tests keep it as a local declared before the data is parsed.
    SkeletonData::SpriteResolver Resolver() {
        return [this](const std::string& picture) -> std::shared_ptr<Sprite> {
            ++calls;
            // A plain runtime_error, not a SkeletonError: the parser has to catch it and put its
            // text at the end of its own message, as the case "picture that fails to load"
            // expects.
            if (picture == "broken.svg") throw std::runtime_error("the picture is damaged");
            // Null means that the picture is not known, which is a different fault from one that
            // throws: c.svg gives "unknown picture", broken.svg gives "cannot be loaded".
            if (picture != "a.svg" && picture != "b.svg") return nullptr;
            return Sprite::FromTexture(Texture::Solid(4, 2, 0xffffffff, picture), {0.4f, 0.2f}, picture);
        };
    }
};

// Built so that each rule has something to show. The default skin is not the first one, a.svg is
// used by both First and Third, "walk" gives no duration, and "wait" gives 3 although its last key
// is at 2. The names of the bones and animations are not in alphabetical order, so sorting them
// would be noticed.
const char* GoodFile = R"({
  "name": "test",
  "skin": "Second",
  "bones": [ { "name": "root" }, { "name": "body", "parent": "root", "y": 0.5 } ],
  "slots": [
    { "name": "back", "bone": "body", "attachment": "pic" },
    { "name": "front", "bone": "root" }
  ],
  "skins": {
    "First": { "attachments": { "back": { "pic": { "picture": "a.svg" } },
                                "front": { "dot": { "width": 0.1, "height": 0.1, "color": "#ff000080" } } } },
    "Second": { "base": "First", "attachments": { "back": { "pic": { "picture": "b.svg", "width": 1, "height": 2 } } } },
    "Third": { "attachments": { "back": { "pic": { "picture": "a.svg" } } } }
  },
  "animations": {
    "walk": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1.5, "angle": 10 } ] } } },
    "wait": { "duration": 3, "slots": { "front": { "attachment": [ { "time": 1, "name": "dot" }, { "time": 2, "name": null } ] } } }
  }
})";

} // namespace

// One parse feeds all the checks, and the data is only read afterwards. The lists are compared
// whole, so a missing name, an extra one or a changed order each fails.
TEST(SkeletonDataTest, AGoodFileGivesItsNamesDurationsAndPictures) {
    Pictures pictures;
    auto data = SkeletonData::Parse(GoodFile, "good.json", pictures.Resolver());
    EXPECT_EQ(data->SourceName(), "good.json");
    EXPECT_EQ(data->SkinNames(), (std::vector<std::string>{"First", "Second", "Third"}));
    // File order: sorted names would put "wait" before "walk".
    EXPECT_EQ(data->AnimationNames(), (std::vector<std::string>{"walk", "wait"}));
    EXPECT_EQ(data->BoneNames(), (std::vector<std::string>{"root", "body"}));
    EXPECT_EQ(data->SlotNames(), (std::vector<std::string>{"back", "front"}));
    // a.svg appears once although two skins use it, and the order is that of first use.
    EXPECT_EQ(data->PictureNames(), (std::vector<std::string>{"a.svg", "b.svg"}));
    EXPECT_EQ(data->DefaultSkin(), "Second");
    EXPECT_TRUE(data->HasSkin("Third"));
    // Names are matched with their case.
    EXPECT_FALSE(data->HasSkin("third"));
    EXPECT_TRUE(data->HasAnimation("walk"));
    EXPECT_FLOAT_EQ(data->AnimationDuration("walk"), 1.5f);   // the last key
    EXPECT_FLOAT_EQ(data->AnimationDuration("wait"), 3.0f);   // given
    EXPECT_EQ(pictures.calls, 2);                             // once per picture
    // An error of another type would pass the catch below and fail the test as an unexpected
    // exception. FAIL only records the failure and leaves the test body, so it does not land in
    // the catch either.
    try {
        data->AnimationDuration("run");
        FAIL() << "no error for an unknown animation";
    } catch (const SkeletonError& e) {
        // The whole text is compared here. Its prefix is the source name handed to Parse, which
        // shows that the data keeps the name for errors raised long after parsing.
        EXPECT_STREQ(e.what(), "good.json: unknown animation 'run'");
    }
}

// Z stands before A in the file, so taking the first in alphabetical order would give the wrong
// default.
TEST(SkeletonDataTest, TheFirstSkinIsTheDefaultWhenNoneIsNamed) {
    // No resolver is given: neither file in this test has an attachment with a picture, so there
    // is nothing to resolve.
    auto data = SkeletonData::Parse(
        R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root" } ],
             "skins": { "Z": {}, "A": {} } })",
        "s.json", nullptr);
    EXPECT_EQ(data->DefaultSkin(), "Z");
    // Bones alone make a valid file. Slots, skins and animations may all be left out, and the
    // default skin is then the empty string rather than an error.
    auto bare = SkeletonData::Parse(R"({ "bones": [ { "name": "root" } ] })", "bare.json", nullptr);
    EXPECT_EQ(bare->DefaultSkin(), "");
    EXPECT_TRUE(bare->AnimationNames().empty());
}

TEST(SkeletonDataTest, LoadReadsAFileAndNamesAMissingOne) {
    Testing::TempDir dir;
    {
        // The inner block closes the stream, so the text has reached the file before Load opens
        // it.
        std::ofstream out(dir / "good.json");
        out << GoodFile;
    }
    Pictures pictures;
    auto data = SkeletonData::Load(dir / "good.json", pictures.Resolver());
    // Load takes the full path as the source name, where Parse takes whatever name it is given.
    EXPECT_EQ(data->SourceName(), (dir / "good.json").string());
    EXPECT_EQ(data->SkinNames().size(), 3u);

    auto missing = dir / "missing.json";
    try {
        SkeletonData::Load(missing, pictures.Resolver());
        FAIL() << "no error for a missing file";
    } catch (const SkeletonError& e) {
        // Looks for the path together with the reason, so wording around them may change without
        // breaking the test. The actual message is printed on failure.
        EXPECT_NE(std::string(e.what()).find(missing.string() + ": cannot be read"), std::string::npos) << e.what();
    }
}

// Every case goes through the same loop, so a new fault needs only a new row. The rest of the
// row's file must stay good, or another fault may be reported first and hide the one meant.
TEST(SkeletonDataTest, EveryKindOfFaultIsAClearErrorNamingTheFile) {
    // Each case replaces one piece of a small good file.
    const std::string bones = R"("bones": [ { "name": "root" }, { "name": "arm", "parent": "root" } ])";
    const std::string slots = R"("slots": [ { "name": "hand", "bone": "arm", "attachment": "pic" } ])";
    const std::string skins = R"("skins": { "Main": { "attachments": { "hand": { "pic": { "picture": "a.svg" } } } } })";
    // Joins the three sections into one object. The comma before the extra part is written only
    // when there is one; otherwise each file without it would end in ", }" and fail as invalid
    // JSON instead of with the error its case is about.
    auto file = [&](const std::string& b, const std::string& sl, const std::string& sk, const std::string& extra = "") {
        return "{ " + b + ", " + sl + ", " + sk + (extra.empty() ? "" : ", " + extra) + " }";
    };
    struct Case {
        const char* what;
        // Owns its text, because file() returns a temporary string; a pointer into it would dangle
        // once the table is built. The other two fields point at literals, which live as long as
        // the program.
        std::string json;
        // The start of the expected message, not necessarily all of it. For invalid JSON the row
        // stops after "not valid JSON: ", so the details that follow are left open.
        const char* message;
    };
    // The messages lead from the file to the exact place, such as "animation 'wave', bone 'arm',
    // rotate key 1". Keys and bones are counted from 0, so key 1 is the second one, the key at 0.5
    // that follows the key at 1.
    const std::vector<Case> cases = {
        {"not JSON", "{ \"bones\": [ ", "bad.json: not valid JSON: "},
        {"empty file", "", "bad.json: not valid JSON: "},
        {"not an object", "[1, 2]", "bad.json: the top level must be an object"},
        {"no bones", R"({ "slots": [] })", "bad.json: 'bones' is missing"},
        {"empty bones", R"({ "bones": [] })", "bad.json: a skeleton needs at least one bone"},
        {"bone without name", R"({ "bones": [ { "x": 1 } ] })", "bad.json: bones[0]: 'name' is missing"},
        {"two bones alike", R"({ "bones": [ { "name": "a" }, { "name": "a" } ] })", "bad.json: bone 'a': a second bone of that name"},
        {"unknown parent bone", R"({ "bones": [ { "name": "root" }, { "name": "arm", "parent": "body" } ] })",
         "bad.json: bone 'arm': unknown parent bone 'body'"},
        {"parent after child", R"({ "bones": [ { "name": "arm", "parent": "root" }, { "name": "root" } ] })",
         "bad.json: bone 'arm': unknown parent bone 'root' (a parent must come before its children)"},
        {"misspelt field", R"({ "bones": [ { "name": "root", "rotaton": 5 } ] })", "bad.json: bone 'root': unknown field 'rotaton'"},
        {"number as text", R"({ "bones": [ { "name": "root", "x": "1" } ] })", "bad.json: bone 'root': 'x' must be a number"},
        {"slot on unknown bone", file(bones, R"("slots": [ { "name": "hand", "bone": "leg" } ])", skins),
         "bad.json: slot 'hand': unknown bone 'leg'"},
        {"slot shows unknown attachment", file(bones, R"("slots": [ { "name": "hand", "bone": "arm", "attachment": "glove" } ])", skins),
         "bad.json: slot 'hand': unknown attachment 'glove' (no skin has it for this slot)"},
        {"bad colour", file(bones, R"("slots": [ { "name": "hand", "bone": "arm", "color": "red" } ])", skins),
         "bad.json: slot 'hand': colour 'red' is not \"#rrggbb\" or \"#rrggbbaa\""},
        {"skin names unknown slot", file(bones, slots, R"("skins": { "Main": { "attachments": { "foot": { "pic": { "picture": "a.svg" } } } } })"),
         "bad.json: skin 'Main': unknown slot 'foot'"},
        {"unknown base skin", file(bones, slots, R"("skins": { "Main": { "base": "Common", "attachments": { "hand": { "pic": { "picture": "a.svg" } } } } })"),
         "bad.json: skin 'Main': unknown base skin 'Common'"},
        {"bases in a loop", file(bones, slots, R"("skins": { "A": { "base": "B", "attachments": { "hand": { "pic": { "picture": "a.svg" } } } }, "B": { "base": "A" } })"),
         "bad.json: skin 'A': its bases form a loop"},
        {"unknown default skin", file(bones, slots, skins, R"("skin": "Other")"), "bad.json: unknown skin 'Other' named as the default skin"},
        {"unknown picture", file(bones, slots, R"("skins": { "Main": { "attachments": { "hand": { "pic": { "picture": "c.svg" } } } } })"),
         "bad.json: skin 'Main', slot 'hand', attachment 'pic': unknown picture 'c.svg'"},
        {"picture that fails to load", file(bones, slots, R"("skins": { "Main": { "attachments": { "hand": { "pic": { "picture": "broken.svg" } } } } })"),
         "bad.json: skin 'Main', slot 'hand', attachment 'pic': picture 'broken.svg' cannot be loaded: the picture is damaged"},
        {"quad without size", file(bones, slots, R"("skins": { "Main": { "attachments": { "hand": { "pic": { "color": "#ffffff" } } } } })"),
         "bad.json: skin 'Main', slot 'hand', attachment 'pic': an attachment without a picture needs a width and a height"},
        {"zero size", file(bones, slots, R"("skins": { "Main": { "attachments": { "hand": { "pic": { "picture": "a.svg", "width": 0, "height": 1 } } } } })"),
         "bad.json: skin 'Main', slot 'hand', attachment 'pic': the width and the height must be positive"},
        {"animation keys unknown bone", file(bones, slots, skins, R"("animations": { "wave": { "bones": { "leg": { "rotate": [] } } } })"),
         "bad.json: animation 'wave': unknown bone 'leg'"},
        {"animation keys unknown slot", file(bones, slots, skins, R"("animations": { "wave": { "slots": { "foot": { "color": [] } } } })"),
         "bad.json: animation 'wave': unknown slot 'foot'"},
        {"animation shows unknown attachment",
         file(bones, slots, skins, R"("animations": { "wave": { "slots": { "hand": { "attachment": [ { "time": 0, "name": "glove" } ] } } } })"),
         "bad.json: animation 'wave', slot 'hand', attachment key 0: unknown attachment 'glove' (no skin has it for this slot)"},
        {"keys out of order",
         file(bones, slots, skins, R"("animations": { "wave": { "bones": { "arm": { "rotate": [ { "time": 1, "angle": 0 }, { "time": 0.5, "angle": 9 } ] } } } })"),
         "bad.json: animation 'wave', bone 'arm', rotate key 1: keys must be in time order"},
        {"negative time",
         file(bones, slots, skins, R"("animations": { "wave": { "bones": { "arm": { "translate": [ { "time": -1, "x": 0 } ] } } } })"),
         "bad.json: animation 'wave', bone 'arm', translate key 0: the time must not be negative"},
        {"key without time",
         file(bones, slots, skins, R"("animations": { "wave": { "bones": { "arm": { "scale": [ { "x": 2 } ] } } } })"),
         "bad.json: animation 'wave', bone 'arm', scale key 0: 'time' is missing"},
        {"rotate key without angle",
         file(bones, slots, skins, R"("animations": { "wave": { "bones": { "arm": { "rotate": [ { "time": 0 } ] } } } })"),
         "bad.json: animation 'wave', bone 'arm', rotate key 0: 'angle' is missing"},
        {"unknown curve",
         file(bones, slots, skins, R"("animations": { "wave": { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0, "curve": "bouncy" } ] } } } })"),
         "bad.json: animation 'wave', bone 'arm', rotate key 0: unknown curve 'bouncy'"},
        {"key after the end",
         file(bones, slots, skins, R"("animations": { "wave": { "duration": 0.5, "bones": { "arm": { "rotate": [ { "time": 1, "angle": 0 } ] } } } })"),
         "bad.json: animation 'wave': a key lies after the end of the animation"},
        {"timeline not a list", file(bones, slots, skins, R"("animations": { "wave": { "bones": { "arm": { "rotate": 5 } } } })"),
         "bad.json: animation 'wave', bone 'arm', rotate: must be a list"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh resolver for each case, so nothing carries over from the one before.
        Pictures pictures;
        try {
            SkeletonData::Parse(c.json, "bad.json", pictures.Resolver());
            // ADD_FAILURE lets the loop go on, where FAIL would leave the test at the first bad
            // row and hide the results of the others.
            ADD_FAILURE() << "no error for: " << c.what;
        } catch (const SkeletonError& e) {
            // Searching backwards from position 0 can match only at the very start, so the result
            // is 0 when the message begins with the expected text and npos otherwise.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << "got: " << e.what();
        }
    }
}
