#pragma once
// The result menu at the end of a run: the final score and progress, a "new
// best" mark when the run beat the stored highscore, back to the main menu,
// and play again, which stays locked for three seconds after every showing
// while a countdown shows the seconds left. Exit and the back key are never
// locked.
#include "Game/Menus/IGameInfoPanel.h"
#include "App/Ui/Menus/IMenuController.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <cstdint>

namespace Engine {
class Button;
class FocusNavigator;
class GameObject;
class TextLabel;
} // namespace Engine
namespace Vostrel::Mossgard::Library::View { class CountdownTimer; }

namespace Vostrel::Skyrung::App::Ui::Menus {

class ResultMenuController : public Engine::Cloneable<ResultMenuController>,
                             public IMenuController,
                             public Game::Menus::IGameInfoPanel {
public:
    static constexpr const char* CountdownFormat = "{1}";
    static constexpr int64_t CountdownDuration = 30000000;

    struct Widgets {
        Engine::GameObject* view = nullptr;
        Engine::Button* exitButton = nullptr;
        Engine::Button* restartButton = nullptr;
        Engine::TextLabel* scoreText = nullptr;
        Engine::TextLabel* progressText = nullptr;
        Mossgard::Library::View::CountdownTimer* restartCountdown = nullptr;
        Engine::GameObject* newBest = nullptr;   // shown when the run set a new highscore
        Engine::FocusNavigator* navigator = nullptr;   // the keys' focus: on the restart once it unlocks
    };

    ResultMenuController() = default;
    ResultMenuController(const ResultMenuController& other) : Cloneable(other), _w(other._w) {}

    void SetWidgets(const Widgets& widgets) { _w = widgets; }
    const Widgets& GetWidgets() const { return _w; }

    void SetVisible(bool visible) override;
    void OnBackKey() override { OnExitClicked(); }
    void SetScore(int64_t score) override;
    void SetProgress(int64_t stacks) override;
    void OnExitClicked();
    void OnRestartClicked();
    bool Visible() const { return _visible; }
    bool RestartLocked() const;
    bool ShowsNewBest() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void RemapReferences(const Engine::CloneMap& map) override;

private:
    void OnCountdownEnd();

    Widgets _w;
    bool _visible = false;
    int64_t _highscoreBefore = 0;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
