// Keyboard and gamepad focus over a menu's buttons: the default, the moves,
// pressing, buttons that cannot take the focus, several menus at once, the
// keys during play, and the ring's look.
#include "Engine/Input/InputRouter.h"
#include "Engine/Render/RenderModule.h"
#include "Engine/Render/SoftwareBackend.h"
#include "Engine/Ui/FocusNavigation.h"
#include "Engine/Ui/FocusNavigator.h"
#include "Support/TempDir.h"
#include "UiTestScene.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

using namespace Engine;
using UiTesting::UiTestScene;

namespace {

// A menu of five buttons: a column of three (play, shop, records) and a row
// of two below it (sound on the left, links on the right).
//      [ play ]
//      [ shop ]
//     [records]
//   [sound] [links]
struct Menu {
    UiTestScene ui;
    GameObject* root = nullptr;
    FocusNavigator* nav = nullptr;
    std::array<int, 5> clicks{};
    Button *play = nullptr, *shop = nullptr, *records = nullptr, *sound = nullptr, *links = nullptr;

    Menu() {
        ui.rt.AddModule<FocusNavigation>();
        ui.rt.AddModule<InputRouter>();
        Input::Reset();
        root = &ui.Element("menu", {9.6f, 12.8f});
        play = &ui.MakeButton("menu.play", {3, 1}, {0, 3}, clicks[0], root);
        shop = &ui.MakeButton("menu.shop", {3, 1}, {0, 1.5f}, clicks[1], root);
        records = &ui.MakeButton("menu.records", {3, 1}, {0, 0}, clicks[2], root);
        sound = &ui.MakeButton("menu.sound", {1, 1}, {-2, -2}, clicks[3], root);
        links = &ui.MakeButton("menu.links", {1, 1}, {2, -2}, clicks[4], root);
        nav = &root->AddComponent<FocusNavigator>();
        ui.Frame();
    }
    // The keys of one frame, then the frame.
    void Keys(std::initializer_list<Key> keys) {
        for (Key k : keys) Input::PushKeyPressed(k);
        ui.Frame();
    }
};

TEST(FocusNavigatorTest, TheFocusStartsOnTheDefaultOrElseOnTheFirstButton) {
    Menu m;
    EXPECT_EQ(m.nav->Focused(), m.play);
    m.nav->SetDefaultFocus(m.records);
    EXPECT_EQ(m.nav->Focused(), m.records);
    // Hidden and shown again: back on the default, wherever the focus was.
    m.Keys({Key::Down});
    EXPECT_EQ(m.nav->Focused(), m.sound);
    m.root->SetActive(false);
    m.ui.Frame();
    EXPECT_EQ(FocusNavigator::Active(), nullptr);
    m.root->SetActive(true);
    m.ui.Frame();
    EXPECT_EQ(FocusNavigator::Active(), m.nav);
    EXPECT_EQ(m.nav->Focused(), m.records);
    // A default that cannot take the focus gives the first button.
    m.records->SetInteractable(false);
    m.root->SetActive(false);
    m.root->SetActive(true);
    m.ui.Frame();
    EXPECT_EQ(m.nav->Focused(), m.play);
}

TEST(FocusNavigatorTest, ArrowsGoToTheNearestButtonThatWayAndTabStepsInReadingOrder) {
    Menu m;
    struct Step {
        Key key;
        Button* Menu::*expected;
    };
    const Step steps[] = {
        {Key::Up, &Menu::play},       // nothing above: the focus stays
        {Key::Down, &Menu::shop},     {Key::Down, &Menu::records}, {Key::Down, &Menu::sound},
        {Key::Right, &Menu::links},   {Key::Right, &Menu::links},  {Key::Left, &Menu::sound},
        {Key::UpArrow, &Menu::records}, {Key::Up, &Menu::shop},
        {Key::Next, &Menu::records},  {Key::Next, &Menu::sound},   {Key::Next, &Menu::links},
        {Key::Next, &Menu::play},     // wraps round
        {Key::Previous, &Menu::links}, {Key::Previous, &Menu::sound},
    };
    for (const auto& s : steps) {
        m.Keys({s.key});
        EXPECT_EQ(m.nav->Focused(), m.*s.expected) << "after key " << static_cast<int>(s.key);
    }
    // The moves were taken: nothing of them is left for other readers.
    Input::PushKeyPressed(Key::Down);
    FocusNavigation().ProcessInput();
    EXPECT_FALSE(Input::KeyPressed(Key::Down));
}

TEST(FocusNavigatorTest, EnterSpaceAndAPressTheFocusedButtonOnce) {
    Menu m;
    m.Keys({Key::Press});
    EXPECT_EQ(m.clicks[0], 1);
    m.Keys({Key::Down, Key::Tap});   // in order: move, then press
    EXPECT_EQ(m.clicks[1], 1);
    EXPECT_EQ(m.clicks[0], 1);
    // A tap in a menu presses; it is no tap on the playfield.
    EXPECT_TRUE(Input::Pointers().empty());
    m.ui.Frame();
    EXPECT_EQ(m.clicks[1], 1);
}

TEST(FocusNavigatorTest, ButtonsThatCannotTakeTheFocusAreSkippedAndAFocusedOneThatGoesHandsItOn) {
    Menu m;
    m.shop->SetInteractable(false);
    m.sound->Object().SetActive(false);
    m.Keys({Key::Down});
    EXPECT_EQ(m.nav->Focused(), m.records);
    m.Keys({Key::Down});
    EXPECT_EQ(m.nav->Focused(), m.links);
    std::vector<Button*> expected{m.play, m.records, m.links};
    EXPECT_EQ(m.nav->Candidates(), expected);
    EXPECT_FALSE(m.nav->Focus(m.shop));
    // The focused button is hidden: the focus goes to the default.
    m.nav->SetDefaultFocus(m.records);
    m.links->Object().SetActive(false);
    m.ui.Frame();
    EXPECT_EQ(m.nav->Focused(), m.records);
    // Nothing can take the focus: nothing is focused, and presses do nothing.
    for (Button* b : {m.play, m.records}) b->SetInteractable(false);
    m.ui.Frame();
    EXPECT_EQ(m.nav->Focused(), nullptr);
    m.Keys({Key::Press, Key::Down});
    EXPECT_EQ(m.clicks, (std::array<int, 5>{}));
}

TEST(FocusNavigatorTest, TheMenuShownLastTakesTheKeys) {
    Menu m;
    int yes = 0;
    auto& dialog = m.ui.Element("dialog", {6, 4});
    auto& ok = m.ui.MakeButton("dialog.ok", {2, 1}, {0, 0}, yes, &dialog);
    auto& dialogNav = dialog.AddComponent<FocusNavigator>();
    m.ui.Frame();
    EXPECT_EQ(FocusNavigator::Active(), &dialogNav);
    m.Keys({Key::Down, Key::Press});
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(m.clicks[0], 0);
    EXPECT_EQ(dialogNav.Focused(), &ok);
    EXPECT_EQ(m.nav->Focused(), m.play);   // kept below
    dialog.SetActive(false);
    m.Keys({Key::Press});
    EXPECT_EQ(m.clicks[0], 1);
}

TEST(FocusNavigatorTest, DuringPlayATapIsAPressAtTheMiddleOfTheViewAndPauseIsTheBackKey) {
  {
    UiTestScene ui;   // no menu
    Input::Reset();
    for (Key k : {Key::Tap, Key::UpArrow, Key::Pause, Key::Sound, Key::Press, Key::Down}) Input::PushKeyPressed(k);
    FocusNavigation().ProcessInput();
    const auto& p = Input::Pointers();
    ASSERT_EQ(p.size(), 4u);   // two taps
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].phase, i % 2 ? PointerPhase::Up : PointerPhase::Down);
        EXPECT_EQ(p[i].screen, FocusNavigation::TapPoint);
        EXPECT_EQ(p[i].id, FocusNavigation::KeyPointer);
    }
    EXPECT_TRUE(Input::BackKeyReleased());
    EXPECT_FALSE(Input::KeyPressed(Key::Pause));
    EXPECT_TRUE(Input::KeyPressed(Key::Sound));   // for the sound switch's reader
    EXPECT_TRUE(Input::KeyPressed(Key::Down));    // no navigator: the moves and Enter stay for their readers
    EXPECT_TRUE(Input::KeyPressed(Key::Press));
    EXPECT_FALSE(Input::MenuFocus());
    Input::EndFrame();
  }
    // In a menu the pause key stays the pause key (the pause menu resumes on it).
    Menu m;
    m.Keys({});
    Input::PushKeyPressed(Key::Pause);
    FocusNavigation().ProcessInput();
    EXPECT_TRUE(Input::KeyPressed(Key::Pause));
    EXPECT_FALSE(Input::BackKeyReleased());
    EXPECT_TRUE(Input::MenuFocus());
    Input::EndFrame();
}

