/*
 * Builds a full-screen list overlay from the engine's UI elements and turns its pages. Both ways
 * of opening end in one path: the pages are stored and cut to size, Build makes the card with a
 * fixed set of row views, and ShowPage fills those same views again for each page. Build has to
 * run first, because it sets the pointers ShowPage writes through. Closing by a button, by a call
 * or by destruction meets in ReportClosed, which lets the handler run once.
 */
#include "Platform/GameServicesScreen.h"

#include "Engine/Assets/Assets.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Ui/WidgetName.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>

namespace Vostrel::Skyrung::Platform {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::HorizontalAlign;
using Engine::LayoutRect;
using Engine::TextLabel;
using Engine::Vec2;

// The game's menu look: a cream card with a navy rim over a dimmed view,
// candy buttons with white icons, navy and cream type in the game's bold face.
namespace ScreenLook {
constexpr Color Dim{0.03f, 0.05f, 0.12f, 0.82f};
constexpr Color Ink{0.11f, 0.14f, 0.27f, 1};
constexpr Color Soft{0.36f, 0.40f, 0.53f, 1};
constexpr Color Faded{0.55f, 0.58f, 0.66f, 1};
constexpr Color Cream{1.0f, 0.98f, 0.93f, 1};
constexpr Color Gold{0.72f, 0.53f, 0.04f, 1};
constexpr Color Blue{0.25f, 0.55f, 0.89f, 1};
constexpr Color Grey{0.58f, 0.61f, 0.69f, 1};
constexpr Color Red{0.90f, 0.36f, 0.32f, 1};
constexpr Color RowOpen{1, 1, 1, 1};
constexpr Color RowLocked{0.90f, 0.90f, 0.92f, 1};
} // namespace ScreenLook

// Layout is written in view pixels and divided by this: the 600 x 800 view is 9.6 x 12.8 units.
constexpr float PixelsPerUnit = 62.5f;
constexpr const char* ArtFolder = "Menus/";
constexpr float CardY = 372;                     // the card's centre, view pixels from the top
constexpr float RowsTop = 178, RowsBottom = 640;   // the rows' band on the card

// Serves for sizes and offsets alike: 125 pixels become 2 units.
Vec2 ScreenPx(float w, float h) { return {w / PixelsPerUnit, h / PixelsPerUnit}; }
// A point of the 600 x 800 view as an offset from the card's centre.
Vec2 OnCard(float x, float y) { return ScreenPx(x - 300, CardY - y); }

// The menus' pictures, each loaded once per size; a picture that cannot be
// loaded leaves its element a plain tint (with one line in the log).
std::shared_ptr<Engine::Sprite> ScreenArt(const std::string& name, Vec2 size) {
    // Weak pointers let a picture go when the last element using it is gone; the next request then
    // loads it again.
    static std::map<std::string, std::weak_ptr<Engine::Sprite>> loaded;
    // The size is part of the key because a sprite is loaded for one size, so the same picture at
    // two sizes is two entries.
    std::string key = name + "@" + std::to_string(size.x) + "x" + std::to_string(size.y);
    if (auto sprite = loaded[key].lock()) return sprite;
    if (Engine::Assets::Root().empty()) return nullptr;
    try {
        auto sprite = Engine::Assets::LoadSprite(std::string(ArtFolder) + name, size);
        // Stored only after a load that worked, so a picture that failed is tried again at the
        // next request.
        loaded[key] = sprite;
        return sprite;
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("[GameServicesScreen] ") + name + " is drawn plain: " + e.what());
        return nullptr;
    }
}

// `position` is the offset of the element's centre from the parent's centre, in units, with y
// pointing up.
GameObject& Element(GameObject& parent, std::string name, Vec2 size, Vec2 position) {
    return LayoutRect::AddElement(parent, std::move(name), size, {0.5f, 0.5f}, {0.5f, 0.5f}, position).Object();
}

