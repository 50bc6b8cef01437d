// The game panel's figures and flying effects on the real panel: coins fly to
// the money and pay on arrival, bonuses fly to the score, hiding the panel
// cancels every flight unpaid, and after the first flights no more copies are made.
#include "App/Ui/MenusFixture.h"

#include "App/Ui/Menus/GameMenuController.h"
#include "App/Ui/Menus/MenusController.h"
#include "App/Ui/MovingEffect.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"
#include "Game/GameStats.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"

#include <gtest/gtest.h>

using namespace Vostrel::Skyrung;
using Vostrel::Mossgard::Library::Common::StaticContainer;

TEST(GamePanelTest, FiguresArePlainDecimalsOfUpToNineteenDigits) {
    Testing::MenusFixture f;
    f.PlayToRun();
    auto* panel = f.Menus().gameMenu;
    const struct {
        int64_t value;
        const char* text;
    } cases[] = {{0, "0"}, {1234567, "1234567"}, {-5, "-5"}, {9223372036854775807LL, "9223372036854775807"}};
    for (const auto& c : cases) {
        panel->SetScore(c.value);
        panel->SetProgress(c.value);
        panel->SetCurrMoney(c.value);
        f.Frames(1);
        EXPECT_EQ(f.Text("panel.score"), c.text);
        EXPECT_EQ(f.Text("panel.progress"), c.text);
        EXPECT_EQ(f.Text("panel.money"), c.text);
        // The text fits its label, whatever its length.
        for (auto* label : {panel->GetWidgets().scoreText, panel->GetWidgets().moneyText}) {
            auto size = label->GetComponent<Engine::LayoutRect>()->Size();
            EXPECT_LE(label->TextSize().x, size.x + 1e-3f) << c.text;
        }
    }
}

TEST(GamePanelTest, CoinsPayOnArrivalBonusesDoNotTouchTheScoreAndHidingCancelsFlights) {
    Testing::MenusFixture f([] { StaticContainer::DataHelper()->SetLong(Game::GameStats::MoneyPref, 10); });
    auto* panel = f.Menus().gameMenu;
    f.PlayToRun();
    EXPECT_EQ(panel->CurrentMoney(), 10);
    panel->SetScore(7);
    // Two coins in one frame each pay their own count on arrival.
    panel->ShowCoin({0, -2}, 1);
    panel->ShowCoin({0, -2}, 2);
    panel->ShowBonus({0, -2}, 3);
    auto* bonus = panel->ActiveBonuses().back();
    EXPECT_EQ(bonus->Object().GetComponent<Engine::TextLabel>()->Text(), "+3");
    EXPECT_EQ(panel->ActiveCoins().size(), 2u);
    f.Seconds(0.3f);
    EXPECT_EQ(panel->CurrentMoney(), 10);
    f.Seconds(0.4f);
    EXPECT_EQ(panel->CurrentMoney(), 13);
    EXPECT_TRUE(panel->ActiveCoins().empty());
    EXPECT_TRUE(panel->ActiveBonuses().empty());
    EXPECT_EQ(f.Text("panel.score"), "7");

    // Three coins in flight when the pause comes: back to the pool, unpaid.
    for (int i = 0; i < 3; ++i) panel->ShowCoin({0, -2}, 1);
    f.Frames(5);
    ASSERT_TRUE(f.Press("panel.pause"));
    EXPECT_TRUE(panel->ActiveCoins().empty());
    EXPECT_EQ(panel->CurrentMoney(), 13);
    EXPECT_EQ(panel->Coins()->GetFree(), 3);
    // Showing again reads the stored money.
    StaticContainer::DataHelper()->SetLong(Game::GameStats::MoneyPref, 16);
    ASSERT_TRUE(f.Press("pause.resume"));
    EXPECT_EQ(panel->CurrentMoney(), 16);

    // After the first flights the run makes no more copies.
    int coins = panel->Coins()->Created();
    int bonuses = panel->Bonuses()->Created();
    size_t objects = f.Runtime().GetScene().ComponentCount();
    for (int round = 0; round < 20; ++round) {
        panel->ShowCoin({1, -1}, 1);
        panel->ShowBonus({-1, -1}, round);
        f.Seconds(0.7f);
    }
    EXPECT_EQ(panel->Coins()->Created(), coins);
    EXPECT_EQ(panel->Bonuses()->Created(), bonuses);
    EXPECT_LE(f.Runtime().GetScene().ComponentCount(), objects + 2);
}

TEST(GamePanelTest, ACoinFliesFromBesideTheCharacterThroughTheRightToTheMoneyIcon) {
    Testing::MenusFixture f;
    auto* panel = f.Menus().gameMenu;
    f.PlayToRun();
    panel->ShowCoin({0.5f, -3}, 1);
    auto* coin = panel->ActiveCoins().back();
    auto* rect = coin->Object().GetComponent<Engine::LayoutRect>();
    float shift = rect->Size().x * 0.5f;
    EXPECT_NEAR(rect->AnchoredPosition().x, 0.5f + shift, 1e-4);
    EXPECT_NEAR(rect->AnchoredPosition().y, -3, 1e-4);
    f.Seconds(0.3f);
    EXPECT_GT(rect->AnchoredPosition().x, 0.5f + shift);   // bent toward x = 3.4
    // A frame longer than the flight ends it at the icon.
    auto icon = panel->GetWidgets().moneyIcon->AnchoredPosition();
    f.Runtime().Frame(1.0f);
    EXPECT_TRUE(panel->ActiveCoins().empty());
    EXPECT_NEAR(rect->AnchoredPosition().x, icon.x, 1e-4);
    EXPECT_NEAR(rect->AnchoredPosition().y, icon.y, 1e-4);
}