TEST(FocusNavigatorTest, TheRingFramesTheFocusedButtonOverTheMenu) {
    Menu m;
    auto& render = m.ui.rt.AddModule<RenderModule>(std::make_unique<SoftwareBackend>());
    (void)render;
    // Buttons in a colour of their own, on a dark background.
    auto& back = m.ui.Element("back", {9.6f, 12.8f});
    back.AddComponent<Image>().SetColor({0.15f, 0.2f, 0.35f, 1});
    back.SetSiblingIndex(0);
    for (Button* b : {m.play, m.shop, m.records, m.sound, m.links})
        b->Object().GetComponent<Image>()->SetColor({0.3f, 0.7f, 0.4f, 1});
    m.Keys({Key::Down});
    ASSERT_NE(m.nav->Ring(), nullptr);
    EXPECT_EQ(m.nav->Ring()->Target(), m.shop);
    // The ring is the menu's last element, so it is drawn over the buttons.
    EXPECT_EQ(&m.nav->Ring()->Object(), m.root->Children().back());
    RenderList list;
    m.nav->Ring()->CollectQuads(list, {});
    ASSERT_EQ(list.Items().size(), 1u);
    // One picture over the button, reaching no further than its edge.
    const RenderItem& ring = list.Items()[0];
    const float grow = FocusRing::Reach;
    EXPECT_LE(grow, 0);
    EXPECT_NEAR(ring.size.x, 3 + 2 * grow, 1e-5f);
    EXPECT_NEAR(ring.size.y, 1 + 2 * grow, 1e-5f);
    EXPECT_NEAR(ring.center.x, 0, 1e-5f);
    EXPECT_NEAR(ring.center.y, 1.5f, 1e-5f);
    // Its corners are round (the short side's half is the radius), its middle
    // is open, and across the band the dark outline comes, then the bright band.
    auto check = [grow](const Texture& t) {
        auto alpha = [&](int x, int y) { return t.Pixel(x, y) & 0xFF; };
        auto red = [&](int x, int y) { return t.Pixel(x, y) >> 24; };
        EXPECT_EQ(alpha(0, 0), 0u);
        EXPECT_EQ(alpha(t.Width() - 1, t.Height() - 1), 0u);
        EXPECT_EQ(alpha(t.Width() / 2, t.Height() / 2), 0u);
        const float perUnit = static_cast<float>(t.Height()) / (1 + 2 * grow);
        const int outline = static_cast<int>(FocusRing::Outline / 2 * perUnit);
        const int bright = static_cast<int>((FocusRing::Outline + FocusRing::Band / 2) * perUnit);
        EXPECT_GT(alpha(t.Width() / 2, outline), 150u);
        EXPECT_LT(red(t.Width() / 2, outline), 80u);
        EXPECT_EQ(alpha(t.Width() / 2, bright), 255u);
        EXPECT_GT(red(t.Width() / 2, bright), 240u);
        EXPECT_NEAR(static_cast<int>(alpha(0, t.Height() / 2)), static_cast<int>(alpha(t.Width() / 2, 0)), 8);   // the pill's end meets the edge
    };
    const auto& texture = ring.sprite->GetTexture();
    EXPECT_EQ(texture->Height(), static_cast<int>(std::ceil((1 + 2 * grow) * FocusRing::PixelsPerUnit)));
    check(*texture);
    // A larger window has the ring drawn again at its size, the same shape.
    ASSERT_TRUE(texture->CanRedraw());
    auto larger = texture->RedrawAt(texture->Width() * 2, texture->Height() * 2);
    ASSERT_NE(larger, nullptr);
    check(*larger);
    // The same frame again is the same picture.
    RenderList again;
    m.nav->Ring()->CollectQuads(again, {});
    EXPECT_EQ(again.Items()[0].sprite, ring.sprite);

    Testing::TempDir dir;
    std::string error;
    auto png = dir / "focus.png";
    ASSERT_TRUE(m.ui.rt.Screenshot(png, error)) << error;
    if (const char* keep = std::getenv("SKYRUNG_KEEP_SCREENSHOTS"); keep && *keep)
        std::filesystem::copy_file(png, std::filesystem::path(keep) / "focus-ring.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace

TEST(FocusNavigatorTest, TheRingShowsOnceKeysAreUsedAndGoesWithThePointer) {
    Menu m;
    RenderList list;
    Input::PushPointer(PointerPhase::Down, {5, 5});
    Input::PushPointer(PointerPhase::Up, {5, 5});
    m.ui.Frame();
    EXPECT_FALSE(FocusRing::KeysInUse());
    m.nav->Ring()->CollectQuads(list, {});
    EXPECT_TRUE(list.Items().empty());
    m.Keys({Key::Right});
    EXPECT_TRUE(FocusRing::KeysInUse());
    m.nav->Ring()->CollectQuads(list, {});
    EXPECT_EQ(list.Items().size(), 1u);
    // The sound key switches the sound, not the way of moving through the menu.
    Input::PushPointer(PointerPhase::Down, {5, 5});
    Input::PushPointer(PointerPhase::Up, {5, 5});
    m.ui.Frame();
    m.Keys({Key::Sound});
    EXPECT_FALSE(FocusRing::KeysInUse());
}
