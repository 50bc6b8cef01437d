// A world's counts and heights derived from its pictures, and the catalogue's copies.
#include "Game/Pictures.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Game/SkinItem.h"
#include "Game/SkinsContainer.h"

#include <gtest/gtest.h>

using namespace Vostrel::Skyrung::Game;

namespace {

using Testing::Picture;

} // namespace

// One cycle is the neutral value: the count and the heights multiply by it, so the zeros here come
// from the empty picture lists and not from a cycle count of 0.
TEST(SkinItemTest, AnItemWithoutDesignerValuesHasOneCycleAndNothingElse) {
    SkinItem item;
    EXPECT_EQ(item.StoryCycles(), 1);
    EXPECT_EQ(item.StoryPositionsCount(), 0);
    EXPECT_EQ(item.StoryNormalHeight(), 0);
    EXPECT_EQ(item.StoryParallaxHeight(), 0);
    EXPECT_EQ(item.NormalBackTransition(), nullptr);
    EXPECT_EQ(item.ParticleEffect(), nullptr);
}

TEST(SkinItemTest, PositionsCountCyclesTimesBacksPlusTheTransition) {
    struct Case {
        int cycles;
        int backs;
        bool transition;
        int expected;
    };
    // The transition counts once for the world, not once per cycle: 4 cycles of 2 backs with a
    // transition give 4 x 2 + 1 = 9, not 4 x 3 = 12.
    for (auto c : {Case{2, 3, true, 7}, Case{2, 3, false, 6}, Case{1, 1, false, 1}, Case{4, 2, true, 9}}) {
        SkinItem item;
        item.SetStoryCycles(c.cycles);
        SkinItem::SpriteList backs;
        for (int i = 0; i < c.backs; ++i) backs.push_back(Picture(12.8f));
        item.SetNormalBacks(backs);
        if (c.transition) item.SetNormalBackTransition(Picture(3.2f));
        EXPECT_EQ(item.StoryPositionsCount(), c.expected) << c.cycles << " x " << c.backs;
    }
}

TEST(SkinItemTest, HeightsSumThePicturesThenMultiplyByTheCycles) {
    SkinItem item;
    item.SetSkin(Skin::Forest);
    item.SetStoryCycles(2);
    item.SetNormalBacks({Picture(12.8f), Picture(6.4f)});
    // One cycle is 12.8 + 6.4 = 19.2, and two cycles make 38.4. With no transition set, the full
    // height is the same figure.
    EXPECT_FLOAT_EQ(item.StoryNormalHeight(), 38.4f);
    EXPECT_FLOAT_EQ(item.StoryFullHeight(), 38.4f);
    item.SetNormalBackTransition(Picture(3.2f));
    // The transition is added after the multiplication: 38.4 + 3.2 = 41.6. Inside the cycle it
    // would have given (19.2 + 3.2) x 2 = 44.8.
    EXPECT_FLOAT_EQ(item.StoryFullHeight(), 41.6f);
    EXPECT_EQ(item.StoryParallaxHeight(), 0);
    item.SetParallaxBacks({Picture(10)});
    // The far pictures repeat with the same two cycles, 10 x 2 = 20; the transition has no part in
    // this height.
    EXPECT_FLOAT_EQ(item.StoryParallaxHeight(), 20);
    EXPECT_EQ(item.Skin(), Skin::Forest);
}

TEST(SkinItemTest, ListsAreCopiesSoReadersCannotChangeTheCatalogue) {
    SkinItem item;
    item.SetBlocks({Picture(0.7f), Picture(0.7f)});
    auto blocks = item.Blocks();
    blocks.clear();
    EXPECT_EQ(item.Blocks().size(), 2u);

    auto shared = std::make_shared<SkinItem>();
    SkinsContainer container({shared});
    auto skins = container.Skins();
    skins.clear();
    ASSERT_EQ(container.Skins().size(), 1u);
    EXPECT_EQ(container.Skins()[0], shared);   // the same item, not a copy of it
}

// The numbers themselves are pinned, so inserting or reordering a world fails here even though the
// code would still compile.
TEST(SkinItemTest, TheSkinValuesAreTheClimbOrder) {
    EXPECT_EQ(static_cast<int>(Skin::Hell), 0);
    EXPECT_EQ(static_cast<int>(Skin::Mine), 1);
    EXPECT_EQ(static_cast<int>(Skin::Canalization), 2);
    EXPECT_EQ(static_cast<int>(Skin::Forest), 3);
    EXPECT_EQ(static_cast<int>(Skin::House), 4);
    EXPECT_EQ(static_cast<int>(Skin::Sky), 5);
}
