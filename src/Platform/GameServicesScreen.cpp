/*
 * Builds a paged list as a full-screen overlay out of engine UI objects and reports once when it
 * goes away. Open stores the data, Build creates the canvas children with a fixed pool of row
 * objects, and ShowPage writes one page of rows into that pool, so turning a page creates no row
 * objects. The page buttons call back into ShowPage with the neighbouring page number. The close
 * button, the sign-out button and destruction by other means all end in ReportClosed, where
 * _closed lets the handler run only once. Build must run before ShowPage, which uses the pointers
 * it stores.
 */
#include "Platform/GameServicesScreen.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"

#include <algorithm>

namespace Vostrel::Skyrung::Platform {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::LayoutRect;
using Engine::TextLabel;
using Engine::Vec2;

constexpr Color Backdrop{0.07f, 0.09f, 0.13f, 0.97f};
constexpr Color RowColor{0.14f, 0.17f, 0.23f, 1};
constexpr Color ButtonColor{0.22f, 0.45f, 0.78f, 1};
constexpr Color TextColor{0.95f, 0.96f, 0.98f, 1};
constexpr Color DetailColor{0.72f, 0.78f, 0.86f, 1};

constexpr float Width = 8.8f;
constexpr float RowHeight = 0.78f;
constexpr float RowGap = 0.08f;
constexpr float RowsTop = -2.0f;   // from the top edge

// A child element anchored to a point of its parent, placed by its pivot.
GameObject& Element(GameObject& parent, std::string name, Vec2 size, Vec2 anchor, Vec2 pivot, Vec2 position) {
    return LayoutRect::AddElement(parent, std::move(name), size, anchor, pivot, position).Object();
}

TextLabel& Label(GameObject& parent, std::string name, std::string text, Vec2 size, Vec2 anchor, Vec2 pivot,
                 Vec2 position, float fontSize, Engine::FontStyle style, Engine::HorizontalAlign align, Color color) {
    auto& o = Element(parent, std::move(name), size, anchor, pivot, position);
    auto& label = o.AddComponent<TextLabel>(std::move(text), fontSize, style);
    label.SetAlignment(align, Engine::VerticalAlign::Middle);
    label.SetBestFit(true, fontSize * 0.6f);
    label.SetColor(color);
    // Text takes no presses, so a press on a button's caption is left to the button it lies on.
    label.SetRaycastTarget(false);
    return label;
}

Engine::Button& MakeButton(GameObject& parent, std::string name, std::string text, Vec2 size, Vec2 anchor, Vec2 pivot,
                           Vec2 position) {
    // The name is copied here, not moved, because the caption's name is made from it below.
    auto& o = Element(parent, name, size, anchor, pivot, position);
    o.AddComponent<Engine::Image>(nullptr, ButtonColor);
    auto& button = o.AddComponent<Engine::Button>();
    Label(o, name + " Text", std::move(text), size, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, 0.36f,
          Engine::FontStyle::Bold, Engine::HorizontalAlign::Center, TextColor);
    return button;
}

} // namespace

GameServicesScreen& GameServicesScreen::Open(Engine::Scene& scene, std::string title, std::string summary,
                                             std::vector<Row> rows, ClosedHandler onClosed) {
    auto& canvas = Engine::Canvas::Create(scene, "GameServicesScreen");
    canvas.SetFollowCamera(true);
    canvas.SetSortingLayer(SortingLayer);
    auto& screen = canvas.Object().AddComponent<GameServicesScreen>();
    // The data must be in place before the two calls below: Build reads the title and summary, and
    // ShowPage counts the rows.
    screen._title = std::move(title);
    screen._summary = std::move(summary);
    screen._rows = std::move(rows);
    screen._onClosed = std::move(onClosed);
    screen.Build();
    screen.ShowPage(0);
    return screen;
}