Engine::Image& Picture(GameObject& parent, std::string name, const std::string& picture, Vec2 size, Vec2 position,
                       Color color = Color::White()) {
    auto& o = Element(parent, std::move(name), size, position);
    auto& image = o.AddComponent<Engine::Image>(ScreenArt(picture, size), color);
    // Pictures let presses through, so an icon lying on a button does not take the press from it.
    image.SetRaycastTarget(false);
    return image;
}

TextLabel& Label(GameObject& parent, std::string name, std::string text, Vec2 size, Vec2 position, float fontSize,
                 Color color, HorizontalAlign align = HorizontalAlign::Center,
                 Engine::FontStyle style = Engine::FontStyle::Bold) {
    auto& o = Element(parent, std::move(name), size, position);
    auto& label = o.AddComponent<TextLabel>(std::move(text), fontSize, style);
    label.SetAlignment(align, Engine::VerticalAlign::Middle);
    label.SetWrap(false);
    // A long text stays on one line and shrinks instead, down to 60% of the size asked for: 0.5
    // may become 0.3.
    label.SetBestFit(true, fontSize * 0.6f);
    label.SetColor(color);
    label.SetRaycastTarget(false);
    return label;
}

// A candy button: the tinted base picture with its content on it; held, it darkens.
Engine::Button& CandyButton(GameObject& parent, std::string name, const std::string& widget, const std::string& shape,
                            Vec2 size, Vec2 position, Color color) {
    auto& o = Element(parent, std::move(name), size, position);
    o.AddComponent<Engine::WidgetName>(widget);
    // Added directly and not through Picture, which would switch off the raycast target the button
    // needs for its presses.
    o.AddComponent<Engine::Image>(ScreenArt(shape, size), color);
    auto& button = o.AddComponent<Engine::Button>();
    button.SetTints(Color::White(), {0.78f, 0.78f, 0.80f, 1}, {0.72f, 0.72f, 0.74f, 0.45f});
    return button;
}

Engine::Button& RoundButton(GameObject& parent, std::string name, const std::string& widget, float diameterPx,
                            Vec2 position, Color color, const std::string& icon) {
    // The button is a little higher than wide, and the icon sits above its middle by 3.5% of the
    // height: for 60 pixels the height is 64.2 and the icon is raised by about 2.2.
    Vec2 size = ScreenPx(diameterPx, diameterPx * 1.07f);
    auto& button = CandyButton(parent, std::move(name), widget, "button_round.svg", size, position, color);
    Picture(button.Object(), "Icon", "icon_" + icon + ".svg", ScreenPx(diameterPx * 0.5f, diameterPx * 0.5f),
            {0, size.y * 0.035f});
    return button;
}

} // namespace

GameServicesScreen& GameServicesScreen::Open(Engine::Scene& scene, std::string title, std::string summary,
                                             std::vector<Row> rows, ClosedHandler onClosed) {
    std::vector<ListPage> pages;
    // Each page takes RowsPerPage rows and the last one the rest. An empty list gives no pages at
    // all, which the screen shows as one page without rows.
    for (size_t first = 0; first < rows.size(); first += RowsPerPage) {
        size_t last = std::min(rows.size(), first + RowsPerPage);
        pages.push_back({"", {rows.begin() + static_cast<std::ptrdiff_t>(first),
                              rows.begin() + static_cast<std::ptrdiff_t>(last)}});
    }
    return Open(scene, std::move(title), std::move(summary), std::move(pages), std::move(onClosed));
}

