// The page scroller on a real canvas and scroll view: targets clamped to the
// pages, the snap in physics steps at the snapping speed stopping exactly at
// the page, the drag, the coast and its snap, the nearest page with ties to
// the lower one, the scaling of pages by their distance, and drags that end
// in odd ways.
#include "App/Shop/PageScrollRect.h"
#include "App/Shop/PageScroller.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using Vostrel::Skyrung::App::Shop::PageScroller;
using Vostrel::Skyrung::App::Shop::PageScrollRect;

namespace {

constexpr float PageWidth = 4;

// A canvas with a scroll view one page wide and `pages` pages of 4 units in its content.
class Pager {
public:
    explicit Pager(int pages) {
        Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
        runtime = std::make_unique<Engine::Runtime>();
        runtime->GetScene().Load([&](Engine::Scene& scene) {
            canvas = &Engine::Canvas::Create(scene, "Canvas", {9.6f, 12.8f});
            auto& viewRect = Engine::LayoutRect::AddElement(canvas->Object(), "View", {PageWidth, 6}, {0.5f, 0.5f},
                                                            {0.5f, 0.5f}, {0, 0});
            view = &viewRect.Object().AddComponent<PageScrollRect>();
            auto& content = Engine::LayoutRect::AddElement(viewRect.Object(), "Content", {PageWidth, 6},
                                                           {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
            view->SetContent(&content);
            for (int i = 0; i < pages; ++i) {
                auto& page = Engine::LayoutRect::AddElement(content.Object(), "Page", {PageWidth, 6}, {0, 0.5f},
                                                            {0.5f, 0.5f}, {0, 0});
                auto& part = Engine::LayoutRect::AddElement(page.Object(), "Scaled", {PageWidth, 6}, {0.5f, 0.5f},
                                                            {0.5f, 0.5f}, {0, 0});
                part.Object().AddComponent<Engine::Image>(nullptr, Engine::Color{1, 1, 1, 0.5f});
                scaled.push_back(&part);
            }
            // A hidden child is no page.
            auto& hidden = Engine::LayoutRect::AddElement(content.Object(), "Template", {PageWidth, 6}, {0, 0.5f},
                                                          {0.5f, 0.5f}, {0, 0});
            hidden.Object().SetActive(false);
            scroller = &content.Object().AddComponent<PageScroller>();
        });
        connection = scroller->OnPositionChanged.Add([this](int p) { reported.push_back(p); });
        scroller->OnChildrensUpdated();
        collected = reported;
        scroller->SetPosition(0);
        reported.clear();
    }
    ~Pager() { runtime.reset(); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) runtime->Frame(1.0f / 60);
    }
    float X() const { return scroller->GetComponent<Engine::LayoutRect>()->AnchoredPosition().x; }
    void SetX(float x) { scroller->GetComponent<Engine::LayoutRect>()->SetAnchoredPosition({x, 0}); }
    float Scale(int page) const { return scaled[static_cast<size_t>(page)]->LocalScale().x; }
    // Runs frames until the snap is over (at most `seconds`).
    void Settle(float seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && (scroller->Moving() || scroller->Scrolling() ||
                                                                scroller->ScrollingByEnertion());
             ++i)
            Frames();
    }
    // A press at x, moved by `dx` over `frames` frames, held there for `hold` frames, then released.
    void Drag(float x, float dx, int frames, int hold = 0, float releaseX = NAN) {
        canvas->PointerDown(0, {x, 0});
        Frames();
        for (int i = 1; i <= frames; ++i) {
            canvas->PointerMove(0, {x + dx * static_cast<float>(i) / static_cast<float>(frames), 0});
            Frames();
        }
        for (int i = 0; i < hold; ++i) Frames();
        float end = std::isnan(releaseX) ? x + dx : releaseX;
        if (!std::isnan(releaseX)) canvas->PointerMove(0, {end, 0});
        canvas->PointerUp(0, {end, 0});
    }

    std::unique_ptr<Engine::Runtime> runtime;
    Engine::Canvas* canvas = nullptr;
    PageScrollRect* view = nullptr;
    PageScroller* scroller = nullptr;
    std::vector<Engine::LayoutRect*> scaled;
    std::vector<int> reported;
    std::vector<int> collected;   // what collecting the pages reported
    Engine::Connection connection;
};

} // namespace

TEST(PageScrollerTest, PagesAreLaidOutAndTargetsAreClampedAndReported) {
    Pager pager(10);
    EXPECT_EQ(pager.scroller->PageCount(), 10);
    EXPECT_EQ(pager.scroller->ScrollRect(), pager.view);
    EXPECT_EQ(pager.view->Callback, pager.scroller);
    // Half the row minus the pages before minus half of the page itself.
    for (int p = 0; p < 10; ++p) EXPECT_FLOAT_EQ(pager.scroller->GetXForPosition(p), 20 - 4.0f * p - 2) << p;
    ASSERT_EQ(pager.collected, std::vector<int>{0});   // collecting aims at page 0
    struct Case {
        int asked, target;
    } cases[] = {{-1, 0}, {10, 9}, {3, 3}, {3, 3}, {-100, 0}, {9, 9}};
    for (auto c : cases) {
        pager.scroller->ScrollToPosition(c.asked);
        EXPECT_EQ(pager.scroller->GetCurrentPage(), c.target) << c.asked;
        EXPECT_EQ(pager.reported.back(), c.target) << c.asked;
        EXPECT_FLOAT_EQ(pager.scroller->DestX(), pager.scroller->GetXForPosition(c.target));
    }
    EXPECT_EQ(pager.reported.size(), 6u);   // also when the page did not change
}

