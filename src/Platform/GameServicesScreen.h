#pragma once
// A game-services screen (the leaderboards or the achievements) over the
// game, drawn in the game's own look: a cream card on a dimmed view with a
// title plaque, a summary line, a page of rows (a row: an icon or a rank, its
// name, an optional second line, a detail on the right, greyed while locked),
// round arrow buttons when there is more than one page, a round close button
// and, when asked for, a sign-out button that signs the player out and closes
// the screen. Closing it, or its object going away some other way, reports the
// close once. The texts come as they are shown: the caller has put them in the
// player's language (the screen's own caption, "sign out", too).
//
// Widget names: services.close, services.next, services.previous, and
// services.item on the name of every row shown.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class Button;
class Image;
class LayoutRect;
class Scene;
class TextLabel;
} // namespace Engine

namespace Vostrel::Skyrung::Platform {

class GameServicesScreen : public Engine::Component {
public:
    struct Row {
        std::string title;    // the row's name
        std::string detail;   // on the right: a date, a score, a progress
        std::string note;     // a second line under the name; empty: none
        bool locked = false;  // greyed, with a padlock
        int rank = 0;         // a place on a leaderboard (1 up); 0: none
        bool operator==(const Row&) const = default;
    };
    struct ListPage {
        std::string heading;   // over the rows; empty: none
        std::vector<Row> rows;
    };
    using ClosedHandler = std::function<void()>;
    using SignOutHandler = std::function<void()>;

    static constexpr int RowsPerPage = 10;
    // Above the game's own canvases.
    static constexpr int SortingLayer = 1000;

    GameServicesScreen() = default;

    // Builds the overlay as a new root object of `scene`, showing the first page:
    // the rows in pages of RowsPerPage, or the pages as given, with room for
    // `rowsPerPage` rows a page (at most RowsPerPage; rows beyond are cut off).
    static GameServicesScreen& Open(Engine::Scene& scene, std::string title, std::string summary,
                                    std::vector<Row> rows, ClosedHandler onClosed);
    static GameServicesScreen& Open(Engine::Scene& scene, std::string title, std::string summary,
                                    std::vector<ListPage> pages, ClosedHandler onClosed,
                                    int rowsPerPage = RowsPerPage);

    // Adds the sign-out button (captioned `caption`), which calls `onSignOut` and then closes the screen.
    void EnableSignOut(SignOutHandler onSignOut, std::string caption = "Sign out");
    // As the close button: removes the overlay and reports the close.
    void Close();
    bool Closed() const { return _closed; }

    const std::string& Title() const { return _title; }
    const std::string& Summary() const { return _summary; }
    // Every row of every page, in order.
    std::vector<Row> Rows() const;
    const std::vector<ListPage>& Pages() const { return _pages; }
    int Page() const { return _page; }
    int PageCount() const;
    // Shows page `page` (clamped to the pages there are).
    void ShowPage(int page);
    // The rows on the page shown, and its heading.
    std::vector<Row> VisibleRows() const;
    std::string Heading() const;

    Engine::Button* CloseButton() const { return _closeButton; }
    Engine::Button* NextButton() const { return _nextButton; }
    Engine::Button* PreviousButton() const { return _previousButton; }
    // nullptr until EnableSignOut.
    Engine::Button* SignOutButton() const { return _signOutButton; }

protected:
    void OnDestroy() override;

private:
    struct RowView {
        Engine::GameObject* object = nullptr;
        Engine::Image* back = nullptr;
        Engine::Image* trophy = nullptr;
        Engine::Image* lock = nullptr;
        Engine::TextLabel* rank = nullptr;
        Engine::TextLabel* title = nullptr;
        Engine::TextLabel* note = nullptr;
        Engine::TextLabel* detail = nullptr;
        Engine::LayoutRect* titleRect = nullptr;
        float titleLift = 0;   // the name's place above the middle when there is a second line
    };

    void Build();
    void ShowRow(RowView& view, const Row& row, bool achievementLike);
    void ReportClosed();

    std::string _title;
    std::string _summary;
    std::vector<ListPage> _pages;
    ClosedHandler _onClosed;
    int _page = 0;
    int _rowsPerPage = RowsPerPage;
    bool _closed = false;
    Engine::Button* _closeButton = nullptr;
    Engine::Button* _nextButton = nullptr;
    Engine::Button* _previousButton = nullptr;
    Engine::Button* _signOutButton = nullptr;
    Engine::TextLabel* _pageLabel = nullptr;
    Engine::TextLabel* _headingLabel = nullptr;
    std::vector<RowView> _rowViews;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Platform