GameServicesScreen& GameServicesScreen::Open(Engine::Scene& scene, std::string title, std::string summary,
                                             std::vector<ListPage> pages, ClosedHandler onClosed,
                                             int rowsPerPage) {
    auto& canvas = Engine::Canvas::Create(scene, "GameServicesScreen");
    canvas.SetFollowCamera(true);
    canvas.SetSortingLayer(SortingLayer);
    auto& screen = canvas.Object().AddComponent<GameServicesScreen>();
    screen._title = std::move(title);
    screen._summary = std::move(summary);
    // At least 1, because Build divides the rows' band by this number.
    screen._rowsPerPage = std::clamp(rowsPerPage, 1, static_cast<int>(RowsPerPage));
    // Rows that do not fit are dropped, not moved to a further page, so a caller with a longer
    // list must split it first.
    for (auto& page : pages)
        if (page.rows.size() > static_cast<size_t>(screen._rowsPerPage)) page.rows.resize(screen._rowsPerPage);
    screen._pages = std::move(pages);
    screen._onClosed = std::move(onClosed);
    // Build reads the title, the summary and the row count, so these are set before it.
    screen.Build();
    screen.ShowPage(0);
    return screen;
}

void GameServicesScreen::Build() {
    auto& root = Object();
    // The backdrop covers the whole view and stops every press meant for the game beneath.
    auto& backdrop = root.CreateChild("Backdrop");
    backdrop.AddComponent<LayoutRect>().SetFillParent(true);
    backdrop.AddComponent<Engine::Image>(nullptr, ScreenLook::Dim);

    // The card: 560 x 690 around (300, 372), above the banner at the bottom.
    auto& card = Picture(root, "Card", "card_services.svg", ScreenPx(560, 690), {0, (400 - CardY) / PixelsPerUnit},
                         ScreenLook::Cream)
                     .Object();
    // Picture switched this off; the card takes presses itself, so they do not go on to the
    // backdrop.
    card.GetComponent<Engine::Image>()->SetRaycastTarget(true);
    auto& plaque = Picture(card, "TitlePlaque", "title_plaque.svg", ScreenPx(400, 92), OnCard(300, 66)).Object();
    Label(plaque, "Title", _title, ScreenPx(300, 52), ScreenPx(0, 0), 0.56f, ScreenLook::Cream);
    Label(card, "Summary", _summary, ScreenPx(480, 30), OnCard(300, 128), 0.32f, ScreenLook::Soft);
    _headingLabel = &Label(card, "Heading", "", ScreenPx(340, 32), OnCard(270, 158), 0.36f, ScreenLook::Ink,
                           HorizontalAlign::Left);
    _pageLabel = &Label(card, "Page", "", ScreenPx(110, 30), OnCard(486, 158), 0.3f, ScreenLook::Soft,
                        HorizontalAlign::Right);

    // Seven rows share the 462 pixels at 66 each, which leaves a height of 60 and a gap of 6. Up
    // to eight rows count as tall and have room for a second line under the name; with nine the
    // height falls to about 45.
    float pitch = (RowsBottom - RowsTop) / static_cast<float>(_rowsPerPage);
    float height = pitch - 6;
    bool tall = height > 50;
    for (int i = 0; i < _rowsPerPage; ++i) {
        float y = RowsTop + pitch * (static_cast<float>(i) + 0.5f);
        RowView v;
        auto& back = Picture(card, "Row " + std::to_string(i), "row_card.svg", ScreenPx(500, height), OnCard(300, y));
        v.object = &back.Object();
        v.back = &back;
        auto& row = *v.object;
        float icon = std::min(height - 12, 40.0f);
        // Trophy, padlock and rank share one spot, 30 pixels from the left edge of the 500-pixel
        // row. ShowRow switches on at most one of them.
        v.trophy = &Picture(row, "Trophy", "icon_trophy.svg", ScreenPx(icon, icon), ScreenPx(-250 + 30, 0));
        v.lock = &Picture(row, "Lock", "icon_lock.svg", ScreenPx(icon, icon), ScreenPx(-250 + 30, 0));
        v.rank = &Label(row, "Rank", "", ScreenPx(44, height - 8), ScreenPx(-250 + 30, 0), 0.4f, ScreenLook::Gold);
        // How far the name moves up when a note stands below it, in pixels: 12 for a row 60 high.
        // Low rows keep the name in the middle.
        v.titleLift = tall ? height * 0.2f : 0;
        // Positions are centres, so half the width is added to the left edge: 60 + 145 puts a
        // 290-pixel name 60 pixels into the row. It ends 10 pixels before the detail text begins.
        v.title = &Label(row, "Name", "", ScreenPx(290, tall ? height * 0.46f : height - 10), ScreenPx(-250 + 60 + 145, 0),
                         tall ? 0.34f : 0.38f, ScreenLook::Ink, HorizontalAlign::Left);
        v.titleRect = v.title->Object().GetComponent<LayoutRect>();
        v.title->Object().AddComponent<Engine::WidgetName>("services.item");
        v.note = &Label(row, "Note", "", ScreenPx(286, height * 0.38f), ScreenPx(-250 + 60 + 143, -height * 0.22f), 0.26f,
                        ScreenLook::Soft, HorizontalAlign::Left, Engine::FontStyle::Regular);
        v.detail = &Label(row, "Detail", "", ScreenPx(128, height - 12), ScreenPx(250 - 12 - 64, 0), 0.3f,
                          ScreenLook::Soft, HorizontalAlign::Right);
        // The view holds plain pointers to elements that live under the card, so it is of use only
        // while the card exists.
        _rowViews.push_back(v);
    }

    _previousButton = &RoundButton(card, "Previous", "services.previous", 60, OnCard(90, 676), ScreenLook::Blue,
                                   "previous");
    _nextButton = &RoundButton(card, "Next", "services.next", 60, OnCard(510, 676), ScreenLook::Blue, "next");
    // No check for the first or last page is needed here, since ShowPage clamps the number.
    _connections += _previousButton->OnClick.Add([this] { ShowPage(_page - 1); });
    _connections += _nextButton->OnClick.Add([this] { ShowPage(_page + 1); });

    _closeButton = &RoundButton(card, "Close", "services.close", 58, OnCard(548, 44), ScreenLook::Red, "close");
    _connections += _closeButton->OnClick.Add([this] { Close(); });
}