TEST(PageScrollerTest, SetPositionPutsThePageInPlaceAtOnce) {
    Pager pager(10);
    pager.scroller->SetPosition(3);
    EXPECT_FLOAT_EQ(pager.X(), pager.scroller->GetXForPosition(3));
    EXPECT_EQ(pager.scroller->GetPositionToSnap(), 3);
    EXPECT_EQ(pager.reported.back(), 3);
    pager.Frames();
    EXPECT_FLOAT_EQ(pager.X(), pager.scroller->GetXForPosition(3));
    pager.Frames();
    EXPECT_FALSE(pager.scroller->Moving());
}

TEST(PageScrollerTest, TheSnapMovesAtTheSpeedInPhysicsStepsAndStopsExactlyAtThePage) {
    Pager pager(10);
    pager.scroller->SetPosition(0);
    pager.Frames(2);
    float start = pager.X();
    pager.scroller->ScrollToPosition(2);   // 8 units away: 0.2 units per step of 0.02 s
    float dest = pager.scroller->GetXForPosition(2);
    int steps = 0;
    float last = start;
    while (pager.scroller->Moving() && steps < 2000) {
        pager.scroller->ScrollToPosition(2);   // asking again changes nothing
        pager.runtime->Frame(Engine::Time::FixedDeltaTime);
        float x = pager.X();
        if (x != dest) {
            EXPECT_NEAR(last - x, 0.2f, 1e-4f);
        }
        last = x;
        ++steps;
    }
    EXPECT_EQ(pager.X(), dest);   // exactly, not nearly
    EXPECT_EQ(steps, 41);          // 40 steps of motion, one that finds it in place
}

TEST(PageScrollerTest, OfTwoPagesEquallyNearTheLowerOneIsChosen) {
    Pager pager(10);
    struct Case {
        float x;
        int page;
    } cases[] = {
        {pager.scroller->GetXForPosition(1) - 2, 1},   // exactly between pages 1 and 2
        {pager.scroller->GetXForPosition(1) - 2.01f, 2},
        {pager.scroller->GetXForPosition(0) + 50, 0},   // far past the first page
        {pager.scroller->GetXForPosition(9) - 50, 9},   // far past the last
        {pager.scroller->GetXForPosition(4), 4},
    };
    for (auto c : cases) {
        pager.SetX(c.x);
        EXPECT_EQ(pager.scroller->GetPositionToSnap(), c.page) << c.x;
    }
}

TEST(PageScrollerTest, ASlowDragSnapsToTheNearestPage) {
    struct Case {
        float dx;
        int page;
    } cases[] = {{-1.5f, 0}, {-2.6f, 1}, {-6.5f, 2}, {1.5f, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.dx);
        Pager pager(10);
        pager.Frames(2);
        pager.Drag(1, c.dx, 60, 30);   // a second of motion, then held still half a second
        EXPECT_FALSE(pager.scroller->Scrolling());
        pager.Frames();
        // Slow enough: the snap begins at once (past the first page the edge springs back first).
        if (c.dx < 0) {
            EXPECT_FALSE(pager.scroller->ScrollingByEnertion());
        }
        EXPECT_EQ(pager.scroller->GetCurrentPage(), c.page);
        pager.Settle();
        EXPECT_EQ(pager.X(), pager.scroller->GetXForPosition(c.page));
        EXPECT_EQ(pager.scroller->GetPositionToSnap(), c.page);
    }
}

TEST(PageScrollerTest, AFastFlingCoastsAndSnapsOnceSlowerThanAQuarterOfTheSpeed) {
    Pager pager(10);
    pager.Frames(2);
    pager.Drag(2, -3, 3);   // 3 units in 3 frames: about 60 units per second
    pager.Frames();
    ASSERT_TRUE(pager.scroller->ScrollingByEnertion());
    float previous = std::fabs(pager.view->Velocity().x);
    EXPECT_GT(previous, 2.5f);
    int frames = 0;
    while (pager.scroller->ScrollingByEnertion() && frames < 600) {
        previous = std::fabs(pager.view->Velocity().x);
        int nearest = pager.scroller->GetPositionToSnap();
        pager.Frames();
        ++frames;
        if (!pager.scroller->ScrollingByEnertion()) {
            // The first frame below 2.5 units per second; the page nearest then
            // (the content had coasted on in that frame before the check).
            EXPECT_LT(std::fabs(pager.view->Velocity().x), 2.5f + 1e-3f);
            EXPECT_GE(previous, 2.5f);
            EXPECT_LE(std::abs(pager.scroller->GetCurrentPage() - nearest), 1);
            EXPECT_EQ(pager.scroller->GetCurrentPage(), pager.scroller->GetPositionToSnap());
        }
    }
    EXPECT_GT(frames, 10);   // it did coast
    EXPECT_FALSE(pager.view->Inertia());
    int page = pager.scroller->GetCurrentPage();
    EXPECT_GE(page, 1);
    pager.Settle();
    EXPECT_EQ(pager.X(), pager.scroller->GetXForPosition(page));
}

