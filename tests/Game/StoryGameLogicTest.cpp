// The story rules over the real stack, character, camera and store.
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Library/Data/DataHelper.h"
#include "Engine/Core/Scene.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/GameStats.h"
#include "Game/PersonController.h"
#include "Game/RulesFixture.h"
#include "Game/StoryData.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Game/SkinItem.h"
#include "Game/StorySkinsSpritesList.h"
#include "Library/Common/StaticContainer.h"
#include "Platform/GameServices.h"
#include "Platform/LeaderboardStore.h"

#include <gtest/gtest.h>

using namespace Vostrel::Skyrung::Game;

namespace {

class StoryGameLogicTest : public ::testing::Test {
protected:
    // Resets at story height h and starts a run.
    void StartAt(int64_t h) {
        GameStats::SetStoryStacks(h);
        f.Controller().ResetGame();
        f.Controller().StartNewGame();
    }
    void Stack(bool precise) {
        auto& block = f.MakeBlock({0, f.Objects().camera->CurrY()});
        f.Logic().OnStackUp(&block, precise);
    }
    Testing::RulesFixture f;
};

} // namespace

TEST_F(StoryGameLogicTest, MultiplierScoreAndBonusesFollowThePreciseStacks) {
    StartAt(0);
    EXPECT_EQ(f.Panel().scores, std::vector<int64_t>{0});
    EXPECT_EQ(f.Panel().progress, std::vector<int64_t>{0});
    std::vector<int64_t> multipliers;
    for (bool precise : {false, true, true, false, true}) {
        Stack(precise);
        multipliers.push_back(f.Logic().Multiplier());
    }
    EXPECT_EQ(multipliers, (std::vector<int64_t>{1, 2, 3, 1, 2}));
    EXPECT_EQ(f.Panel().scores, (std::vector<int64_t>{0, 1, 3, 6, 7, 9}));
    EXPECT_EQ(f.Panel().progress, (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(f.Panel().bonuses, (std::vector<int64_t>{1, 2, 1}));
    EXPECT_EQ(f.Logic().GetScore(), 9);
    EXPECT_EQ(f.Logic().GetProgress(), 5);
    // Each precise stack plays the world's effect; the effects go back to the pool.
    f.Frames(100);
    EXPECT_EQ(f.Logic().EffectsPool()->GetFree(), f.Logic().EffectsPool()->Peak());
    EXPECT_GE(f.Logic().EffectsPool()->Peak(), 1);
}

TEST_F(StoryGameLogicTest, FromNineTheFirstStackPaysACoinAndSavesAtOnce) {
    StartAt(9);
    Stack(false);
    EXPECT_EQ(f.Panel().coins, std::vector<int64_t>{1});
    EXPECT_EQ(GameStats::GetMoney(), 1);
    EXPECT_EQ(GameStats::GetStoryStacks(), 10);
    auto& person = *f.Objects().person;
    ASSERT_EQ(f.Panel().coinPoints.size(), 1u);
    EXPECT_FLOAT_EQ(f.Panel().coinPoints[0].x, person.Right());
    EXPECT_FLOAT_EQ(f.Panel().coinPoints[0].y, person.Bot() - f.Objects().camera->CurrY());
}

TEST_F(StoryGameLogicTest, ASavePointRunBreakingBetweenSavePoints) {
    StartAt(21);
    for (int i = 0; i < 19; ++i) Stack(false);   // up to 40
    EXPECT_EQ(GameStats::GetStoryStacks(), 33);
    f.Controller().OnPersonBroken();
    EXPECT_EQ(GameStats::GetStoryStacks(), 33);   // a break stores no story height
    EXPECT_EQ(GameStats::GetHighestStack(), 40);
    EXPECT_EQ(GameStats::GetHighscore(), 19);
    ASSERT_EQ(f.Results().size(), 1u);
    EXPECT_EQ(f.Results()[0], (std::pair<int64_t, int64_t>{19, 40}));
    EXPECT_EQ(GameStats::GetMoney(), 2);   // floors 30 and 40
    // The platform takes the reports a frame later, as a phone's would.
    f.Frames(2);
    auto& services = *f.Runtime().GetScene().FindComponent<Vostrel::Skyrung::Platform::GameServices>();
    auto story = services.Leaderboards().Best("story");
    auto run = services.Leaderboards().Best("run");
    ASSERT_TRUE(story && run);
    EXPECT_EQ(story->score, 40);
    EXPECT_EQ(run->score, 19);
}

TEST_F(StoryGameLogicTest, APreciseTwentiethFloorGivesACoinFromTheRightAndABonusFromTheLeft) {
    StartAt(18);
    Stack(false);
    Stack(true);
    auto& person = *f.Objects().person;
    ASSERT_EQ(f.Panel().coinPoints.size(), 1u);
    ASSERT_EQ(f.Panel().bonusPoints.size(), 1u);
    EXPECT_FLOAT_EQ(f.Panel().coinPoints[0].x, person.Right());
    EXPECT_FLOAT_EQ(f.Panel().bonusPoints[0].x, person.Left());
}

TEST_F(StoryGameLogicTest, TheLastSavePointIs27630) {
    StartAt(27629);
    Stack(false);
    EXPECT_EQ(GameStats::GetStoryStacks(), 27630);
    for (int i = 0; i < 150; ++i) Stack(false);
    EXPECT_EQ(f.Logic().GetProgress(), 27780);
    EXPECT_EQ(GameStats::GetStoryStacks(), 27630);
}

TEST(StoryGameLogicWorldTest, TheWorldChangesWhenTheCameraBeforeItsMoveIsInTheNextWorld) {
    // Worlds of 12.8 units: the second world's section spans 12.8 to 25.6 measured
    // from the bottom of the column, so the camera is in it from height 6.4 + ...
    Testing::RulesFixture f(12.8f);
    GameStats::SetStoryStacks(0);
    f.Controller().ResetGame();
    f.Controller().StartNewGame();
    const SkinItem* first = f.Logic().CurrentSkin();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Skin(), Skin::Hell);
    // A stack-up whose block lies high in the second world: the camera has only
    // been told to go there, so the world does not change yet.
    auto& high = f.MakeBlock({0, 9});
    f.Controller().OnStackUp(&high, false);
    EXPECT_EQ(f.Logic().CurrentSkin(), first);
    EXPECT_TRUE(f.Objects().camera->Moving());
    f.Frames(240);   // the camera arrives
    EXPECT_GT(f.Objects().camera->CurrY(), 6.4f);
    auto& next = f.MakeBlock({0, f.Objects().camera->CurrY()});
    f.Controller().OnStackUp(&next, false);
    ASSERT_NE(f.Logic().CurrentSkin(), first);
    EXPECT_EQ(f.Logic().CurrentSkin()->Skin(), Skin::Mine);
}

TEST(StoryGameLogicWorldTest, RestartingInTheSameWorldKeepsThePoolAndAnotherWorldReplacesIt) {
    Testing::RulesFixture f(12.8f);
    GameStats::SetStoryStacks(0);
    f.Controller().ResetGame();
    auto* pool = f.Logic().EffectsPool();
    f.Controller().ResetGame();
    EXPECT_EQ(f.Logic().EffectsPool(), pool);
    GameStats::SetStoryStacks(40);   // 28 units up: the third world
    f.Controller().ResetGame();
    EXPECT_NE(f.Logic().EffectsPool(), pool);
    EXPECT_EQ(f.Logic().CurrentSkin()->Skin(), Skin::Canalization);
}

TEST(StoryGameLogicWorldTest, AnEffectShownWhenTheWorldChangesIsDestroyedAndNotGivenToTheNewPool) {
    Testing::RulesFixture f(12.8f);
    GameStats::SetStoryStacks(0);
    f.Controller().ResetGame();
    f.Controller().StartNewGame();
    auto effects = [&] { return f.Runtime().GetScene().FindComponents<Engine::ParticleSystem>().size(); };
    auto* hellPool = f.Logic().EffectsPool();
    auto& first = f.MakeBlock({0, 0});
    f.Controller().OnStackUp(&first, false);
    auto& precise = f.MakeBlock({0, 9});
    f.Controller().OnStackUp(&precise, true);   // an effect from Hell's pool
    f.Frames(1);
    EXPECT_EQ(effects(), 1u);
    f.Frames(60);                               // the camera is in the next world, the effect still shows
    auto& next = f.MakeBlock({0, f.Objects().camera->CurrY()});
    f.Controller().OnStackUp(&next, false);
    ASSERT_EQ(f.Logic().CurrentSkin()->Skin(), Skin::Mine);
    auto* minePool = f.Logic().EffectsPool();
    ASSERT_NE(minePool, hellPool);
    f.Frames(60);                               // the effect's time is up
    EXPECT_EQ(minePool->GetFree(), 0);
    EXPECT_EQ(effects(), 0u);
}

TEST_F(StoryGameLogicTest, AValueThatFailsItsCheckIsResetAndTheRunStillEndsWithItsResults) {
    StartAt(21);
    for (int i = 0; i < 19; ++i) Stack(false);   // up to 40, coins at 30 and 40
    // The stored highscore and money no longer match their hashes.
    auto& data = *Vostrel::Mossgard::Library::Common::StaticContainer::DataHelper();
    data.SetLong(GameStats::HighscorePref, 500);
    for (auto& record : data.GetHashedLongs())
        if (record->PrefName == GameStats::HighscorePref || record->PrefName == GameStats::MoneyPref) record->Hash = "edited";
    Engine::LogCapture log;
    f.Controller().OnPersonBroken();
    // The values are reset as the check says, the run's results are stored, and the result is shown.
    EXPECT_TRUE(log.Contains("Value for 'highscore' corrupted", Engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("Value for 'money' corrupted", Engine::LogLevel::Error));
    EXPECT_EQ(GameStats::GetHighscore(), 19);
    EXPECT_EQ(GameStats::GetHighestStack(), 40);
    ASSERT_EQ(f.Results().size(), 1u);
    // The next run plays on normally: a coin is paid on top of the reset money.
    StartAt(GameStats::GetStoryStacks());
    for (int i = 0; i < 7; ++i) Stack(false);   // 33 to 40
    EXPECT_EQ(GameStats::GetMoney(), 1);
}

TEST(StoryGameLogicServicesTest, TheRecordsAreStoredEvenWhenTheReportsAfterThemFail) {
    // No game-services facade: the reports fail, the records do not.
    Testing::RulesFixture f(64.0f, 7, false);
    ASSERT_EQ(Vostrel::Mossgard::Library::Common::StaticContainer::ServicesHelper(), nullptr);
    GameStats::SetStoryStacks(0);
    f.Controller().ResetGame();
    f.Controller().StartNewGame();
    for (int i = 0; i < 5; ++i) {
        auto& block = f.MakeBlock({0, f.Objects().camera->CurrY()});
        f.Logic().OnStackUp(&block, false);
    }
    EXPECT_ANY_THROW(f.Logic().OnPersonBroken());
    EXPECT_EQ(GameStats::GetHighscore(), 5);
    EXPECT_EQ(GameStats::GetHighestStack(), 5);
}

TEST(StoryGameLogicSetUpTest, AWorldWithoutItsParticleEffectIsRefusedAtSetUp) {
    auto skin = std::make_shared<SkinItem>();
    skin->SetSkin(Skin::Mine);
    skin->SetBlocks({Engine::Sprite::FromTexture(Engine::Texture::Solid(2, 2, 0xffffffff), {2.2f, 0.7f})});
    skin->SetNormalBacks({Engine::Sprite::FromTexture(Engine::Texture::Solid(2, 2, 0x202020ff), {9.6f, 12.8f})});
    auto column = std::make_shared<StorySkinsSpritesList>(std::vector<std::shared_ptr<const SkinItem>>{skin});
    try {
        StoryGameLogic logic(column);
        ADD_FAILURE() << "a world without its particle effect was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("has no particle effect"), std::string::npos) << e.what();
    }
}
