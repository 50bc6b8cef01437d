// The shop as the player meets it, on the real scene parts: pages in shop
// order with their states, buying, choosing, the toasts, the arrows, the
// reopening on the page left, the achievements re-reported on every opening,
// the script names of the page in place, and stored money at the extremes.
#include "Game/Persons/PersonUtils.h"
#include "Game/Products/ShopUtils.h"
#include "App/Shop/PageScroller.h"
#include "App/Shop/PersonShopItemView.h"
#include "App/Shop/ShopFixture.h"
#include "App/Shop/ShopMenuController.h"
#include "Engine/Core/Input.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"
#include "Library/View/LocalizedText.h"
#include "Engine/Ui/SkeletonGraphic.h"
#include "Game/PersonController.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqlRow.h"
#include "Library/Data/SqliteDatabase.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

using Vostrel::Skyrung::Game::Persons::Person;
using Vostrel::Skyrung::Game::Persons::PersonUtils;
using Vostrel::Skyrung::Game::Products::ShopUtils;
using State = Vostrel::Skyrung::App::Shop::PersonShopItemView::State;
using Ids = std::vector<std::string>;

namespace {

// A position in the shop, not a character number: the page of Person::Drunk, whose price is 5.
constexpr int DrunkPage = 2;
// The English text; the fixture's default locale is "en".
const std::string NoMoney = "Not enough coins yet. Climb higher and collect more!";

class ShopMenuTest : public ::testing::Test {
protected:
    // Declared before the shop, so the folder is created first and removed last, after the shop
    // has let go of its files.
    Testing::TempDir dir;
    Testing::ShopFixture shop{dir.Path()};

    Vostrel::Skyrung::App::Shop::PageScroller& Scroller() { return *shop.Shop().GetParts().pageScroller; }
    // Jumps without the scroll animation. The frames let the shop catch up, since the named page
    // and the arrows are looked up right after.
    void GoTo(int page) {
        Scroller().SetPosition(page);
        shop.Frames(2);
    }
    int64_t Money() { return shop.Data().GetLong("money"); }
};

} // namespace

TEST_F(ShopMenuTest, AFreshInstallationOpensOnBlueWithTheOthersAsSilhouettesAndTheirPrices) {
    shop.Open();
    ASSERT_EQ(shop.Shop().Pages().size(), 10u);
    EXPECT_EQ(Scroller().GetCurrentPage(), 0);
    // nullptr stands for "hidden" here: there is no page to the left of the first.
    EXPECT_EQ(shop.Named("shop.left"), nullptr);
    EXPECT_NE(shop.Named("shop.right"), nullptr);
    EXPECT_EQ(shop.TextOf("shop.money"), "0");
    EXPECT_EQ(shop.TextOf("shop.name"), "Droplet");
    EXPECT_NE(shop.Named("shop.chosen"), nullptr);
    EXPECT_EQ(shop.Named("shop.buy"), nullptr);
    // Indexed by page. The first entry is never compared, because page 0 is owned and takes the
    // other branch below.
    const char* prices[] = {"0", "1", "5", "10", "25", "50", "100", "250", "500", "1000"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        auto& page = shop.Page(i);
        auto& graphic = *page.GetParts().graphic;
        EXPECT_EQ(graphic.Skeleton().Skin(), shop.Shop().Products()[static_cast<size_t>(i)].AnimSkinName);
        if (i == 0) {
            EXPECT_EQ(page.GetState(), State::Active);
            EXPECT_EQ(graphic.GetColor(), Engine::Color::White());
            EXPECT_EQ(graphic.Skeleton().CurrentAnimation(0), "menu_emergence_idle");
        } else {
            EXPECT_EQ(page.GetState(), State::NotPurchased);
            // The silhouette is the ordinary skin tinted black; buying turns the tint to white.
            EXPECT_EQ(graphic.GetColor(), Engine::Color::Black());
            EXPECT_EQ(graphic.Skeleton().CurrentAnimation(0), "");   // still in the setup pose
            EXPECT_EQ(page.GetParts().notPurchasedButtonText->ShownText(), prices[i]);
            EXPECT_FALSE(page.GetParts().inactiveButton->Object().ActiveSelf());
            EXPECT_FALSE(page.GetParts().activeButton->Object().ActiveSelf());
        }
        EXPECT_FALSE(page.GetParts().priceText->Object().ActiveSelf());
        EXPECT_FALSE(page.GetParts().blockedButton->Object().ActiveSelf());
    }
    // Only the page in place carries the script names.
    GoTo(DrunkPage);
    EXPECT_EQ(shop.Shop().NamedPage(), DrunkPage);
    EXPECT_EQ(shop.TextOf("shop.buy"), "5");
    EXPECT_EQ(shop.TextOf("shop.name"), "Dirtdrop");
    EXPECT_EQ(shop.Named("shop.chosen"), nullptr);   // Blue's marker is on a page not in place
    // Adds up booleans, so 1 means that exactly one page carries the names and a lookup by name
    // can't land on a neighbour.
    int named = 0;
    for (int i = 0; i < 10; ++i) named += shop.Page(i).Named();
    EXPECT_EQ(named, 1);
}

