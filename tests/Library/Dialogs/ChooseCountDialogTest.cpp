// The choose-count dialog: its lines, the step buttons, zero, and one confirmation.
#include "DialogsTestScene.h"

#include "Engine/Ui/Button.h"
#include "Engine/Ui/Image.h"
#include "Library/Dialogs/ChooseCountDialog.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Vostrel::Mossgard::Library;
using Dialogs::ChooseCountDialog;
using DialogsTesting::DialogsTestScene;

namespace {

class ChooseCountDialogTest : public ::testing::Test {
protected:
    // Builds the dialog once as an inactive template; Make then works on copies of it. The widgets
    // given here are children of the template, so the tests look up a copy's own texts and buttons
    // by name.
    ChooseCountDialogTest() {
        s.WriteAsset("Languages/en/t.properties", "rate = Price {0}\ncount = Count {0}\ntotal = Total {0}\n");
        s.MakeLocaleHelper({"en"}, {"en"});
        auto tmpl = Engine::GameObject::CreateDetached("ChooseCount");
        tmpl->AddComponent<Engine::LayoutRect>(Engine::Vec2{8, 6});
        auto text = [&](const char* name) {
            auto& o = tmpl->CreateChild(name);
            o.AddComponent<Engine::LayoutRect>(Engine::Vec2{6, 1});
            o.AddComponent<Engine::TextLabel>();
            return &o.AddComponent<View::LocalizedText>();
        };
        auto button = [&](const char* name, float x) {
            auto& o = tmpl->CreateChild(name);
            o.AddComponent<Engine::LayoutRect>(Engine::Vec2{1, 1}).SetAnchoredPosition({x, -2});
            o.AddComponent<Engine::Image>();
            return &o.AddComponent<Engine::Button>();
        };
        ChooseCountDialog::Widgets w;
        w.rateText = text("rate");
        w.rateTextKey = "rate";
        w.countText = text("count");
        w.countTextKey = "count";
        w.moneyText = text("total");
        w.moneyTextKey = "total";
        w.closeButton = button("close", -3);
        w.lessButton = button("less", -1.5f);
        w.moreButton = button("more", 0);
        w.sellButton = button("sell", 1.5f);
        w.cancelButton = button("cancel", 3);
        widgets = w;
        tmpl->AddComponent<ChooseCountDialog>(w);
        tmpl->SetActive(false);
        templ = &s.Scene().KeepTemplate(std::move(tmpl));
    }
    // Brings up a copy with its count at maxCount and runs one frame. The handler only notes the
    // price and count it gets, so the tests can see how often and with what it was called.
    ChooseCountDialog& Make(int64_t rate, int64_t minCount, int64_t maxCount) {
        auto& copy = s.Scene().Instantiate(*templ);
        auto& d = *copy.GetComponent<ChooseCountDialog>();
        d.Setup(rate, minCount, maxCount).SetApplyHandler([this](int64_t r, int64_t c) { applied.emplace_back(r, c); });
        s.container->ShowDialog(copy);
        s.Frame();
        return d;
    }
    std::string Line(ChooseCountDialog& d, const char* name) {
        return d.Object().FindChild(name)->GetComponent<View::LocalizedText>()->ShownText();
    }
    Engine::Button* ButtonOf(ChooseCountDialog& d, const char* name) {
        return d.Object().FindChild(name)->GetComponent<Engine::Button>();
    }