// Works only after Build, as it looks up the card by its name. A second call changes nothing: the
// first handler and caption stay.
void GameServicesScreen::EnableSignOut(SignOutHandler onSignOut, std::string caption) {
    if (_signOutButton) return;
    auto* card = Object().FindChild("Card");
    if (!card) return;
    Vec2 size = ScreenPx(210, 54);
    _signOutButton = &CandyButton(*card, "SignOut", "", "button_pill.svg", size, OnCard(300, 676), ScreenLook::Grey);
    Label(_signOutButton->Object(), "Text", std::move(caption), ScreenPx(170, 32), {0, size.y * 0.035f}, 0.3f,
          ScreenLook::Cream);
    _connections += _signOutButton->OnClick.Add([this, onSignOut = std::move(onSignOut)] {
        // A press that arrives after the screen has closed must not sign the player out.
        if (_closed) return;
        // Runs before Close, so the sign-out is asked for before the closed handler hears of it.
        if (onSignOut) onSignOut();
        Close();
    });
}

// Never 0, even without pages. ShowPage relies on this: with 0 the upper bound of its clamp would
// be -1, below the lower one.
int GameServicesScreen::PageCount() const { return std::max(1, static_cast<int>(_pages.size())); }

// The rows of all pages in order, as copies and without the headings. Rows cut off on opening are
// not among them.
std::vector<GameServicesScreen::Row> GameServicesScreen::Rows() const {
    std::vector<Row> rows;
    for (const auto& page : _pages) rows.insert(rows.end(), page.rows.begin(), page.rows.end());
    return rows;
}

