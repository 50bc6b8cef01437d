// The story column, with the worked example of two worlds.
#include "Engine/Render/Sprite.h"
#include "Game/StorySkinsSpritesList.h"

#include <gtest/gtest.h>

using namespace Vostrel::Skyrung::Game;

namespace {

std::shared_ptr<Engine::Sprite> Backdrop(float height) {
    return Engine::Sprite::FromTexture(Engine::Texture::Solid(4, 4, 0xffffffff), {9.6f, height});
}

// World A: a0, a1 of 12.8, two cycles, no far layer. World B (last): a transition
// of 6.4, b0, b1 of 12.8, one cycle, with a far layer.
struct Example {
    std::shared_ptr<Engine::Sprite> a0 = Backdrop(12.8f), a1 = Backdrop(12.8f), t = Backdrop(6.4f),
                                    b0 = Backdrop(12.8f), b1 = Backdrop(12.8f);
    std::shared_ptr<SkinItem> A = std::make_shared<SkinItem>(), B = std::make_shared<SkinItem>();
    Example() {
        A->SetSkin(Skin::Hell);
        A->SetStoryCycles(2);
        A->SetNormalBacks({a0, a1});
        B->SetSkin(Skin::Mine);
        B->SetNormalBackTransition(t);
        B->SetNormalBacks({b0, b1});
        B->SetParallaxBacks({Backdrop(12.8f)});
    }
    StorySkinsSpritesList List() const { return StorySkinsSpritesList({A, B}); }
};

} // namespace

TEST(StorySkinsSpritesListTest, TheColumnAndItsFlags) {
    Example e;
    auto list = e.List();
    std::vector<std::shared_ptr<Engine::Sprite>> expected{e.a0, e.a1, e.a0, e.a1, e.t, e.b0, e.b1, e.b0, e.b1, e.b0, e.b1};
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) EXPECT_EQ(list[i], expected[static_cast<size_t>(i)]) << i;
    const bool flags[] = {true, true, true, true, true, false, false, false, false};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(list.IsBackground(i), flags[i]) << i;
    EXPECT_EQ(StorySkinsSpritesList::Count, 2147483647);
    int n = 0;
    for (auto it = list.begin(); n < 8; ++it, ++n) EXPECT_EQ(*it, expected[static_cast<size_t>(n)]);
    list.Set(0, e.b0);   // ignored
    EXPECT_EQ(list[0], e.a0);
    EXPECT_THROW(list.Add(e.a0), std::logic_error);
    EXPECT_THROW(list.Contains(e.a0), std::logic_error);
    EXPECT_THROW(list.Clear(), std::logic_error);
}

TEST(StorySkinsSpritesListTest, TheWorkedExampleQueries) {
    Example e;
    auto list = e.List();
    EXPECT_FLOAT_EQ(list.GetBotYForPosition(0), -6.4f);
    EXPECT_FLOAT_EQ(list.GetBotYForPosition(1), 6.4f);
    EXPECT_FLOAT_EQ(list.GetBotYForPosition(4), 44.8f);
    EXPECT_FLOAT_EQ(list.GetBotYForPosition(5), 51.2f);
    EXPECT_FLOAT_EQ(list.GetBotYForPosition(7), 76.8f);

    EXPECT_EQ(list.GetPositionForCameraY(0), 0);
    EXPECT_EQ(list.GetPositionForCameraY(-50), 0);
    EXPECT_EQ(list.GetPositionForCameraY(12.8f), 0);   // a tie stays on the lower position
    EXPECT_EQ(list.GetPositionForCameraY(13), 1);

    EXPECT_EQ(list.GetVisiblePositions(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(list.GetVisiblePositions(30), (std::vector<int32_t>{1, 2, 3}));

    EXPECT_EQ(list.GetSkin(3), e.A);
    EXPECT_EQ(list.GetSkin(4), e.B);
    EXPECT_EQ(list.GetSkin(100), e.B);

    const std::pair<int, int> firsts[] = {{2, 0}, {4, 5}, {6, 5}, {8, 7}, {9, 9}, {10, 9}};
    for (auto [index, first] : firsts) EXPECT_EQ(list.GetFirstSkinNormalBackPosition(index), first) << index;

    EXPECT_EQ(list.GetSkinForCameraY(44.8f), e.A);
    EXPECT_EQ(list.GetSkinForCameraY(46), e.A);    // the view's centre in the lower half of the transition
    EXPECT_EQ(list.GetSkinForCameraY(48), e.A);    // exactly at the middle of the transition: the world below
    EXPECT_EQ(list.GetSkinForCameraY(48.1f), e.B);
    EXPECT_EQ(list.GetSkinForCameraY(100), e.B);
}

TEST(StorySkinsSpritesListTest, FarAboveTheCatalogueTheLastWorldRepeats) {
    Example e;
    auto list = e.List();
    // 20,000 units up: the answers agree with a plain walk of the column.
    float y = 20000;
    int32_t p = list.GetPositionForCameraY(y);
    float sum = 0;
    int32_t walked = -1;
    for (int32_t i = 0;; ++i) {
        sum += StorySkinsSpritesList::Height(list[i]);
        if (sum >= y) { walked = i; break; }
    }
    EXPECT_EQ(p, walked);
    EXPECT_EQ(list.GetSkin(p), e.B);
    EXPECT_EQ(list.GetFirstSkinNormalBackPosition(p), p - ((p - 7) % 2));
    auto visible = list.GetVisiblePositions(y);
    ASSERT_FALSE(visible.empty());
    EXPECT_GT(list.GetBotYForPosition(visible.back() + 1), y + 6.4f);   // the top edge of the last one
    EXPECT_LE(list.GetBotYForPosition(visible.back()), y + 6.4f);
}
