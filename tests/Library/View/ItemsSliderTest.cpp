// The sliding set of items: clicks open and close it over the animation time,
// and SetExpanded places the items at once when not animated.
#include "ViewTestScene.h"

#include "Engine/Core/Time.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Image.h"
#include "Library/View/ItemsSlider.h"

#include <gtest/gtest.h>

using namespace Vostrel::Mossgard::Library;
using Engine::Vec2;
using ViewTesting::ViewTestScene;

namespace {

// The closed place is the button's, (3, -5). The open places are the ones the items are given
// here, (3, -3) and (3, -1), so they are positioned before the slider receives them.
class ItemsSliderTest : public ::testing::Test {
protected:
    ItemsSliderTest() {
        auto& b = s.canvas->Object().CreateChild("more");
        b.AddComponent<Engine::LayoutRect>(Vec2{1, 1}).SetAnchoredPosition({3, -5});
        b.AddComponent<Engine::Image>();
        button = &b.AddComponent<Engine::Button>();
        for (int i = 0; i < 2; ++i) {
            auto& item = s.canvas->Object().CreateChild("item");
            auto& r = item.AddComponent<Engine::LayoutRect>(Vec2{1, 1});
            r.SetAnchoredPosition({3, -3.0f + 2 * i});
            items.push_back(&r);
        }
        slider = &b.AddComponent<View::ItemsSlider>(button, items, 0.2f);
        s.Frame();
    }
    ViewTestScene s;
    Engine::Button* button = nullptr;
    std::vector<Engine::LayoutRect*> items;
    View::ItemsSlider* slider = nullptr;
};

TEST_F(ItemsSliderTest, ItemsStartInsideTheButtonAndAClickSlidesThemOut) {
    for (auto* item : items) EXPECT_EQ(item->AnchoredPosition(), (Vec2{3, -5}));
    button->Click();
    s.Frame(6);   // 0.1 s of 0.2
    // Six frames of 1/60 s are half of the 0.2 s. Item 0 is then halfway from -5 to -3, at -4; the
    // tolerance absorbs the summed float steps.
    EXPECT_NEAR(slider->Progress(), 0.5f, 0.01f);
    EXPECT_NEAR(items[0]->AnchoredPosition().y, -4, 0.02f);
    // Sixteen frames make about 0.27 s, past the end of the slide. The exact comparisons below
    // need progress to stop at 1 and the items to land on their places without rounding.
    s.Frame(10);
    EXPECT_EQ(slider->Progress(), 1.0f);
    EXPECT_EQ(items[0]->AnchoredPosition(), (Vec2{3, -3}));
    EXPECT_EQ(items[1]->AnchoredPosition(), (Vec2{3, -1}));
    button->Click();
    s.Frame(20);
    EXPECT_EQ(slider->Progress(), 0.0f);
    EXPECT_EQ(items[1]->AnchoredPosition(), (Vec2{3, -5}));
}

// No frame runs between a call and its check, so the items must be placed inside SetExpanded
// itself.
TEST_F(ItemsSliderTest, SetExpandedWithoutAnimationPlacesTheItemsAtOnce) {
    slider->SetExpanded(true, false);
    EXPECT_EQ(items[0]->AnchoredPosition(), (Vec2{3, -3}));
    EXPECT_EQ(items[1]->AnchoredPosition(), (Vec2{3, -1}));
    slider->SetExpanded(false, false);
    EXPECT_EQ(items[1]->AnchoredPosition(), (Vec2{3, -5}));
}

TEST_F(ItemsSliderTest, NothingSlidesWhileTheGameIsPaused) {
    button->Click();
    // The time scale is shared by the whole engine, so it is put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early and skip that step.
    Engine::Time::SetTimeScale(0);
    s.Frame(30);
    EXPECT_EQ(slider->Progress(), 0.0f);
    Engine::Time::SetTimeScale(1);
}

} // namespace
