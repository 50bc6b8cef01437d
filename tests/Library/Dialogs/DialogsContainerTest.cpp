// Dialogs, toasts and the progress overlay through the container.
#include "DialogsTestScene.h"

#include "Engine/Core/Time.h"
#include "Engine/Ui/Button.h"
#include "Library/Dialogs/Toast.h"

#include <gtest/gtest.h>

using namespace Vostrel::Mossgard::Library;
using Dialogs::TreeButtonDialog;
using DialogsTesting::DialogsTestScene;

namespace {

// Each test gets a scene of its own with a small English table, so the assertions can compare
// exact shown texts. The tests reach the dialogs through `s.container` and press buttons through
// the canvas, which lets hit testing take part in each click.
class DialogsContainerTest : public ::testing::Test {
protected:
    DialogsContainerTest() {
        s.WriteAsset("Languages/en/t.properties",
                     "title = Leave?\nmessage = You climbed {0} floors.\nfirst = First toast\nsecond = Second toast\n"
                     "dialog_yes = Yes\ndialog_no = No\ndialog_ok = OK\n");
        s.MakeLocaleHelper({"en"}, {"en"});
    }
    // A press and release in the middle of a button, through the canvas.
    void Press(Engine::Button* button) {
        // The button's world rectangle is read at the moment of the press, so call this once a
        // frame has run and wired the buttons. Pointer 0 goes down and up at the same point, which
        // makes one click.
        Engine::Vec2 at = button->GetComponent<Engine::LayoutRect>()->WorldRect().Center();
        s.canvas->PointerDown(0, at);
        s.canvas->PointerUp(0, at);
    }
    DialogsTestScene s;
};

TEST_F(DialogsContainerTest, APositiveClickLogsClosesTheDialogAndThenCallsItsHandler) {
    int positive = 0, negative = 0;
    // The positive handler captures this pointer by reference and is built before the show call
    // returns. The pointer is set by the time of the press, so the handler can ask whether its
    // dialog is already closed.
    TreeButtonDialog* dialog = nullptr;
    bool closedFirst = false;
    dialog = &s.container->ShowTwoButtonsDialog(
        "title", "message", [&] { ++positive; closedFirst = !dialog->Visible(); }, [&] { ++negative; });
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->Object().Parent(), &s.canvas->Object());
    EXPECT_EQ(dialog->Title()->ShownText(), "Leave?");
    EXPECT_FALSE(dialog->NeutralButton()->Object().ActiveSelf());
    s.Frame();   // the buttons are wired before the dialog's first frame
    Engine::LogCapture log;
    Press(dialog->PositiveButton());
    EXPECT_TRUE(log.Contains("[CommonDialogController] OnPositiveClicked"));
    EXPECT_EQ(positive, 1);
    EXPECT_EQ(negative, 0);
    EXPECT_TRUE(closedFirst);
    // The controller must have let go of the dialog as soon as the click is handled, while its
    // object is looked for only after one more frame. From that frame on `dialog` points to a
    // destroyed object and must not be used.
    EXPECT_FALSE(s.container->Controller()->HasActiveDialog());
    s.Frame();
    EXPECT_EQ(s.Scene().FindObject("CommonDialog"), nullptr);   // destroyed
}

TEST_F(DialogsContainerTest, ArgumentsReachTheMessageAndTheNegativeButtonCallsOnlyItsHandler) {
    int positive = 0, negative = 0;
    // The empty braces are the title's arguments and `{42}` the message's, which fill `{0}` in
    // "You climbed {0} floors."
    auto& dialog = s.container->ShowTwoButtonsDialog("title", {}, "message", {42}, [&] { ++positive; }, [&] { ++negative; });
    EXPECT_EQ(dialog.Message()->ShownText(), "You climbed 42 floors.");
    s.Frame();
    Engine::LogCapture log;
    Press(dialog.NegativeButton());
    EXPECT_TRUE(log.Contains("[CommonDialogController] OnNegativeClicked"));
    EXPECT_EQ(positive, 0);
    EXPECT_EQ(negative, 1);
}

