// The banner's zone at the bottom of the view stays clear of the game: the
// camera frames the top of the tower 3 units above the view's bottom, so the
// character and the incoming block stay above the banner through a climb.
#include "Game/GameplayFixture.h"

#include "Content/Autoplay/AutoPlayer.h"
#include "Content/Gameplay/DirectRun.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"
#include "Library/Common/AdsHelper.h"

#include <gtest/gtest.h>

using namespace Vostrel::Skyrung;

TEST(BannerZoneTest, TheCharacterAndTheIncomingBlockStayAboveTheBannerThroughAClimb) {
    Testing::GameplayFixture f(11);
    auto& run = Content::Gameplay::DirectRun::Attach(f.Runtime().GetScene(), f.Objects());
    auto* person = f.Objects().person;
    auto* camera = f.Objects().camera;
    auto* stack = f.Objects().stack;
    Content::Autoplay::AutoPlayer player{[person](Engine::Runtime&) { person->TryJump(); }};
    float lowestPerson = 1e9f, lowestBlock = 1e9f;
    int frames = 0;
    while (run.StacksThisRun() < 40 && !person->Broken() && frames < 60 * 240) {
        player.BeforeFrame(f.Runtime());
        f.Frames(1);
        ++frames;
        const float bannerTop = camera->CurrY() - 6.4f + Library::Common::AdsHelper::BannerHeight;
        lowestPerson = std::min(lowestPerson, person->Bot() - bannerTop);
        const auto& blocks = stack->StackBlocks();
        if (!blocks.empty()) lowestBlock = std::min(lowestBlock, blocks.back()->Bot() - bannerTop);
    }
    EXPECT_EQ(run.StacksThisRun(), 40);
    // Clear of the banner by more than a block's height (0.7).
    EXPECT_GT(lowestPerson, 0.9f);
    EXPECT_GT(lowestBlock, 0.9f);
    EXPECT_GT(frames, 60 * 30);
}
