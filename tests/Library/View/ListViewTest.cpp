// The list view: one copy of the template per item, surplus copies hidden and reused.
#include "ViewTestScene.h"

#include "Library/View/ListView.h"

#include <gtest/gtest.h>

using namespace Vostrel::Mossgard::Library;
using ViewTesting::ViewTestScene;

namespace {

// Records the index of each SetupView call, so a test can tell which copies were filled and in
// what order. Changing count does nothing by itself; the view learns of it through OnItemsChanged.
class Adapter : public View::ListView::IListAdapter {
public:
    int count = 0;
    std::vector<int> setUp;
    int GetItemsCount() override { return count; }
    void SetupView(int i, Engine::GameObject& item) override {
        setUp.push_back(i);
        item.SetName("item" + std::to_string(i));
    }
};

TEST(ListViewTest, CopiesFollowTheItemCountAndAreNeverDestroyed) {
    ViewTestScene s;
    auto& list = s.canvas->Object().CreateChild("list");
    auto& sample = list.CreateChild("sample");
    sample.AddComponent<Engine::LayoutRect>(Engine::Vec2{1, 1});
    auto& view = list.AddComponent<View::ListView>(&sample);
    EXPECT_FALSE(sample.ActiveSelf());   // hidden at creation

    Adapter adapter;
    adapter.count = 5;
    view.SetAdapter(&adapter);
    // ASSERT stops the test here if copies are missing, since the lines below index up to 4.
    ASSERT_EQ(view.Items().size(), 5u);
    // The hidden sample stays a child beside its five copies, which are appended after it.
    EXPECT_EQ(list.Children().size(), 6u);
    EXPECT_EQ(list.Children().back(), view.Items()[4]);
    EXPECT_EQ(adapter.setUp, (std::vector<int>{0, 1, 2, 3, 4}));
    for (auto* item : view.Items()) EXPECT_TRUE(item->ActiveSelf());

    adapter.count = 3;
    adapter.setUp.clear();
    view.OnItemsChanged();
    EXPECT_EQ(view.Items().size(), 5u);
    // Going from 5 to 3 sets up indexes 0 to 2 again and leaves the surplus copies 3 and 4 hidden
    // but still in Items.
    EXPECT_EQ(adapter.setUp, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(view.Items()[3]->ActiveSelf());
    EXPECT_FALSE(view.Items()[4]->ActiveSelf());

    // A copy of the pointers, to prove that growing reuses the same objects. With six items needed
    // and five present, one copy is added, which gives seven children with the sample.
    std::vector<Engine::GameObject*> before = view.Items();
    adapter.count = 6;
    view.OnItemsChanged();
    ASSERT_EQ(view.Items().size(), 6u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(view.Items()[i], before[i]);
    for (auto* item : view.Items()) EXPECT_TRUE(item->ActiveSelf());
    EXPECT_EQ(list.Children().size(), 7u);
}

TEST(ListViewTest, WithoutAnAdapterItBuildsNothing) {
    ViewTestScene s;
    auto& list = s.canvas->Object().CreateChild("list");
    auto& sample = list.CreateChild("sample");
    auto& view = list.AddComponent<View::ListView>(&sample);
    s.Frame();
    EXPECT_TRUE(view.Items().empty());
    // The one child is the sample itself.
    EXPECT_EQ(list.Children().size(), 1u);
}

} // namespace
