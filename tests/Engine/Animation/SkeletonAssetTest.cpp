// The character skeletons of the game, read from the asset folder with their
// real SVG pictures: ten skins, the animations the game plays, sizes that fit
// the tower, and clear errors for asset skeletons that cannot be read.
#include "Engine/Animation/SkeletonAnimation.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Loads the character skeletons from the source tree's asset folder and measures what they draw.
// The fixture points the static asset root there and puts the old one back afterwards. Most checks
// use a SkeletonAnimation outside any scene, collected with a default placement, so positions are
// in the skeleton's own units with its origin at the feet. These names must match the skins in the
// JSON and also the picture folders, as the path of each body picture is built from them.
const std::vector<std::string> Persons = {"Blue",  "Pink",  "Drunk",   "Devil",  "Beard",
                                          "Green", "Black", "IronMan", "Rubber", "Diver"};
const std::vector<std::string> GameAnimations = {"game_idle", "game_jump", "game_collision_with_platform",
                                                 "menu_emergence", "menu_emergence_idle"};

class SkeletonAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrLevel(LogLevel::Warning);
        // Kept because the root is shared by the whole process; tests that follow expect the one
        // they had before.
        _previousRoot = Assets::Root();
        Assets::SetRoot(Testing::SourceDir() / "assets");
    }
    void TearDown() override {
        // Cleared while this test's root is still set, so that nothing loaded under it is left
        // over once the old root returns.
        Assets::Clear();
        Assets::SetRoot(_previousRoot);
        Log::SetStderrLevel(LogLevel::Info);
    }

    // Some pixels that show (shadows and shines are see-through by design).
    static bool HasVisiblePixels(const Texture& t) {
        // The lowest byte of a pixel is taken as its alpha. One pixel above 40 of 255 is enough
        // for the picture to count as visible.
        for (uint32_t p : t.Pixels())
            if ((p & 0xff) > 40) return true;
        return false;
    }
    // Grows total to enclose r as well. It works on edges, because a Rect holds a corner and a
    // size: {0, 0, 1, 1} widened by {−1, 0, 1, 2} becomes {−1, 0, 2, 2}. All four edges are taken
    // before total is overwritten.
    static void Widen(Rect& total, const Rect& r) {
        float left = std::min(total.Left(), r.Left()), bottom = std::min(total.Bottom(), r.Bottom());
        float right = std::max(total.Right(), r.Right()), top = std::max(total.Top(), r.Top());
        total = {left, bottom, right - left, top - bottom};
    }

private:
    std::filesystem::path _previousRoot;
};

} // namespace

TEST_F(SkeletonAssetTest, TheCharacterHasTheTenSkinsAndTheAnimationsOfTheGame) {
    auto data = SkeletonData::LoadAsset("Characters/person.json");
    for (auto& person : Persons) EXPECT_TRUE(data->HasSkin(person)) << person;
    for (auto& name : GameAnimations) {
        // Stops the test here if a name is missing, as the next line asks for that animation's
        // duration.
        ASSERT_TRUE(data->HasAnimation(name)) << name;
        EXPECT_GT(data->AnimationDuration(name), 0.2f) << name;
    }
    // The game queues the idle 0.1 s before the jump ends.
    EXPECT_GT(data->AnimationDuration("game_jump"), 0.3f);
    EXPECT_EQ(data->DefaultSkin(), "Blue");
}