void GameServicesScreen::Build() {
    auto& root = Object();
    // The backdrop covers the whole view and stops every press meant for the game beneath.
    auto& backdrop = root.CreateChild("Backdrop");
    backdrop.AddComponent<LayoutRect>().SetFillParent(true);
    backdrop.AddComponent<Engine::Image>(nullptr, Backdrop);

    const Vec2 top{0.5f, 1}, bottom{0.5f, 0};
    Label(root, "Title", _title, {Width, 0.8f}, top, top, {0, -0.35f}, 0.56f, Engine::FontStyle::Bold,
          Engine::HorizontalAlign::Center, TextColor);
    Label(root, "Summary", _summary, {Width, 0.5f}, top, top, {0, -1.2f}, 0.32f, Engine::FontStyle::Regular,
          Engine::HorizontalAlign::Center, DetailColor);

    // The full pool is made however few entries there are. The three vectors grow together, so one
    // index reaches a row's object, title and detail in ShowPage.
    for (int i = 0; i < RowsPerPage; ++i) {
        // Each row hangs by its top edge, 0.86 below the one before: row 0 at -2.0, row 1 at
        // -2.86, row 9 at -9.74.
        float y = RowsTop - static_cast<float>(i) * (RowHeight + RowGap);
        auto& row = Element(root, "Row " + std::to_string(i), {Width, RowHeight}, top, top, {0, y});
        row.AddComponent<Engine::Image>(nullptr, RowColor).SetRaycastTarget(false);
        const Vec2 left{0, 0.5f}, right{1, 0.5f};
        // The two labels share the row without overlapping: the title runs from 0.2 to 5.04, and
        // the detail, 3.56 wide and held 0.2 from the right edge, from 5.04 to 8.6.
        _rowTitles.push_back(&Label(row, "Title", "", {Width * 0.55f, RowHeight}, left, left, {0.2f, 0}, 0.3f,
                                    Engine::FontStyle::Bold, Engine::HorizontalAlign::Left, TextColor));
        _rowDetails.push_back(&Label(row, "Detail", "", {Width * 0.45f - 0.4f, RowHeight}, right, right, {-0.2f, 0},
                                     0.28f, Engine::FontStyle::Regular, Engine::HorizontalAlign::Right, DetailColor));
        _rowObjects.push_back(&row);
    }

    // Ten rows give -2.0 - 8.6 - 0.1 = -10.7, just under the last row, which ends at -10.52.
    float pagerY = RowsTop - RowsPerPage * (RowHeight + RowGap) - 0.1f;
    _previousButton = &MakeButton(root, "Previous", "<", {1.2f, 0.7f}, top, {0, 1}, {-Width / 2, pagerY});
    _nextButton = &MakeButton(root, "Next", ">", {1.2f, 0.7f}, top, {1, 1}, {Width / 2, pagerY});
    _pageLabel = &Label(root, "Page", "", {Width - 2.8f, 0.7f}, top, top, {0, pagerY}, 0.3f,
                        Engine::FontStyle::Regular, Engine::HorizontalAlign::Center, DetailColor);
    // _page is read at the time of the press. A press that asks for page -1 is clamped and stays
    // on page 0.
    _connections += _previousButton->OnClick.Add([this] { ShowPage(_page - 1); });
    _connections += _nextButton->OnClick.Add([this] { ShowPage(_page + 1); });

    _closeButton = &MakeButton(root, "Close", "Close", {3.2f, 0.85f}, bottom, bottom, {0, 0.35f});
    _connections += _closeButton->OnClick.Add([this] { Close(); });
}

void GameServicesScreen::EnableSignOut(SignOutHandler onSignOut) {
    // A second call is ignored, and the first handler stays in force.
    if (_signOutButton) return;
    const Vec2 corner{0, 0};
    _signOutButton = &MakeButton(Object(), "SignOut", "Sign out", {2.4f, 0.85f}, corner, corner, {0.4f, 0.35f});
    _connections += _signOutButton->OnClick.Add([this, onSignOut = std::move(onSignOut)] {
        // Once the close has been reported, a late press must not sign the player out.
        if (_closed) return;
        // The handler runs before Close, so sign-out is called before the close is reported. If it
        // closes the screen itself, the Close below returns at once.
        if (onSignOut) onSignOut();
        Close();
    });
}

int GameServicesScreen::PageCount() const {
    // Rounds up: 10 rows give 19 / 10 = 1 page and 11 give 20 / 10 = 2. No rows give 0, raised to
    // 1 so that the clamp in ShowPage has a valid range.
    return std::max(1, static_cast<int>((_rows.size() + RowsPerPage - 1) / RowsPerPage));
}

void GameServicesScreen::ShowPage(int page) {
    _page = std::clamp(page, 0, PageCount() - 1);
    auto visible = VisibleRows();
    for (size_t i = 0; i < _rowObjects.size(); ++i) {
        // On the last page of 23 rows, visible holds 3 entries, so pool rows 0 to 2 are filled and
        // 3 to 9 are emptied and hidden.
        bool shown = i < visible.size();
        _rowObjects[i]->SetActive(shown);
        _rowTitles[i]->SetText(shown ? visible[i].title : "");
        _rowDetails[i]->SetText(shown ? visible[i].detail : "");
    }
    bool paged = PageCount() > 1;
    _previousButton->Object().SetActive(paged);
    _nextButton->Object().SetActive(paged);
    _pageLabel->Object().SetActive(paged);
    _previousButton->SetInteractable(_page > 0);
    _nextButton->SetInteractable(_page < PageCount() - 1);
    _pageLabel->SetText("Page " + std::to_string(_page + 1) + " of " + std::to_string(PageCount()));
}

std::vector<GameServicesScreen::Row> GameServicesScreen::VisibleRows() const {
    // Page 2 of 23 rows starts at 20 and ends at min(23, 30) = 23. An empty list returns early,
    // since 0 >= 0.
    size_t first = static_cast<size_t>(_page) * RowsPerPage;
    if (first >= _rows.size()) return {};
    size_t last = std::min(_rows.size(), first + RowsPerPage);
    return {_rows.begin() + static_cast<std::ptrdiff_t>(first), _rows.begin() + static_cast<std::ptrdiff_t>(last)};
}

void GameServicesScreen::Close() {
    if (_closed) return;
    // Destroying the object also leads to OnDestroy. Whichever of the two reports comes first
    // wins, and the other finds _closed set.
    if (auto* scene = GetScene()) scene->Destroy(Object());
    ReportClosed();
}

void GameServicesScreen::OnDestroy() { ReportClosed(); }

void GameServicesScreen::ReportClosed() {
    if (_closed) return;
    // Set before the handler runs, so a handler that calls Close comes back at once instead of
    // reporting again.
    _closed = true;
    // The handler is moved into a local, so it no longer depends on the member while it runs.
    if (auto handler = std::move(_onClosed)) handler();
}

} // namespace Vostrel::Skyrung::Platform