    DialogsTestScene s;
    Engine::GameObject* templ = nullptr;
    ChooseCountDialog::Widgets widgets;
    std::vector<std::pair<int64_t, int64_t>> applied;
};

TEST_F(ChooseCountDialogTest, SetupShowsThePriceTheCountAndTheTotal) {
    auto& d = Make(50, 1, 20);
    EXPECT_EQ(Line(d, "rate"), "Price 50");
    EXPECT_EQ(Line(d, "count"), "Count 20");
    EXPECT_EQ(Line(d, "total"), "Total 1000");
    EXPECT_TRUE(d.Active());
}

struct LessCase {
    int64_t count, afterLess;
};

class ChooseCountLess : public ChooseCountDialogTest, public ::testing::WithParamInterface<LessCase> {};

TEST_P(ChooseCountLess, StepsDownByThePowerOfTenBelowTheCount) {
    // The lower bound lies far below all the expected results, so the step alone decides where the
    // count lands.
    auto& d = Make(2, -1000000000000LL, GetParam().count);   // the count starts at the upper bound
    d.Less();
    EXPECT_EQ(d.Count(), GetParam().afterLess);
    EXPECT_EQ(Line(d, "count"), "Count " + std::to_string(GetParam().afterLess));
}

// The step is the largest power of ten below the count: 100 takes 10 and gives 90, while 101 takes
// 100 and gives 1. It stops growing at 100000000, so 5000000000 gives 4900000000. Counts of 1 and
// less step by 1.
INSTANTIATE_TEST_SUITE_P(Table, ChooseCountLess, ::testing::Values(
    LessCase{10, 9}, LessCase{11, 1}, LessCase{100, 90}, LessCase{101, 1}, LessCase{1000, 900},
    LessCase{10000, 9000}, LessCase{100000, 90000}, LessCase{1000000, 900000}, LessCase{10000000, 9000000},
    LessCase{100000000, 90000000}, LessCase{100000001, 1}, LessCase{5000000000LL, 4900000000LL},
    LessCase{1, 0}, LessCase{-3, -4}));

TEST_F(ChooseCountDialogTest, MoreClimbsByThePowerOfTenBelowTheCountUpToTheBound) {
    auto& d = Make(2, 1, 1000);
    ButtonOf(d, "cancel")->Click();   // zero, below the lower bound
    EXPECT_EQ(d.Count(), 0);
    std::vector<int64_t> seen;
    // The 29 clicks are 9 for 1 to 9, 9 for 10 to 90, 10 for 100 to 1000, and one more at the
    // bound.
    for (int i = 0; i < 29; ++i) {
        ButtonOf(d, "more")->Click();
        seen.push_back(d.Count());
    }
    std::vector<int64_t> expected;
    for (int64_t v = 1; v <= 9; ++v) expected.push_back(v);
    // Here a count that is itself a power of ten already takes that power as its step: 10 goes to
    // 20, whereas Less takes 10 to 9.
    for (int64_t v = 10; v <= 90; v += 10) expected.push_back(v);
    for (int64_t v = 100; v <= 1000; v += 100) expected.push_back(v);
    expected.push_back(1000);   // never past the upper bound
    EXPECT_EQ(seen, expected);
}

TEST_F(ChooseCountDialogTest, LessStopsAtTheLowerBoundButZeroGoesBelowIt) {
    auto& d = Make(3, 5, 6);
    // The first click goes from 6 to 5, the second stays at the bound.
    ButtonOf(d, "less")->Click();
    ButtonOf(d, "less")->Click();
    EXPECT_EQ(d.Count(), 5);
    ButtonOf(d, "cancel")->Click();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(Line(d, "total"), "Total 0");
}

TEST_F(ChooseCountDialogTest, SellingTwiceConfirmsOnceWithThePriceGivenToSetup) {
    auto& d = Make(50, 1, 20);
    // The power of ten below 20 is 10, so one click leaves a count of 10.
    ButtonOf(d, "less")->Click();
    ButtonOf(d, "sell")->Click();
    // The dialog is hidden by the first click, and a second one must not reach the handler again.
    ButtonOf(d, "sell")->Click();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], (std::pair<int64_t, int64_t>{50, 10}));
    EXPECT_FALSE(d.Visible());
    EXPECT_FALSE(s.container->Controller()->HasActiveDialog());
}

TEST_F(ChooseCountDialogTest, TheCloseButtonHidesWithoutConfirming) {
    auto& d = Make(50, 1, 20);
    ButtonOf(d, "close")->Click();
    EXPECT_FALSE(d.Visible());
    ButtonOf(d, "sell")->Click();
    EXPECT_TRUE(applied.empty());
}

TEST_F(ChooseCountDialogTest, AnyPriceSplitsIntoPartsThatAddUpToIt) {
    // 0 and 1 are the smallest prices to split, and 5000000000 does not fit in 32 bits.
    for (int64_t rate : {int64_t{0}, int64_t{1}, int64_t{2}, int64_t{50}, int64_t{999999}, int64_t{5000000000LL}}) {
        auto& d = Make(rate, 0, 3);
        EXPECT_EQ(d.Rate(), rate);
        ButtonOf(d, "sell")->Click();
        // The list grows with each price, so its last entry belongs to this dialog.
        EXPECT_EQ(applied.back(), (std::pair<int64_t, int64_t>{rate, 3}));
    }
}

TEST_F(ChooseCountDialogTest, TheStepsStopAtThe64BitLimitsInsteadOfOverflowing) {
    constexpr int64_t Most = std::numeric_limits<int64_t>::max();
    constexpr int64_t Least = std::numeric_limits<int64_t>::min();
    auto& up = Make(1, Least, Most);
    EXPECT_EQ(up.Count(), Most);
    // Adding any step to the largest value would overflow, so the count has to stay where it is.
    ButtonOf(up, "more")->Click();
    EXPECT_EQ(up.Count(), Most);
    ButtonOf(up, "less")->Click();
    // 100000000 is the largest step, even for a count of this size.
    EXPECT_EQ(up.Count(), Most - 100000000);
    auto& down = Make(1, Least, Least + 5);
    EXPECT_EQ(down.Count(), Least + 5);
    ButtonOf(down, "less")->Click();
    EXPECT_EQ(down.Count(), Least + 4);   // a negative count steps by 1
    // Four clicks reach the limit from Least + 4, and the other six must leave it there.
    for (int i = 0; i < 10; ++i) ButtonOf(down, "less")->Click();
    EXPECT_EQ(down.Count(), Least);
    // Prices at the limits still come back whole; the total wraps as 64-bit integers do.
    for (int64_t rate : {Most, Least, Least + 1}) {
        auto& d = Make(rate, 0, 2);
        EXPECT_EQ(d.Rate(), rate);
        ButtonOf(d, "sell")->Click();
        EXPECT_EQ(applied.back(), (std::pair<int64_t, int64_t>{rate, 2}));
    }
    // Twice the largest value is 2^64 - 2, which reads as -2 in signed 64 bits.
    EXPECT_EQ(Line(Make(Most, 0, 2), "total"), "Total -2");
}

} // namespace
