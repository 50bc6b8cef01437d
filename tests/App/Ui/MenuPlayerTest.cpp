// The built-in player through the real menus: play on the main menu, close
// on the rate prompt, play again once the result unlocks, and every fifth
// result back to the main menu and play from there.
#include "App/Ui/MenusFixture.h"

#include "App/Ui/Menus/MenusController.h"
#include "App/Ui/Menus/RateMenuController.h"
#include "Content/Autoplay/AutoPlayer.h"
#include "Content/Autoplay/MenuPlayer.h"
#include "App/AppController.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"

#include <gtest/gtest.h>

using namespace Vostrel::Skyrung;

TEST(MenuPlayerTest, PlaysOnThroughTheMenusAndVisitsTheMainMenuEveryFifthResult) {
    Testing::MenusFixture f;
    Content::Autoplay::MenuPlayer menus;
    Content::Autoplay::AutoPlayer climber;
    climber.SetRunLength(1);
    int frames = 0;
    while (menus.Results() < 7 && frames < 60 * 200) {
        if (!menus.BeforeFrame(f.Runtime())) climber.BeforeFrame(f.Runtime());
        f.Frames(1);
        ++frames;
    }
    EXPECT_EQ(menus.Results(), 7);
    auto* data = Vostrel::Mossgard::Library::Common::StaticContainer::DataHelper();
    // Play at the start and once more after the fifth result.
    EXPECT_EQ(data->GetLong(App::AppController::StartCountPref), 2);
    // The prompt came up at the third result and was closed: it still counts.
    EXPECT_GE(data->GetLong(App::Ui::Menus::RateMenuController::RatePref), 7);
}
