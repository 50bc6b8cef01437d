// The horizontal scroll view: dragging, coasting with deceleration, elastic
// and clamped ends, and its notifications.
#include "UiTestScene.h"

#include "Engine/Ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Engine;
using UiTesting::UiTestScene;

namespace {

// A view 2 units wide over a row of five 2-unit pages, the first page in view.
class ScrollViewTest : public ::testing::Test {
protected:
    // The view is centred on the canvas and covers x from -1 to 1; the row, 10 wide and centred at
    // 4, covers -1 to 9, so their left edges meet. The content can therefore travel 10 - 2 = 8
    // units, from x = 4 (normalized 0) to x = -4 (normalized 1), and the expected numbers in the
    // tests follow from that.
    ScrollViewTest() {
        auto& viewObject = ui.Element("view", {2, 2});
        view = &viewObject.AddComponent<ScrollView>();
        auto& row = ui.Element("row", {10, 2}, {4, 0}, &viewObject);
        content = row.GetComponent<LayoutRect>();
        view->SetContent(content);
        view->OnDragBegan.Add([this] { events.push_back("begin"); }).Release();
        view->OnDragEnded.Add([this] { events.push_back("end"); }).Release();
        view->OnValueChanged.Add([this](Vec2 v) { values.push_back(v.x); }).Release();
        view->OnAfterLateUpdate.Add([this] { ++afterFrames; }).Release();
        ui.Frame();
    }
    float X() const { return content->AnchoredPosition().x; }
    // Drags by `dx` over `frames` frames, one move per frame.
    void Drag(float dx, int frames, bool release = true) {
        ui.canvas->PointerDown(0, {0, 0});
        // This step of 0.2 does not count towards the scrolled distance: Drag(-3) ends with the
        // pointer at -3.2, yet the content moves by 3.
        ui.canvas->PointerMove(0, {0.2f * (dx > 0 ? 1 : -1), 0});   // past the drag threshold
        for (int i = 1; i <= frames; ++i) {
            ui.canvas->PointerMove(0, {0.2f * (dx > 0 ? 1 : -1) + dx * i / frames, 0});
            ui.Frame();
        }
        // No frame runs between the last move and the release, so a fling starts with the speed
        // the drag had.
        if (release) ui.canvas->PointerUp(0, {0.2f * (dx > 0 ? 1 : -1) + dx, 0});
    }

    UiTestScene ui;
    ScrollView* view = nullptr;
    LayoutRect* content = nullptr;
    std::vector<std::string> events;
    std::vector<float> values;
    int afterFrames = 0;
};

TEST_F(ScrollViewTest, ADragMovesTheContentWithThePointer) {
    view->SetInertia(false);
    Drag(-3, 10);
    EXPECT_NEAR(X(), 4 - 3, 1e-3f);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 3.0f / 8, 1e-3f);
    EXPECT_NEAR(view->HorizontalNormalizedPosition(), 3.0f / 8, 1e-3f);
    int before = afterFrames;
    ui.Frame(3);
    EXPECT_EQ(afterFrames, before + 3);
    EXPECT_NEAR(X(), 1, 1e-3f);   // no inertia: it stays
}

TEST_F(ScrollViewTest, AFlingCoastsAndSlowsDown) {
    Drag(-2, 4);
    float v0 = std::fabs(view->Velocity().x);
    EXPECT_GT(v0, 5);
    float x0 = X();
    ui.Frame();
    float v1 = std::fabs(view->Velocity().x);
    EXPECT_LT(X(), x0);
    EXPECT_LT(v1, v0);
    ui.Frame(30);
    EXPECT_LT(std::fabs(view->Velocity().x), v1);
    EXPECT_GE(X(), -4 - 1e-3f);   // never beyond the far end for long
    ui.Frame(600);
    // The comparison is exact, so the slowing must end in a real zero and not in an ever smaller
    // remainder.
    EXPECT_EQ(view->Velocity().x, 0);
}

TEST_F(ScrollViewTest, AnElasticEndGivesWayWithResistanceAndSpringsBack) {
    Drag(1.5f, 5, false);
    float pulled = X() - 4;
    EXPECT_GT(pulled, 0.1f);
    EXPECT_LT(pulled, 1.5f);
    EXPECT_GT(view->HorizontalNormalizedPosition(), -1);
    EXPECT_LT(view->HorizontalNormalizedPosition(), 0);
    // The pointer is released where the drag left it, 0.2 + 1.5, so the way back comes from the
    // spring alone.
    ui.canvas->PointerUp(0, {1.7f, 0});
    ui.Frame(60);
    EXPECT_NEAR(X(), 4, 1e-3f);
    EXPECT_NEAR(view->HorizontalNormalizedPosition(), 0, 1e-3f);
}

TEST_F(ScrollViewTest, AClampedEndStopsTheContent) {
    view->SetMovement(ScrollView::MovementType::Clamped);
    Drag(1.5f, 5);
    EXPECT_NEAR(X(), 4, 1e-4f);
    Drag(-20, 5);
    EXPECT_NEAR(X(), -4, 1e-4f);
    // Inertia is still on here, so these frames show that speed left over from the drag cannot
    // push the content past the end.
    ui.Frame(10);
    EXPECT_NEAR(X(), -4, 1e-4f);
}

TEST_F(ScrollViewTest, DraggingFromAButtonOnAPageScrollsInsteadOfClicking) {
    view->SetInertia(false);
    int clicks = 0;
    // At -4 in a row centred at 4, the button lies at the canvas origin, right where Drag presses.
    auto& button = ui.MakeButton("buy", {1, 1}, {-4, 0}, clicks, &content->Object());
    Drag(-1, 4);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_NEAR(X(), 3, 1e-3f);
    ui.Tap(button.GetComponent<LayoutRect>()->WorldRect().Center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, ContentMovedByCodeIsReportedAsAChange) {
    // The frame run by the fixture may already have reported a value, and the count below must
    // start from zero.
    values.clear();
    content->SetAnchoredPosition({2, 0});
    ui.Frame();
    ASSERT_EQ(values.size(), 1u);
    // (4 - 2) / 8 = 0.25.
    EXPECT_NEAR(values[0], 0.25f, 1e-4f);
    ui.Frame();
    EXPECT_EQ(values.size(), 1u);
    view->SetHorizontalNormalizedPosition(1);
    EXPECT_NEAR(X(), -4, 1e-4f);
}

} // namespace
