/*
 * Fills the main menu from the stored game statistics and turns its buttons into calls on the app
 * controller, the platform services, the menu switcher and the two sound players. OnStart wires
 * the buttons, and each target is looked up when a click arrives, so a missing one makes that
 * click do nothing. The sound switch runs both ways: a press sets both players, while
 * SyncSoundSwitch copies their state back to the switch on each showing and on each frame the menu
 * is visible. The _syncing flag keeps these two directions from feeding each other.
 */
#include "App/Ui/Menus/MainMenuController.h"

#include "App/SceneLookups.h"
#include "App/Ui/Menus/MenuAction.h"
#include "App/Ui/Menus/MenusController.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/TextLabel.h"
#include "App/AppController.h"
#include "App/AppLinks.h"
#include "Game/GameStats.h"
#include "Library/Common/MusicPlayer.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/SoundPlayer.h"
#include "Library/Common/StaticContainer.h"
#include "Library/View/LocalizedText.h"
#include "Library/View/ToggleImageButton.h"

#include <string>

namespace Vostrel::Skyrung::App::Ui::Menus {

using Mossgard::Library::Common::StaticContainer;
using Skyrung::Game::GameStats;

void MainMenuController::SetSocialUrls(std::string first, std::string second) {
    _firstSocialUrl = std::move(first);
    _secondSocialUrl = std::move(second);
}

// The statistics are read again on every showing, so the records and money changed by a run or a
// purchase appear on return. Hiding leaves the texts as they are.
void MainMenuController::SetVisible(bool visible) {
    _visible = visible;
    if (visible) {
        if (_w.highscoreText) _w.highscoreText->SetText("menu_highscore", {GameStats::GetHighscore()});
        if (_w.progressText) _w.progressText->SetText("menu_progress", {GameStats::GetStoryStacks()});
        if (_w.moneyText) _w.moneyText->SetText(std::to_string(GameStats::GetMoney()));
        SyncSoundSwitch();
    }
    // Comes after the texts are set, so the view appears with the current values already in place.
    if (_w.view) _w.view->SetActive(visible);
}

void MainMenuController::OnBackKey() {
    Engine::Log::Info("[MainMenuController] OnBackKey : quit");
    if (auto* runtime = Engine::Runtime::Current()) runtime->Quit();
}

void MainMenuController::OnPlayClicked() {
    if (auto* app = FindAppController(*this)) app->StartGame();
}

void MainMenuController::OnLeaderboardsClicked() {
    if (auto* services = StaticContainer::ServicesHelper()) services->ShowLeaderbord("", [](bool) {});
}

void MainMenuController::OnAchievsClicked() {
    if (auto* services = StaticContainer::ServicesHelper()) services->ShowAchevs([](bool) {});
}

// A player that isn't there counts as off, so with neither present the switch shows off.
bool MainMenuController::SoundOn() {
    auto* music = StaticContainer::MusicPlayer();
    auto* sound = StaticContainer::SoundPlayer();
    // On while either plays: a press then silences both, as a player expects of a switch that shows on.
    return (music && music->IsEnabled()) || (sound && sound->IsEnabled());
}

void MainMenuController::SyncSoundSwitch() {
    // Only once subscribed (the first showing comes before): the switch then shows the players' state without changing it.
    if (!_w.soundButton || !_soundSubscribed || _w.soundButton->IsChecked() == SoundOn()) return;
    // OnSoundChanged ignores changes while this is set. Without it, with music on and sound off,
    // moving the switch to on to match SoundOn() could be taken for a press and turn the sound on
    // too.
    _syncing = true;
    _w.soundButton->SetIsChecked(SoundOn());
    _syncing = false;
}

// The players change from elsewhere too (the sound key, the settings), so the
// shown switch follows them every frame the menu is up.
void MainMenuController::OnUpdate() {
    if (_visible) SyncSoundSwitch();
}

// Brings both players to the same state, even if only one was enabled before the press.
void MainMenuController::OnSoundChanged(bool checked) {
    if (_syncing) return;
    if (auto* music = StaticContainer::MusicPlayer()) music->SetEnabled(checked);
    if (auto* sound = StaticContainer::SoundPlayer()) sound->SetEnabled(checked);
}

void MainMenuController::OnStart() {
    _connections += MenuAction::Bind(_w.playButton, *this, {this, &MainMenuController::OnPlayClicked});
    _connections += MenuAction::Bind(_w.leaderboardsButton, *this, {this, &MainMenuController::OnLeaderboardsClicked});
    _connections += MenuAction::Bind(_w.achievsButton, *this, {this, &MainMenuController::OnAchievsClicked});
    // The address is read at the click, not here, so SetSocialUrls may also be called after
    // OnStart.
    _connections += MenuAction::Bind(_w.vkButton, *this, [this] { Skyrung::App::AppLinks::Open(_firstSocialUrl); });
    _connections += MenuAction::Bind(_w.fbButton, *this, [this] { Skyrung::App::AppLinks::Open(_secondSocialUrl); });
    if (_w.soundButton) {
        // The starting state is set before subscribing, so it can't reach OnSoundChanged and be
        // written to the players as if it were a press.
        _w.soundButton->SetIsChecked(SoundOn());
        _connections += _w.soundButton->OnCheckChanged.Add({this, &MainMenuController::OnSoundChanged});
        _soundSubscribed = true;
    }
    _connections += MenuAction::Bind(_w.shopButton, *this, [this] {
        if (auto* menus = FindMenus(*this)) menus->ShowShopMenu();
    });
    _connections += MenuAction::Bind(_w.settingsButton, *this, [this] {
        if (auto* menus = FindMenus(*this)) menus->ShowSettingsMenu();
    });
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