// Tries the price of 5 from both sides: 4 coins are refused with nothing changed, 5 coins buy and
// leave 0.
TEST_F(ShopMenuTest, ExactlyThePriceBuysAndOneCoinLessChangesNothing) {
    shop.Data().SetLong("money", 4);
    shop.Open();
    GoTo(DrunkPage);
    // Throws away what start-up and opening reported, so the later checks see the purchase alone.
    shop.Reported();
    shop.Press("shop.buy");
    EXPECT_EQ(shop.Toast(), NoMoney);
    EXPECT_EQ(Money(), 4);
    EXPECT_FALSE(ShopUtils::IsProductOwn(Person::Drunk));
    EXPECT_EQ(shop.Page(DrunkPage).GetState(), State::NotPurchased);
    EXPECT_EQ(shop.Reported(), Ids{});

    // Changed behind the open shop without reopening it, so the press has to work from the stored
    // amount and not from one remembered at opening.
    shop.Data().SetLong("money", 5);
    shop.Press("shop.buy");
    EXPECT_EQ(Money(), 0);
    EXPECT_TRUE(ShopUtils::IsProductOwn(Person::Drunk));
    EXPECT_EQ(shop.TextOf("shop.money"), "0");
    auto& page = shop.Page(DrunkPage);
    EXPECT_EQ(page.GetState(), State::Inactive);   // bought, not chosen
    EXPECT_EQ(page.GetParts().graphic->GetColor(), Engine::Color::White());
    EXPECT_EQ(page.GetParts().graphic->Skeleton().CurrentAnimation(0), "menu_emergence");
    // One id and no full-collection report, since most characters are still missing.
    EXPECT_EQ(shop.Reported(), Ids{"AchievementHelloDirtdrop"});
    EXPECT_NE(shop.Named("shop.choose"), nullptr);
    EXPECT_EQ(shop.Named("shop.chosen"), nullptr);
    EXPECT_EQ(PersonUtils::GetCurrentPerson(), Person::Blue);
    // The emergence ends in the idle loop.
    shop.Seconds(1.5f);
    EXPECT_EQ(page.GetParts().graphic->Skeleton().CurrentAnimation(0), "menu_emergence_idle");
}

// Starts with 7 coins: buying takes 5, and the 2 left must survive every later press, because
// choosing costs nothing.
TEST_F(ShopMenuTest, ChoosingMakesTheCharacterCurrentAndChangesTheGamesCharacterAtOnce) {
    shop.Data().SetLong("money", 7);
    shop.Open();
    GoTo(DrunkPage);
    shop.Press("shop.buy");
    EXPECT_EQ(Money(), 2);
    shop.Press("shop.choose");
    EXPECT_EQ(PersonUtils::GetCurrentPerson(), Person::Drunk);
    // The stored choice and the character in the running scene are separate; this one shows that
    // the scene followed without a restart.
    EXPECT_EQ(shop.Person().GetPerson(), Person::Drunk);
    EXPECT_EQ(shop.Page(DrunkPage).GetState(), State::Active);
    // Blue is still owned, so losing the choice makes it Inactive rather than NotPurchased.
    EXPECT_EQ(shop.Page(0).GetState(), State::Inactive);
    EXPECT_NE(shop.Named("shop.chosen"), nullptr);
    // The chosen marker only says so.
    shop.Press("shop.chosen");
    EXPECT_EQ(shop.Toast(), "You are already playing as this drop.");
    EXPECT_EQ(PersonUtils::GetCurrentPerson(), Person::Drunk);
    EXPECT_EQ(Money(), 2);
    // Back on Blue: choose it again.
    GoTo(0);
    shop.Press("shop.choose");
    EXPECT_EQ(shop.Person().GetPerson(), Person::Blue);
    EXPECT_EQ(shop.Page(DrunkPage).GetState(), State::Inactive);
}