// Views are used again from page to page, so each property that depends on the row is set in both
// cases; one left out would keep the look of the row shown before.
void GameServicesScreen::ShowRow(RowView& v, const Row& row, bool achievementLike) {
    v.back->SetColor(row.locked ? ScreenLook::RowLocked : ScreenLook::RowOpen);
    v.trophy->Object().SetActive(achievementLike && !row.locked);
    v.lock->Object().SetActive(achievementLike && row.locked);
    v.rank->Object().SetActive(row.rank > 0);
    v.rank->SetText(row.rank > 0 ? std::to_string(row.rank) : "");
    v.title->SetText(row.title);
    // A name alone sits in the middle of its row; with a second line, above it.
    Vec2 at = v.titleRect->AnchoredPosition();
    // Only y changes; x stays as Build set it. The lift is kept in pixels and becomes units here:
    // 12 pixels are 0.192.
    v.titleRect->SetAnchoredPosition({at.x, row.note.empty() ? 0 : v.titleLift / PixelsPerUnit});
    v.title->SetColor(row.locked ? ScreenLook::Soft : ScreenLook::Ink);
    v.note->Object().SetActive(!row.note.empty());
    v.note->SetText(row.note);
    v.note->SetColor(row.locked ? ScreenLook::Faded : ScreenLook::Soft);
    v.detail->SetText(row.detail);
    v.detail->SetColor(row.locked ? ScreenLook::Faded : ScreenLook::Ink);
}

void GameServicesScreen::ShowPage(int page) {
    _page = std::clamp(page, 0, PageCount() - 1);
    auto visible = VisibleRows();
    // Rows with a rank are a leaderboard's; the others show a trophy or a padlock.
    for (size_t i = 0; i < _rowViews.size(); ++i) {
        bool shown = i < visible.size();
        // A page with fewer rows than views hides the rest, so nothing of the page before remains.
        _rowViews[i].object->SetActive(shown);
        // A row with no rank, no lock and no note gets neither trophy nor padlock, which suits a
        // plain line of text.
        if (shown) ShowRow(_rowViews[i], visible[i], visible[i].rank == 0 && (visible[i].locked || !visible[i].note.empty()));
    }
    std::string heading = Heading();
    _headingLabel->Object().SetActive(!heading.empty());
    _headingLabel->SetText(heading);
    bool paged = PageCount() > 1;
    _previousButton->Object().SetActive(paged);
    _nextButton->Object().SetActive(paged);
    _pageLabel->Object().SetActive(paged);
    // At either end the button stays visible but cannot be pressed: on the first of three pages
    // Previous is off, Next is on and the label reads "1 / 3".
    _previousButton->SetInteractable(_page > 0);
    _nextButton->SetInteractable(_page < PageCount() - 1);
    _pageLabel->SetText(std::to_string(_page + 1) + " / " + std::to_string(PageCount()));
}

std::vector<GameServicesScreen::Row> GameServicesScreen::VisibleRows() const {
    // Without pages _page is still 0, which would index past the end of the empty list.
    if (_pages.empty()) return {};
    return _pages[static_cast<size_t>(_page)].rows;
}

std::string GameServicesScreen::Heading() const {
    if (_pages.empty()) return "";
    return _pages[static_cast<size_t>(_page)].heading;
}

// Destroying the object leads to OnDestroy, which reports too. Whichever report comes second finds
// _closed set and does nothing.
void GameServicesScreen::Close() {
    if (_closed) return;
    if (auto* scene = GetScene()) scene->Destroy(Object());
    ReportClosed();
}

// Covers a screen destroyed without Close, so its opener still gets the closed call.
void GameServicesScreen::OnDestroy() { ReportClosed(); }

void GameServicesScreen::ReportClosed() {
    if (_closed) return;
    // Set before the handler runs, so a handler that calls Close again returns at once.
    _closed = true;
    // The handler is moved into a local first, so it stays alive while it runs and the screen no
    // longer holds what it captured. An empty one is skipped.
    if (auto handler = std::move(_onClosed)) handler();
}

} // namespace Vostrel::Skyrung::Platform