TEST_F(SkeletonAssetTest, EverySkinShowsItsOwnRealPicturesAtTheSizeOfTheCharacter) {
    auto data = SkeletonData::LoadAsset("Characters/person.json");
    std::set<std::string> bodies;
    for (auto& person : Persons) {
        SCOPED_TRACE(person);
        SkeletonAnimation anim(data);
        anim.SetSkin(person);
        RenderList list;
        anim.CollectPlaced(list, {});
        ASSERT_GE(list.Items().size(), 4u);   // shadow, body, eyes, mouth at least
        const RenderItem* body = nullptr;
        for (auto& item : list.Items()) {
            // Has to stop the test on failure, since the lines below dereference the sprite.
            ASSERT_NE(item.sprite, nullptr);
            EXPECT_TRUE(HasVisiblePixels(*item.sprite->GetTexture())) << item.sprite->Name();
            // The path contains the person's name, so a skin that only fell back on another one's
            // body would leave the pointer null and fail below.
            if (item.sprite->Name() == "Characters/" + person + "/body.svg") body = &item;
        }
        ASSERT_NE(body, nullptr);
        bodies.insert(body->sprite->Name());
        // The body: 0.9 wide and 1.0 tall, standing on the skeleton's origin.
        EXPECT_NEAR(body->size.x, 0.9f, 1e-5f);
        EXPECT_NEAR(body->size.y, 1.0f, 1e-5f);
        EXPECT_NEAR(body->center.x, 0, 1e-5f);
        EXPECT_NEAR(body->center.y, 0.5f, 1e-5f);
        // Drawn once for the size it is shown at: 0.9 units of 62.5 pixels.
        EXPECT_NEAR(body->sprite->GetTexture()->Width(), 0.9f * Assets::ReferencePixelsPerUnit, 1.0f);
        // With its extras it still fits a block's width and a floor or two of height.
        Rect b = anim.BoundsPlaced({});
        EXPECT_GE(b.Left(), -0.7f);
        EXPECT_LE(b.Right(), 0.7f);
        EXPECT_GE(b.Bottom(), -0.15f);
        EXPECT_LE(b.Top(), 1.3f);
    }
    EXPECT_EQ(bodies.size(), Persons.size());
}

TEST_F(SkeletonAssetTest, ASkeletonShownLargerHasItsPicturesDrawnLarger) {
    // The 3 enlarges only the drawn pictures: the texture is about 169 pixels wide and 188 tall,
    // while the quad keeps its size in the world.
    auto large = SkeletonData::LoadAsset("Characters/person.json", 3);
    SkeletonAnimation anim(large);
    RenderList list;
    anim.CollectPlaced(list, {});
    const RenderItem* body = nullptr;
    for (auto& item : list.Items())
        if (item.sprite->Name() == "Characters/Blue/body.svg") body = &item;
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->size.x, 0.9f, 1e-5f);   // the same world size
    EXPECT_NEAR(body->sprite->GetTexture()->Width(), 3 * 0.9f * Assets::ReferencePixelsPerUnit, 1.0f);
    EXPECT_NEAR(body->sprite->GetTexture()->Height(), 3 * 1.0f * Assets::ReferencePixelsPerUnit, 1.0f);
    // A picture scale of 0 is refused with an error.
    EXPECT_THROW(SkeletonData::LoadAsset("Characters/person.json", 0), SkeletonError);
}

TEST_F(SkeletonAssetTest, EveryAnimationPlaysOnEverySkinWithinASaneBox) {
    auto data = SkeletonData::LoadAsset("Characters/person.json");
    for (auto& person : Persons) {
        for (auto& name : GameAnimations) {
            SCOPED_TRACE(person + " " + name);
            SkeletonAnimation anim(data);
            anim.SetSkin(person);
            anim.SetAnimation(0, name, false);
            Rect total = anim.BoundsPlaced({});
            for (int step = 0; step < 30; ++step) {
                // Thirty steps of 1/25 of the duration make 1.2 durations. The last steps
                // therefore run past the end, which covers the held final frame and makes
                // IsComplete true.
                anim.Advance(data->AnimationDuration(name) / 25);
                Rect b = anim.BoundsPlaced({});
                // Checked before widening, because std::min and std::max with a NaN as second
                // argument return the first, so a broken box would vanish from the total
                // unnoticed.
                ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height));
                Widen(total, b);
            }
            EXPECT_TRUE(anim.IsComplete(0));
            // Wider limits than for the standing pose, as the animations may move and stretch the
            // character.
            EXPECT_GE(total.Left(), -1.0f);
            EXPECT_LE(total.Right(), 1.0f);
            EXPECT_GE(total.Bottom(), -0.2f);
            EXPECT_LE(total.Top(), 1.5f);
        }
    }
}

