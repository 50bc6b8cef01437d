#pragma once
// The main menu, shown at start-up and between runs: the player's records
// (highscore and the height of the climb) and money, play, the shop, the
// platform's leaderboards and achievements, the game's two social pages and
// one switch for music and sound together (on while either plays), and the
// settings. The back key quits the game.
#include "App/Ui/Menus/IMenuController.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <string>

namespace Engine {
class Button;
class GameObject;
class TextLabel;
} // namespace Engine
namespace Vostrel::Mossgard::Library::View {
class LocalizedText;
class ToggleImageButton;
} // namespace Vostrel::Mossgard::Library::View

namespace Vostrel::Skyrung::App::Ui::Menus {

class MainMenuController : public Engine::Component, public IMenuController {
public:
    struct Widgets {
        Engine::GameObject* view = nullptr;   // the object shown and hidden
        Engine::Button* leaderboardsButton = nullptr;
        Engine::Button* achievsButton = nullptr;
        Engine::Button* vkButton = nullptr;
        Engine::Button* fbButton = nullptr;
        Mossgard::Library::View::ToggleImageButton* soundButton = nullptr;
        Engine::Button* shopButton = nullptr;
        Engine::Button* playButton = nullptr;
        Engine::Button* settingsButton = nullptr;
        Mossgard::Library::View::LocalizedText* highscoreText = nullptr;
        Mossgard::Library::View::LocalizedText* progressText = nullptr;
        Engine::TextLabel* moneyText = nullptr;
    };

    MainMenuController() = default;

    void SetWidgets(const Widgets& widgets) { _w = widgets; }
    const Widgets& GetWidgets() const { return _w; }
    // The addresses of the two social pages.
    void SetSocialUrls(std::string first, std::string second);

    void SetVisible(bool visible) override;
    void OnBackKey() override;
    void OnPlayClicked();
    bool Visible() const { return _visible; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void OnLeaderboardsClicked();
    void OnAchievsClicked();
    void OnSoundChanged(bool checked);
    static bool SoundOn();
    void SyncSoundSwitch();

    Widgets _w;
    std::string _firstSocialUrl;
    std::string _secondSocialUrl;
    bool _visible = false;
    bool _soundSubscribed = false;
    bool _syncing = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