TEST(PageScrollerTest, PagesScaleByDistanceAndGrowOnlyOnceTheViewSnaps) {
    Pager pager(10);
    pager.scroller->SetPosition(1);
    pager.Frames(60);
    EXPECT_NEAR(pager.Scale(1), 1.0f, 1e-4f);
    EXPECT_NEAR(pager.Scale(0), 0.8f, 1e-4f);   // 4 units away
    EXPECT_NEAR(pager.Scale(5), 0.8f, 1e-4f);
}

TEST(PageScrollerTest, APageDraggedToTheSnappingPointDoesNotGrowUntilTheViewSnaps) {
    Pager drag(10);
    drag.scroller->SetPosition(0);
    drag.Frames(60);
    float far = drag.Scale(1);
    EXPECT_NEAR(far, 0.8f, 1e-4f);
    drag.canvas->PointerDown(0, {1, 0});
    drag.Frames();
    for (int i = 1; i <= 40; ++i) {
        drag.canvas->PointerMove(0, {1 - 4.0f * static_cast<float>(i) / 40, 0});
        drag.Frames();
        EXPECT_LE(drag.Scale(1), far + 1e-6f) << i;   // page 1 nears the point but does not grow
    }
    drag.Frames(30);
    EXPECT_LE(drag.Scale(1), far + 1e-6f);
    EXPECT_LT(drag.Scale(0), 0.81f);   // page 0 moved away: it shrinks while dragged
    drag.canvas->PointerUp(0, {-3, 0});
    drag.Settle();
    drag.Frames(30);
    EXPECT_EQ(drag.scroller->GetCurrentPage(), 1);
    EXPECT_NEAR(drag.Scale(1), 1.0f, 1e-4f);
}

TEST(PageScrollerTest, OneSmoothStepOfTheScale) {
    Pager pager(3);
    pager.scroller->SetPosition(0);
    pager.Frames(60);
    ASSERT_NEAR(pager.Scale(1), 0.8f, 1e-5f);
    pager.SetX(pager.scroller->GetXForPosition(1));   // page 1 now in place: its target is 1
    pager.runtime->Frame(Engine::Time::FixedDeltaTime);
    EXPECT_NEAR(pager.Scale(1), 0.8f + 0.2f * 0.352f, 1e-5f);
}

TEST(PageScrollerTest, DragsThatEndOddlyStillEndAtAValidPage) {
    {
        SCOPED_TRACE("released far outside the view");
        Pager pager(10);
        pager.Frames(2);
        pager.Drag(1, -1, 10, 20, -30);
        pager.Settle();
        int page = pager.scroller->GetCurrentPage();
        EXPECT_GE(page, 0);
        EXPECT_LE(page, 9);
        EXPECT_EQ(pager.X(), pager.scroller->GetXForPosition(page));
    }
    {
        SCOPED_TRACE("a one-page row");
        Pager pager(1);
        pager.Frames(2);
        for (float dx : {-3.0f, 3.0f}) {
            pager.Drag(0.5f, dx, 3);
            pager.Settle();
            EXPECT_EQ(pager.scroller->GetCurrentPage(), 0);
            EXPECT_EQ(pager.X(), pager.scroller->GetXForPosition(0));
        }
    }
    {
        SCOPED_TRACE("presses during a snap");
        Pager pager(10);
        pager.scroller->ScrollToPosition(5);
        pager.Frames(5);
        for (int i = 0; i < 8; ++i) {
            pager.scroller->ScrollToPosition(pager.scroller->GetCurrentPage() + 1);
            pager.Frames(3);
        }
        EXPECT_EQ(pager.scroller->GetCurrentPage(), 9);
        pager.Settle();
        EXPECT_EQ(pager.X(), pager.scroller->GetXForPosition(9));
    }
    {
        SCOPED_TRACE("hidden during a drag");
        Pager pager(10);
        pager.Frames(2);
        pager.canvas->PointerDown(0, {1, 0});
        pager.Frames();
        pager.canvas->PointerMove(0, {-1, 0});
        pager.Frames();
        ASSERT_TRUE(pager.scroller->Scrolling());
        pager.canvas->Object().SetActive(false);
        EXPECT_FALSE(pager.scroller->Scrolling());
        pager.canvas->Object().SetActive(true);
        pager.Settle();
        int page = pager.scroller->GetCurrentPage();
        EXPECT_EQ(pager.X(), pager.scroller->GetXForPosition(page));
    }
}