TEST_F(SkeletonAssetTest, TheCrashSplashesAwayFromABlockOnTheRight) {
    auto data = SkeletonData::LoadAsset("Characters/person_crash.json");
    ASSERT_TRUE(data->HasAnimation("game_collision_with_platform"));
    for (auto& person : Persons) {
        SCOPED_TRACE(person);
        ASSERT_TRUE(data->HasSkin(person));
        SkeletonAnimation anim(data);
        anim.SetSkin(person);
        anim.SetAnimation(0, "game_collision_with_platform", false);
        anim.Advance(0.4f);
        RenderList list;
        anim.CollectPlaced(list, {});
        ASSERT_GE(list.Items().size(), 3u);
        // Start values that any real position replaces, so the first quad sets both.
        float leftmost = INFINITY, rightmost = -INFINITY;
        for (auto& item : list.Items()) {
            ASSERT_NE(item.sprite, nullptr);
            EXPECT_TRUE(HasVisiblePixels(*item.sprite->GetTexture())) << item.sprite->Name();
            // Measures the centres of the quads and not their edges, so the limits below do not
            // depend on how large the pictures are.
            leftmost = std::min(leftmost, item.center.x);
            rightmost = std::max(rightmost, item.center.x);
        }
        // The splat sticks to the block's face at the right; the drops fly off to the left.
        EXPECT_GT(rightmost, 0.15f);
        EXPECT_LT(rightmost, 0.5f);
        EXPECT_LT(leftmost, -0.2f);
    }
}

TEST_F(SkeletonAssetTest, AnAssetSkeletonThatCannotBeReadIsAClearError) {
    Testing::TempDir dir;
    // Replaces the root set in SetUp with the temporary folder. TearDown still restores the right
    // one, as it uses the root saved before either change.
    Assets::SetRoot(dir.Path());
    std::filesystem::create_directories(dir / "Parts");
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any skeleton reads it.
        std::ofstream(dir / "Parts" / "dot.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="5"/></svg>)";
        std::ofstream(dir / "Parts" / "bad.svg") << "this is no picture";
    }
    // Writes a skeleton that is the same each time but for its picture name, so any difference in
    // loading comes from that picture.
    auto write = [&](const std::string& name, const std::string& picture) {
        std::ofstream(dir / "Parts" / name)
            << R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root", "attachment": "a" } ],
                   "skins": { "Main": { "attachments": { "s": { "a": { "picture": ")"
            << picture << R"(" } } } } } })";
    };
    write("good.json", "dot.svg");
    write("missing.json", "gone.svg");
    write("broken.json", "bad.svg");
    // Two steps up from Parts lead out of the asset root itself.
    write("outside.json", "../../dot.svg");

    // Loaded first to show that the common JSON is valid; the errors below are then due to the
    // pictures and the missing file.
    auto good = SkeletonData::LoadAsset("Parts/good.json");
    EXPECT_EQ(good->PictureNames(), (std::vector<std::string>{"dot.svg"}));

    struct Case {
        const char* name;
        const char* message;
    };
    // Each message ends at the colon: what follows it is the reason, which is left unchecked. The
    // beginning must name the skeleton file and, for a picture, also the skin, slot and
    // attachment.
    const Case cases[] = {
        {"Parts/none.json", "Parts/none.json: cannot be read: "},
        {"Parts/missing.json", "Parts/missing.json: skin 'Main', slot 's', attachment 'a': picture 'gone.svg' cannot be loaded: "},
        {"Parts/broken.json", "Parts/broken.json: skin 'Main', slot 's', attachment 'a': picture 'bad.svg' cannot be loaded: "},
        {"Parts/outside.json", "Parts/outside.json: skin 'Main', slot 's', attachment 'a': picture '../../dot.svg' cannot be loaded: "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SkeletonData::LoadAsset(c.name);
            // Records the failure but goes on with the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const SkeletonError& e) {
            // rfind with position 0 can match only at the very start, so this asks whether the
            // text begins with the expected message.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}
