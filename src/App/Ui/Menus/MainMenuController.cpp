#include "App/Ui/Menus/MainMenuController.h"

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

MainMenuController::MainMenuController(const MainMenuController& other)
    : Cloneable(other), _w(other._w), _firstSocialUrl(other._firstSocialUrl),
      _secondSocialUrl(other._secondSocialUrl) {}

void MainMenuController::SetSocialUrls(std::string first, std::string second) {
    _firstSocialUrl = std::move(first);
    _secondSocialUrl = std::move(second);
}

void MainMenuController::RemapReferences(const Engine::CloneMap& map) {
    map.Remap(_w.view);
    map.Remap(_w.leaderboardsButton);
    map.Remap(_w.achievsButton);
    map.Remap(_w.vkButton);
    map.Remap(_w.fbButton);
    map.Remap(_w.soundButton);
    map.Remap(_w.shopButton);
    map.Remap(_w.playButton);
    map.Remap(_w.highscoreText);
    map.Remap(_w.progressText);
    map.Remap(_w.moneyText);
}

void MainMenuController::SetVisible(bool visible) {
    _visible = visible;
    if (visible) {
        if (_w.highscoreText) _w.highscoreText->SetText("menu_highscore", {GameStats::GetHighscore()});
        if (_w.progressText) _w.progressText->SetText("menu_progress", {GameStats::GetStoryStacks()});
        if (_w.moneyText) _w.moneyText->SetText(std::to_string(GameStats::GetMoney()));
        SyncSoundSwitch();
    }
    if (_w.view) _w.view->SetActive(visible);
}

void MainMenuController::OnBackKey() {
    Engine::Log::Info("[MainMenuController] OnBackKey : quit");
    if (auto* runtime = Engine::Runtime::Current()) runtime->Quit();
}

void MainMenuController::OnPlayClicked() {
    if (auto* app = GetScene()->FindComponent<Skyrung::App::AppController>()) app->StartGame();
}

void MainMenuController::OnLeaderboardsClicked() {
    if (auto* services = StaticContainer::ServicesHelper()) services->ShowLeaderbord("", [](bool) {});
}

void MainMenuController::OnAchievsClicked() {
    if (auto* services = StaticContainer::ServicesHelper()) services->ShowAchevs([](bool) {});
}

bool MainMenuController::SoundOn() {
    auto* music = StaticContainer::MusicPlayer();
    auto* sound = StaticContainer::SoundPlayer();
    return music && sound && music->IsEnabled() && sound->IsEnabled();
}

void MainMenuController::SyncSoundSwitch() {
    // Only once subscribed (the first showing comes before): the switch then shows the players' state without changing it.
    if (!_w.soundButton || !_soundSubscribed || _w.soundButton->IsChecked() == SoundOn()) return;
    _syncing = true;
    _w.soundButton->SetIsChecked(SoundOn());
    _syncing = false;
}

void MainMenuController::OnSoundChanged(bool checked) {
    if (_syncing) return;
    if (auto* music = StaticContainer::MusicPlayer()) music->SetEnabled(checked);
    if (auto* sound = StaticContainer::SoundPlayer()) sound->SetEnabled(checked);
}

void MainMenuController::OnStart() {
    _connections += MenuAction::Bind(_w.playButton, *this, {this, &MainMenuController::OnPlayClicked});
    _connections += MenuAction::Bind(_w.leaderboardsButton, *this, {this, &MainMenuController::OnLeaderboardsClicked});
    _connections += MenuAction::Bind(_w.achievsButton, *this, {this, &MainMenuController::OnAchievsClicked});
    _connections += MenuAction::Bind(_w.vkButton, *this, [this] { Skyrung::App::AppLinks::Open(_firstSocialUrl); });
    _connections += MenuAction::Bind(_w.fbButton, *this, [this] { Skyrung::App::AppLinks::Open(_secondSocialUrl); });
    if (_w.soundButton) {
        _w.soundButton->SetIsChecked(SoundOn());
        _connections += _w.soundButton->OnCheckChanged.Add({this, &MainMenuController::OnSoundChanged});
        _soundSubscribed = true;
    }
    _connections += MenuAction::Bind(_w.shopButton, *this, [this] {
        if (auto* menus = GetScene()->FindComponent<MenusController>()) menus->ShowShopMenu();
    });
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
