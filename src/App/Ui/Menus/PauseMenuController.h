#pragma once
// The pause menu, over a paused run: the run's score and progress, resume,
// and leave for the main menu. The back key leaves, as the exit button does;
// the pause key (P, a gamepad's Start) resumes.
#include "Game/Menus/IGameInfoPanel.h"
#include "App/Ui/Menus/IMenuController.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

namespace Engine {
class Button;
class GameObject;
class TextLabel;
} // namespace Engine

namespace Vostrel::Skyrung::App::Ui::Menus {

class PauseMenuController : public Engine::Component,
                            public IMenuController,
                            public Game::Menus::IGameInfoPanel {
public:
    struct Widgets {
        Engine::GameObject* view = nullptr;
        Engine::Button* exitButton = nullptr;
        Engine::Button* resumeButton = nullptr;
        Engine::TextLabel* scoreText = nullptr;
        Engine::TextLabel* progressText = nullptr;
    };

    PauseMenuController() = default;

    void SetWidgets(const Widgets& widgets) { _w = widgets; }
    const Widgets& GetWidgets() const { return _w; }

    void SetVisible(bool visible) override;
    void OnBackKey() override { OnExitClicked(); }
    void SetScore(int64_t score) override;
    void SetProgress(int64_t stacks) override;
    void OnExitClicked();
    void OnResumeClicked();
    bool Visible() const { return _visible; }

protected:
    void OnStart() override;
    // The pause key on the pause menu resumes.
    void OnUpdate() override;

private:
    Widgets _w;
    bool _visible = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