TEST_F(DialogsContainerTest, AOneButtonDialogShowsOnlyItsNeutralButton) {
    int neutral = 0;
    auto& dialog = s.container->ShowOneButtonDialog("title", "message", [&] { ++neutral; });
    EXPECT_FALSE(dialog.PositiveButton()->Object().ActiveSelf());
    EXPECT_FALSE(dialog.NegativeButton()->Object().ActiveSelf());
    EXPECT_TRUE(dialog.NeutralButton()->Object().ActiveSelf());
    s.Frame();
    // The test passes no button text: "OK" is what the fixture's table holds under `dialog_ok`.
    EXPECT_EQ(dialog.NeutralButton()->Object().GetComponentInChildren<View::LocalizedText>()->ShownText(), "OK");
    Engine::LogCapture log;
    Press(dialog.NeutralButton());
    EXPECT_TRUE(log.Contains("[CommonDialogController] OnNeutralClicked"));
    EXPECT_EQ(neutral, 1);
}

TEST_F(DialogsContainerTest, TheBackKeyClosesTheTopDialogFirstWithoutCallingHandlers) {
    std::vector<int> counts;
    // `Release` gives up the returned connection without cutting the handler off, as the counts
    // below still arrive.
    s.container->Controller()->CountChangeHandler.Add([&](int n) { counts.push_back(n); }).Release();
    int handlers = 0;
    auto& first = s.container->ShowTwoButtonsDialog("title", "message", [&] { ++handlers; }, [&] { ++handlers; });
    auto& second = s.container->ShowOneButtonDialog("title", "message", [&] { ++handlers; });
    // The count goes 1, 2 as the dialogs open, then 1 when the back key closes the second and 0
    // when it closes the first. A third press finds nothing open, returns false and reports no
    // change.
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
    EXPECT_TRUE(s.container->OnBackKey());
    EXPECT_FALSE(second.Visible());
    EXPECT_TRUE(first.Visible());
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
    EXPECT_TRUE(s.container->OnBackKey());
    EXPECT_FALSE(s.container->OnBackKey());
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(handlers, 0);
}

TEST_F(DialogsContainerTest, ShowingAShownDialogOrHidingAHiddenOneChangesNothing) {
    auto& dialog = s.container->ShowOneButtonDialog("title", "message", [] {});
    int shown = 0, hidden = 0;
    // The handlers are added after the dialog is already on screen, so its first showing is not
    // counted and `shown` stays 0 unless the repeated `Show` fires.
    dialog.AddShownHandler([&](Engine::GameObject&) { ++shown; }).AddHiddenHandler([&](Engine::GameObject&) { ++hidden; });
    dialog.Show(*s.canvas->Rect());
    EXPECT_EQ(shown, 0);
    dialog.Hide();
    // No frame runs between the two calls, so the dialog object still exists for the second one.
    // That call must not fire the hidden handler again, hence a count of 1.
    dialog.Hide();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(s.container->Controller()->ActiveDialogs().size(), 0u);
}

TEST_F(DialogsContainerTest, TheProgressOverlayExistsOnceBetweenShowAndHide) {
    s.container->ShowProgress();
    auto* overlay = s.container->ProgressLayout();
    ASSERT_NE(overlay, nullptr);
    // Showing again keeps the same object and does not nest: the single `HideProgress` below ends
    // the overlay although it was shown twice.
    s.container->ShowProgress();
    EXPECT_EQ(s.container->ProgressLayout(), overlay);
    EXPECT_EQ(overlay->Parent(), &s.canvas->Object());
    EXPECT_TRUE(s.canvas->HitTest({0, 0}));   // it stops every pointer
    s.container->HideProgress();
    EXPECT_EQ(s.container->ProgressLayout(), nullptr);
    // Hiding with no overlay present is allowed and does nothing.
    s.container->HideProgress();
    s.Frame();
    EXPECT_FALSE(s.canvas->HitTest({0, 0}));
}

TEST_F(DialogsContainerTest, ANewToastReplacesTheOldOneAtOnceAndStaysTwoAndAHalfSeconds) {
    s.container->ShowToast("first");
    auto* first = s.container->CurrentToast();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponentInChildren<View::LocalizedText>()->ShownText(), "First toast");
    // Half a second passes before the second toast. If the first toast's timer still ruled, it
    // would have run 30 + 1 + 145 = 176 frames by the check below, past the 150 frames that 2.5 s
    // take at 60 a second, and the second toast would vanish too early.
    s.Frame(30);
    s.container->ShowToast("second");
    // The old toast is switched off at once but its object goes only with the next frame, so
    // `first` may still be read here and not after it.
    EXPECT_FALSE(first->ActiveSelf());
    auto* second = s.container->CurrentToast();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    s.Frame();
    EXPECT_EQ(s.canvas->Object().Children().size(), 1u);   // the first is gone
    s.Frame(60 * 2 + 25);   // 2.45 s after the second
    EXPECT_NE(s.container->CurrentToast(), nullptr);
    // The second toast has now had 1 + 145 + 10 = 156 frames, just over its 150.
    s.Frame(10);
    EXPECT_EQ(s.container->CurrentToast(), nullptr);
    EXPECT_TRUE(s.canvas->Object().Children().empty());
}

