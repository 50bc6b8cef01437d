// The shop drawn by the software renderer, in English and Russian: an owned
// page, a silhouette with its price, and a page in the middle of a drag with
// its neighbours smaller. The pictures go to a temporary folder (or to the
// folder named by SKYRUNG_SHOP_SHOTS, for looking at them).
#include "App/Shop/PageScroller.h"
#include "App/Shop/ShopFixture.h"
#include "App/Shop/ShopMenuController.h"
#include "Engine/Ui/Canvas.h"
#include "Library/Data/DataHelper.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(ShopScreenshotTest, OwnedSilhouetteAndMidScrollPagesInBothLanguages) {
    Testing::TempDir temp;
    const char* keep = std::getenv("SKYRUNG_SHOP_SHOTS");
    std::filesystem::path out = keep && *keep ? std::filesystem::path(keep) : temp.Path();
    std::filesystem::create_directories(out);
    for (std::string locale : {"en", "ru"}) {
        SCOPED_TRACE(locale);
        Testing::TempDir data;
        Testing::ShopFixture shop(data.Path(), true, locale);
        shop.Data().SetLong("money", 120);
        shop.Open();
        shop.Seconds(1);
        ASSERT_TRUE(shop.Screenshot(out / ("shop_owned_" + locale + ".png")));
        auto& scroller = *shop.Shop().GetParts().pageScroller;
        scroller.SetPosition(3);
        shop.Seconds(1);
        ASSERT_TRUE(shop.Screenshot(out / ("shop_silhouette_" + locale + ".png")));
        // Dragged 40% of the way to the next page and held there.
        auto& canvas = shop.ShopCanvas();
        canvas.PointerDown(0, {2, -1});
        shop.Frames(1);
        for (int i = 1; i <= 20; ++i) {
            canvas.PointerMove(0, {2 - 3.84f * static_cast<float>(i) / 20, -1});
            shop.Frames(1);
        }
        shop.Seconds(0.5f);
        ASSERT_TRUE(shop.Screenshot(out / ("shop_scrolling_" + locale + ".png")));
        canvas.PointerUp(0, {-1.84f, -1});
        shop.Seconds(1);
        EXPECT_EQ(scroller.GetCurrentPage(), 3);
        for (auto name : {"owned", "silhouette", "scrolling"})
            EXPECT_GT(std::filesystem::file_size(out / ("shop_" + std::string(name) + "_" + locale + ".png")), 1000u);
    }
}
