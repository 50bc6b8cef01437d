#pragma once
// The result menu at the end of a run: the final score beside the best one,
// the progress, the coins the run earned and the floors left to the next save
// point, a "new best" mark when the run beat the stored highscore, back to the
// main menu, and play again, which stays locked for three seconds after every
// showing while a countdown shows the whole seconds left (3, 2, 1). Exit and
// the back key are never locked.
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
namespace Vostrel::Mossgard::Library::View {
class CountdownTimer;
class LocalizedText;
} // namespace Vostrel::Mossgard::Library::View

namespace Vostrel::Skyrung::App::Ui::Menus {

class ResultMenuController : public Engine::Component,
                             public IMenuController,
                             public Game::Menus::IGameInfoPanel {
public:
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
        Engine::TextLabel* bestText = nullptr;          // the best score, after this run
        Engine::TextLabel* earnedText = nullptr;        // "+N": the coins this run earned
        Mossgard::Library::View::LocalizedText* nextSaveText = nullptr;   // floors left to the next save point
    };

    // The text key of the floors left to the next save point ({0} the floors).
    static constexpr const char* NextSaveKey = "result_next_save";
    // Floors from `stacks` up to the first save point above it (0: none above).
    static int64_t FloorsToNextSave(int64_t stacks);

    ResultMenuController() = default;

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

private:
    void OnCountdownEnd();

    Widgets _w;
    bool _visible = false;
    int64_t _highscoreBefore = 0;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