TEST_F(ShopMenuTest, TheArrowsPageAndHideAtTheEndsAndTheShopReopensOnThePageLeft) {
    shop.Open();
    // Each round lasts 32 frames, a little over half a second, so one snap settles before the next
    // press.
    for (int i = 0; i < 4; ++i) {
        shop.Press("shop.right");
        shop.Frames(30);
    }
    EXPECT_EQ(Scroller().GetCurrentPage(), 4);
    EXPECT_EQ(Scroller().GetPositionToSnap(), 4);
    EXPECT_NE(shop.Named("shop.left"), nullptr);
    shop.Close();
    shop.Open();
    // Blue on page 0 is still the current character, so page 4 can only come from the position
    // left behind.
    EXPECT_EQ(Scroller().GetCurrentPage(), 4);
    EXPECT_EQ(shop.TextOf("shop.name"), "Slimedrop");
    GoTo(9);
    EXPECT_EQ(shop.Named("shop.right"), nullptr);
    EXPECT_NE(shop.Named("shop.left"), nullptr);
    // One past the last page must leave the position alone. It is checked without a frame in
    // between, as is -1 at the other end.
    Scroller().ScrollToPosition(10);
    EXPECT_EQ(Scroller().GetCurrentPage(), 9);
    GoTo(0);
    EXPECT_EQ(shop.Named("shop.left"), nullptr);
    Scroller().ScrollToPosition(-1);
    EXPECT_EQ(Scroller().GetCurrentPage(), 0);
    // The back button hands over to whoever shows the main menu.
    shop.Press("shop.back");
    EXPECT_FALSE(shop.Shop().Object().ActiveInHierarchy());
}

TEST_F(ShopMenuTest, TheShopOpensOnTheCurrentCharacter) {
    // Stored after the fixture built the shop but before its first opening, so the opening itself
    // has to read the owner data and pick the page.
    ShopUtils::SetProductOwn(Person::Devil, true);
    PersonUtils::SetCurrentPerson(Person::Devil);
    shop.Open();
    EXPECT_EQ(Scroller().GetCurrentPage(), 6);
    EXPECT_EQ(shop.Page(6).GetState(), State::Active);
    EXPECT_EQ(shop.Page(0).GetState(), State::Inactive);
    EXPECT_EQ(shop.TextOf("shop.name"), "Lavadrop");
}

TEST_F(ShopMenuTest, EveryOpeningReportsTheOwnershipAchievementsAgain) {
    // The facade sends an achievement until the platform confirms it; forgetting
    // the confirmations lets every report of an opening be seen.
    auto forgetConfirmations = [&](const Ids& ids) {
        for (auto& id : ids) shop.Data().SetLong(id, 0);
    };
    ShopUtils::SetProductOwn(Person::Pink, true);
    ShopUtils::SetProductOwn(Person::Black, true);
    // Drops whatever giving the characters reported, leaving the opening's own reports.
    shop.Reported();
    shop.Open();
    Ids first = shop.Reported();
    EXPECT_EQ(first, (Ids{"AchievementHelloJellydrop", "AchievementHelloOildrop"}));
    shop.Close();
    forgetConfirmations(first);
    shop.Open();
    EXPECT_EQ(shop.Reported(), first);
    // Owning everything makes the full-collection check pass at the first character already, which
    // is why its id comes second below.
    for (auto& item : shop.Shop().Products()) ShopUtils::SetProductOwn(item.Person, true);
    shop.Close();
    forgetConfirmations(first);
    shop.Reported();
    shop.Open();
    auto ids = shop.Reported();
    // In the order of the characters' numbers (Pink 1, Drunk 2, ...), each followed by the
    // full-collection check, which now passes (until the platform confirms it).
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids[0], "AchievementHelloJellydrop");
    EXPECT_EQ(ids[1], "AchievementFullCollection");
    EXPECT_EQ(ids[2], "AchievementHelloDirtdrop");
    shop.Close();
    forgetConfirmations(ids);
    shop.Open();
    // Compares order and number too: with all confirmations forgotten, the second opening must
    // repeat the first exactly.
    EXPECT_EQ(shop.Reported(), ids);
}

// The price is 1000. Subtracting it from Min before comparing would leave the 64-bit range;
// wrapped around, the result is 9223372036854774808, which looks like plenty of money. Min and -1
// must therefore both be refused, while Max pays normally and keeps 9223372036854774807.
TEST_F(ShopMenuTest, StoredMoneyAtTheExtremesNeverWrapsThePriceCheck) {
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    shop.Data().SetLong("money", Min);
    shop.Open();
    EXPECT_EQ(shop.TextOf("shop.money"), "-9223372036854775808");
    GoTo(9);
    shop.Press("shop.buy");
    EXPECT_EQ(shop.Toast(), NoMoney);
    EXPECT_EQ(Money(), Min);
    EXPECT_FALSE(ShopUtils::IsProductOwn(Person::IronMan));
    shop.Data().SetLong("money", -1);
    shop.Press("shop.buy");
    EXPECT_EQ(Money(), -1);
    shop.Data().SetLong("money", Max);
    shop.Press("shop.buy");
    EXPECT_EQ(Money(), Max - 1000);
    EXPECT_TRUE(ShopUtils::IsProductOwn(Person::IronMan));
    EXPECT_EQ(shop.TextOf("shop.money"), std::to_string(Max - 1000));
}

