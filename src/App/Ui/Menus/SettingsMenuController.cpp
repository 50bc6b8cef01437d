/*
 * Keeps the switches of the settings menu and the real settings in step, in both directions. Sync
 * reads the settings through the static state methods and writes them to the switches, on start,
 * on showing and on each update while visible. A player's change travels the other way, from the
 * switch's event through the handler made by Bind to one of the Apply functions. The _syncing flag
 * separates the two directions. No setting is stored in this class, so the music player, sound
 * player, runtime and screen shake remain the source of truth.
 */
#include "App/Ui/Menus/SettingsMenuController.h"

#include "App/Ui/Menus/MenuAction.h"
#include "App/Ui/Menus/MenusController.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Library/Common/MusicPlayer.h"
#include "Library/Common/ScreenShake.h"
#include "Library/Common/SoundPlayer.h"
#include "Library/Common/StaticContainer.h"
#include "Library/L10n/LocaleHelper.h"
#include "Library/View/LocalizedText.h"
#include "Library/View/ToggleImageButton.h"

namespace Vostrel::Skyrung::App::Ui::Menus {

using Mossgard::Library::Common::ScreenShake;
using Mossgard::Library::Common::StaticContainer;
using Mossgard::Library::L10n::LocaleHelper;
using Mossgard::Library::View::ToggleImageButton;

// A cloned menu starts with the original's widget pointers, and this step points them at the
// clone's own widgets. A pointer added to Widgets needs a line here too, or the clone would go on
// using the original's widget.
void SettingsMenuController::RemapReferences(const Engine::CloneMap& map) {
    map.Remap(_w.view);
    map.Remap(_w.music);
    map.Remap(_w.sound);
    map.Remap(_w.fullscreen);
    map.Remap(_w.shake);
    map.Remap(_w.languageButton);
    map.Remap(_w.backButton);
}

bool SettingsMenuController::MusicOn() {
    auto* music = StaticContainer::MusicPlayer();
    return music && music->IsEnabled();
}

bool SettingsMenuController::SoundOn() {
    auto* sound = StaticContainer::SoundPlayer();
    return sound && sound->IsEnabled();
}

bool SettingsMenuController::FullscreenOn() {
    auto* runtime = Engine::Runtime::Current();
    return runtime && runtime->Fullscreen();
}

bool SettingsMenuController::ShakeOn() { return ScreenShake::IsEnabled(); }

namespace {

// Without a music player the press changes nothing, and the next Sync turns the switch back off,
// because MusicOn then reports false. The sound switch behaves alike.
void ApplyMusic(bool on) {
    if (auto* music = StaticContainer::MusicPlayer()) music->SetEnabled(on);
}
void ApplySound(bool on) {
    if (auto* sound = StaticContainer::SoundPlayer()) sound->SetEnabled(on);
}
void ApplyFullscreen(bool on) {
    if (auto* runtime = Engine::Runtime::Current()) runtime->SetFullscreen(on);
}
void ApplyShake(bool on) {
    ScreenShake::SetEnabled(on);
    Engine::Log::Info(std::string("[SettingsMenuController] screen shake : ") + (on ? "on" : "off"));
}

// Shows `on` on the switch when it shows otherwise.
void ShowState(ToggleImageButton* toggle, bool on) {
    // Writing only on a difference matters because Sync runs every frame while the menu is up: a
    // switch that is already right is left alone.
    if (toggle && toggle->IsChecked() != on) toggle->SetIsChecked(on);
}

} // namespace

void SettingsMenuController::Bind(ToggleImageButton* toggle, void (*apply)(bool)) {
    // A missing switch is logged and passed over, so the others still get their handlers.
    if (!toggle) {
        Engine::Log::Error("[SettingsMenuController] '" + Object().Name() + "' misses a switch");
        return;
    }
    _connections += toggle->OnCheckChanged.Add([this, apply](bool on) {
        // Changes that Sync itself makes are ignored; otherwise merely showing a state would apply
        // it to the setting again.
        if (!_syncing) apply(on);
    });
}

void SettingsMenuController::OnStart() {
    Sync();
    Bind(_w.music, &ApplyMusic);
    Bind(_w.sound, &ApplySound);
    Bind(_w.fullscreen, &ApplyFullscreen);
    Bind(_w.shake, &ApplyShake);
    _connections += MenuAction::Bind(_w.languageButton, *this, {this, &SettingsMenuController::NextLanguage});
    _connections += MenuAction::Bind(_w.backButton, *this, {this, &SettingsMenuController::OnBackKey});
}

void SettingsMenuController::Sync() {
    _syncing = true;
    ShowState(_w.music, MusicOn());
    ShowState(_w.sound, SoundOn());
    ShowState(_w.fullscreen, FullscreenOn());
    ShowState(_w.shake, ShakeOn());
    _syncing = false;
}

void SettingsMenuController::OnUpdate() {
    if (_visible) Sync();
}

void SettingsMenuController::SetVisible(bool visible) {
    _visible = visible;
    // Syncing before the view is activated lets the menu come up with the current states already
    // on its switches.
    if (visible) Sync();
    if (_w.view) _w.view->SetActive(visible);
}

void SettingsMenuController::OnBackKey() {
    if (auto* menus = GetScene()->FindComponent<MenusController>()) menus->ShowMainMenu();
}

void SettingsMenuController::NextLanguage() {
    auto* helper = LocaleHelper::Current();
    if (!helper) {
        Engine::Log::Error("[SettingsMenuController] NextLanguage : there are no texts to switch");
        return;
    }
    std::string next = helper->GetNextLocale();
    Engine::Log::Info("[SettingsMenuController] language : " + next);
    // The locale has to change before the refresh, which shows the scene's texts again in the
    // current one.
    helper->SetLocale(next);
    Mossgard::Library::View::LocalizedText::RefreshAll(*GetScene());
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
