// The game's real art against what the rules expect of it: every character
// wears a skin both skeletons have, and the six worlds' backgrounds make a
// climb the background column can lay out.
#include "Game/Persons/PersonItemsContainer.h"
#include "Content/Gameplay/GameplayArt.h"
#include "Content/Gameplay/GameplayAssets.h"
#include "Content/Gameplay/WorldCatalogue.h"
#include "Engine/Animation/SkeletonData.h"
#include "Engine/Assets/Assets.h"
#include "Game/SkinItem.h"
#include "Game/StorySkinsSpritesList.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Vostrel::Skyrung;

namespace {

class WorldArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previousRoot = Engine::Assets::Root();
        Engine::Assets::SetRoot(Testing::SourceDir() / "assets");
    }
    void TearDown() override { Engine::Assets::SetRoot(_previousRoot); }

private:
    std::filesystem::path _previousRoot;
};

} // namespace

TEST_F(WorldArtTest, EveryCharacterWearsASkinOfBothSkeletons) {
    auto living = Engine::SkeletonData::LoadAsset("Characters/person.json");
    auto crashed = Engine::SkeletonData::LoadAsset("Characters/person_crash.json");
    ASSERT_EQ(Game::Persons::PersonItemsContainer::Items().size(), 10u);
    for (const auto& item : Game::Persons::PersonItemsContainer::Items()) {
        EXPECT_TRUE(living->HasSkin(item.AnimSkinName())) << item.AnimSkinName();
        EXPECT_TRUE(crashed->HasSkin(item.AnimSkinName())) << item.AnimSkinName();
    }
}

TEST_F(WorldArtTest, TheSixWorldsBackgroundsMakeAClimbTheColumnLaysOut) {
    auto art = Content::Gameplay::GameplayAssets::Load();
    const auto& worlds = Content::Gameplay::WorldCatalogue::Worlds();
    ASSERT_EQ(worlds.size(), 6u);
    std::vector<std::shared_ptr<const Game::SkinItem>> skins;
    for (size_t i = 0; i < worlds.size(); ++i) {
        SCOPED_TRACE(worlds[i].folder);
        const auto& backs = art.backgrounds[i];
        auto item = std::make_shared<Game::SkinItem>();
        item->SetSkin(worlds[i].skin);
        item->SetStoryCycles(worlds[i].storyCycles);
        item->SetNormalBacks(backs.normal);
        item->SetNormalBackTransition(backs.transition);
        item->SetParallaxBacks(backs.parallax);
        // Full-width pictures: one view (12.8) tall, transitions half a view.
        ASSERT_EQ(backs.normal.size(), 2u);
        for (const auto& back : backs.normal) EXPECT_FLOAT_EQ(Game::StorySkinsSpritesList::Height(back), 12.8f);
        EXPECT_EQ(backs.transition == nullptr, i == 0);   // nothing below the first world
        if (backs.transition) {
            EXPECT_FLOAT_EQ(Game::StorySkinsSpritesList::Height(backs.transition), 6.4f);
        }
        // A far layer never outgrows the world's near backs.
        EXPECT_LE(item->StoryParallaxHeight(), item->StoryNormalHeight());
        EXPECT_GE(worlds[i].storyCycles, 1);
        skins.push_back(item);
    }
    Game::StorySkinsSpritesList column(skins);
    EXPECT_EQ(column.GetSkinForCameraY(0)->Skin(), Game::Skin::Hell);
    float top = -6.4f;
    for (const auto& skin : skins) top += skin->StoryFullHeight();
    // Past the catalogue, the last world repeats.
    EXPECT_EQ(column.GetSkinForCameraY(top + 1000)->Skin(), Game::Skin::Sky);
    EXPECT_EQ(column.GetSkinForCameraY(top - 1)->Skin(), Game::Skin::Sky);
    // Mine begins once the view's centre is past the lower half of its transition picture.
    float mine = skins[0]->StoryFullHeight() + 3.2f - 6.4f;
    EXPECT_EQ(column.GetSkinForCameraY(mine - 0.1f)->Skin(), Game::Skin::Hell);
    EXPECT_EQ(column.GetSkinForCameraY(mine + 0.1f)->Skin(), Game::Skin::Mine);
}