// The store is made to refuse one row of the purchase, to show that coins and ownership reach the
// disk together or not at all.
TEST_F(ShopMenuTest, APurchaseThatCannotBeStoredLeavesNeitherTheCoinsSpentNorTheCharacterOnDisk) {
    shop.Data().SetLong("money", 30);
    shop.Open();
    shop.Runtime().SetFocus(false);   // everything so far is on disk
    shop.Frames(1);
    {
        // A second connection to the same file, closed by the braces before the game writes again.
        // The trigger is part of the database, so it also fires for the game's own connection. It
        // matches the ownership row alone; the money row would be accepted, so an unchanged amount
        // shows that the whole unit was undone. ABORT by itself undoes just the failing statement.
        Vostrel::Mossgard::Library::Data::SqliteDatabase db((dir / "save.db").string());
        db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON HashedLong WHEN NEW.PrefName = 'ProductUtils.own_Drunk' "
                   "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
    }
    // A capture of its own, started after the setup, so the count at the end covers just the
    // refused purchase.
    Engine::LogCapture log;
    GoTo(DrunkPage);
    shop.Press("shop.buy");
    EXPECT_EQ(Money(), 25);   // in memory the purchase went through
    shop.Runtime().SetFocus(false);
    shop.Frames(1);
    // Read through a fresh connection, because Money() answers from memory and would say 25. The
    // lambda runs at once, and its connection is closed when it returns.
    auto rows = [&] {
        std::map<std::string, std::string> out;
        Vostrel::Mossgard::Library::Data::SqliteDatabase db((dir / "save.db").string());
        db.Query("SELECT PrefName, CAST(Value AS TEXT) AS Value FROM HashedLong;", {},
                 [&](const Vostrel::Mossgard::Library::Data::SqlRow& r) {
                     out[r.Text("PrefName").value_or("")] = r.Text("Value").value_or("");
                 });
        return out;
    }();
    EXPECT_EQ(rows.count("ProductUtils.own_Drunk"), 0u);
    // A missing row makes at throw, so a lost amount fails the test as well.
    EXPECT_EQ(rows.at("money"), "30");   // the coins of the purchase that could not be stored are not taken on disk
    // Exactly one error: the refused unit is dropped once and not tried again.
    EXPECT_EQ(log.Count("failed and was dropped", Engine::LogLevel::Error), 1u);
}

TEST_F(ShopMenuTest, LeftAndRightPageTheShopAndEnterPressesThePagesButton) {
    using Engine::Input;
    using Engine::Key;
    // The key is queued first and handled by the frame that follows, so each call is one press.
    auto key = [&](Key k) {
        Input::PushKeyPressed(k);
        shop.Frames(1);
    };
    shop.Data().SetLong("money", 5);
    shop.Open();
    key(Key::Right);
    // True one frame after the press: the current page is the target of the scroll, not the place
    // the picture has reached.
    EXPECT_EQ(Scroller().GetCurrentPage(), 1);
    key(Key::Right);
    EXPECT_EQ(Scroller().GetCurrentPage(), 2);
    // Back to 1 and on to 2 again, with no time for the snap to finish.
    key(Key::Left);
    key(Key::Right);   // presses during the snap end at a valid page
    shop.Frames(40);
    EXPECT_EQ(Scroller().GetCurrentPage(), DrunkPage);
    EXPECT_EQ(shop.TextOf("shop.name"), "Dirtdrop");
    // The same key buys, chooses and then just shows the toast, following the button the page has
    // at that moment.
    key(Key::Press);
    EXPECT_TRUE(ShopUtils::IsProductOwn(Person::Drunk));
    EXPECT_EQ(Money(), 0);
    key(Key::Press);   // now the choose button
    EXPECT_EQ(PersonUtils::GetCurrentPerson(), Person::Drunk);
    key(Key::Press);   // the chosen marker
    EXPECT_EQ(shop.Toast(), "You are already playing as this drop.");
    // From page 2 seven presses reach page 9; the other five must do nothing.
    for (int i = 0; i < 12; ++i) key(Key::Right);
    EXPECT_EQ(Scroller().GetCurrentPage(), 9);
    EXPECT_FALSE(Input::KeyPressed(Key::Right));   // the shop took it
}
