#pragma once
// The settings, opened with the main menu's gear: music and sound each on or
// off, the language of the texts, fullscreen, screen shake, and the keys and
// gamepad buttons. Every switch shows the real state each frame it is up, so
// a change made elsewhere (the sound key, F11) shows at once. A new language
// is stored as the player's choice and every text of the scene is shown again
// in it at once. The back button and the back key return to the main menu.
#include "App/Ui/Menus/IMenuController.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <string>

namespace Engine {
class Button;
class GameObject;
} // namespace Engine
namespace Vostrel::Mossgard::Library::View {
class LocalizedText;
class ToggleImageButton;
} // namespace Vostrel::Mossgard::Library::View

namespace Vostrel::Skyrung::App::Ui::Menus {

class SettingsMenuController : public Engine::Cloneable<SettingsMenuController>, public IMenuController {
public:
    // The text key whose text, in each locale, is that language's own name.
    static constexpr const char* LanguageNameKey = "language_name";

    struct Widgets {
        Engine::GameObject* view = nullptr;   // the object shown and hidden
        Mossgard::Library::View::ToggleImageButton* music = nullptr;
        Mossgard::Library::View::ToggleImageButton* sound = nullptr;
        Mossgard::Library::View::ToggleImageButton* fullscreen = nullptr;
        Mossgard::Library::View::ToggleImageButton* shake = nullptr;
        Engine::Button* languageButton = nullptr;
        Engine::Button* backButton = nullptr;
    };

    SettingsMenuController() = default;
    SettingsMenuController(const SettingsMenuController& other) : Cloneable(other), _w(other._w) {}

    void SetWidgets(const Widgets& widgets) { _w = widgets; }
    const Widgets& GetWidgets() const { return _w; }

    void SetVisible(bool visible) override;
    void OnBackKey() override;
    bool Visible() const { return _visible; }

    // Moves to the next language of the list (after the last, the first) and shows it everywhere.
    void NextLanguage();

    // The states the switches show.
    static bool MusicOn();
    static bool SoundOn();
    static bool FullscreenOn();
    static bool ShakeOn();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void RemapReferences(const Engine::CloneMap& map) override;

private:
    void Sync();
    void Bind(Mossgard::Library::View::ToggleImageButton* toggle, void (*apply)(bool));

    Widgets _w;
    bool _visible = false;
    bool _syncing = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