TEST_F(DialogsContainerTest, AToastWaitsWhileTheGameIsPaused) {
    s.container->ShowToast("message", {7});
    EXPECT_EQ(s.container->CurrentToast()->GetComponentInChildren<View::LocalizedText>()->ShownText(),
              "You climbed 7 floors.");
    Engine::Time::SetTimeScale(0);
    // At 60 frames a second this is 5 s, twice a toast's life, yet none of it counts while the
    // time scale is 0.
    s.Frame(300);
    EXPECT_NE(s.container->CurrentToast(), nullptr);
    Engine::Time::SetTimeScale(1);
    // With time running again the toast still has its whole 150 frames to go, and 160 are enough
    // to end it.
    s.Frame(160);
    EXPECT_EQ(s.container->CurrentToast(), nullptr);
}

TEST_F(DialogsContainerTest, MissingTemplatesAndCanvasAreClearErrors) {
    // This second container has been given neither templates nor a canvas, so each show call must
    // throw. The back key needs neither: with no dialog open it just returns false.
    auto& bare = s.Scene().CreateObject("bare").AddComponent<Dialogs::DialogsContainer>();
    EXPECT_THROW(bare.ShowToast("first"), std::logic_error);
    EXPECT_THROW(bare.ShowProgress(), std::logic_error);
    EXPECT_THROW(bare.ShowOneButtonDialog("t", "m", [] {}), std::logic_error);
    EXPECT_FALSE(bare.OnBackKey());
}

} // namespace

namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap and a toast
// resting exactly on a button's top counts as clear.
bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.Left() < b.Right() && b.Left() < a.Right() && a.Bottom() < b.Top() && b.Bottom() < a.Top();
}

} // namespace

// A toast moves clear of any button on screen (a shop's price button under its
// usual place); with none in the way it keeps its place.
TEST_F(DialogsContainerTest, AToastNeverCoversAButton) {
    // The first toast serves only to measure the usual place. It is hidden and a frame is run, so
    // that it is gone before the button is set up.
    s.container->ShowToast("first");
    auto home = s.container->CurrentToast()->GetComponent<Engine::LayoutRect>()->WorldRect();
    s.container->CurrentToast()->GetComponent<Dialogs::Toast>()->Hide();
    s.Frame();

    // A button whose upper part reaches 0.27 into the toast's usual place.
    Engine::Vec2 centre{home.Center().x, home.Bottom() + 0.27f - 0.62f};
    // 0.62 is half the button's height of 1.24, so a centre at `home.Bottom() + 0.27 - 0.62` puts
    // its top edge 0.27 above the toast's lower edge.
    auto& o = Engine::LayoutRect::AddElement(s.canvas->Object(), "Buy", {4.8f, 1.24f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {})
                  .Object();
    o.SetPosition({centre.x, centre.y, 0});
    auto& button = o.AddComponent<Engine::Button>();
    auto buttonRect = o.GetComponent<Engine::LayoutRect>()->WorldRect();
    // Without this overlap the checks below would pass even if toasts never moved.
    ASSERT_TRUE(Overlap(home, buttonRect));

    s.container->ShowToast("second");
    // No frame runs between showing and measuring, so `ShowToast` itself must have settled the
    // place.
    auto placed = s.container->CurrentToast()->GetComponent<Engine::LayoutRect>()->WorldRect();
    EXPECT_FALSE(Overlap(placed, buttonRect));
    EXPECT_NEAR(placed.Bottom(), buttonRect.Top(), 0.06f);   // just above it

    // A hidden button does not count.
    button.Object().SetActive(false);
    // The toast returns to its usual height, so the shift made for the second toast is not carried
    // over to later ones.
    s.container->ShowToast("first");
    EXPECT_NEAR(s.container->CurrentToast()->GetComponent<Engine::LayoutRect>()->WorldRect().Bottom(), home.Bottom(), 1e-4f);
}
