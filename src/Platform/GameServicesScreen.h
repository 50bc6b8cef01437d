#pragma once
// A game-services screen (the leaderboards or the achievements) as the
// platform shows it: a full-screen overlay above everything else, with a
// title, a summary line, a page of rows, page buttons when the rows need more
// than one page, a close button and, when asked for, a sign-out button that
// signs the player out and closes the screen. Closing it, or its object going
// away some other way, reports the close once.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class Button;
class Scene;
class TextLabel;
} // namespace Engine

namespace Vostrel::Skyrung::Platform {

class GameServicesScreen : public Engine::Component {
public:
    struct Row {
        std::string title;
        std::string detail;
        bool operator==(const Row&) const = default;
    };
    using ClosedHandler = std::function<void()>;
    using SignOutHandler = std::function<void()>;

    static constexpr int RowsPerPage = 10;
    // Above the game's own canvases.
    static constexpr int SortingLayer = 1000;

    GameServicesScreen() = default;

    // Builds the overlay as a new root object of `scene`, showing the first page.
    static GameServicesScreen& Open(Engine::Scene& scene, std::string title, std::string summary,
                                    std::vector<Row> rows, ClosedHandler onClosed);

    // Adds the sign-out button, which calls `onSignOut` and then closes the screen.
    void EnableSignOut(SignOutHandler onSignOut);
    // As the close button: removes the overlay and reports the close.
    void Close();
    bool Closed() const { return _closed; }

    const std::string& Title() const { return _title; }
    const std::string& Summary() const { return _summary; }
    const std::vector<Row>& Rows() const { return _rows; }
    int Page() const { return _page; }
    int PageCount() const;
    // Shows page `page` (clamped to the pages there are).
    void ShowPage(int page);
    // The rows on the page shown.
    std::vector<Row> VisibleRows() const;

    Engine::Button* CloseButton() const { return _closeButton; }
    Engine::Button* NextButton() const { return _nextButton; }
    Engine::Button* PreviousButton() const { return _previousButton; }
    // nullptr until EnableSignOut.
    Engine::Button* SignOutButton() const { return _signOutButton; }

protected:
    void OnDestroy() override;

private:
    void Build();
    void ReportClosed();

    std::string _title;
    std::string _summary;
    std::vector<Row> _rows;
    ClosedHandler _onClosed;
    int _page = 0;
    bool _closed = false;
    Engine::Button* _closeButton = nullptr;
    Engine::Button* _nextButton = nullptr;
    Engine::Button* _previousButton = nullptr;
    Engine::Button* _signOutButton = nullptr;
    Engine::TextLabel* _pageLabel = nullptr;
    std::vector<Engine::GameObject*> _rowObjects;
    std::vector<Engine::TextLabel*> _rowTitles;
    std::vector<Engine::TextLabel*> _rowDetails;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Platform
