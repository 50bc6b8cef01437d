/*
 * Runs the story climb in an endless cycle without a main menu. Attach wires the controller, the
 * menus switcher and the panel together, and OnStart builds the column and the rules, then starts
 * Begin, which launches the first run one frame later. Each shown result comes back through
 * OnResultShown, which waits, resets the controller and starts the next run with the same rules.
 */
#include "Content/Story/StoryRun.h"

#include "App/Ui/Menus/MenusController.h"
#include "Content/Story/RunPanel.h"
#include "Engine/Core/CloneMap.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Game/GameController.h"
#include "Game/GameStats.h"
#include "Game/MainMenuBackground.h"
#include "Game/StoryNormalBackground.h"
#include "Game/StoryParallaxBackground.h"
#include "Game/SkinsContainer.h"
#include "Game/StoryGameLogic.h"
#include "Game/StorySkinsSpritesList.h"
#include "Library/Common/StaticContainer.h"

#include <string>

namespace Vostrel::Skyrung::Content::Story {

using App::Ui::Menus::MenusController;

StoryRun::StoryRun() = default;
StoryRun::~StoryRun() = default;

// The run counter, the last result and the connections are left out, so a copy begins with those
// empty.
StoryRun::StoryRun(const StoryRun& other)
    : Cloneable(other), _objects(other._objects), _controller(other._controller), _menus(other._menus),
      _panel(other._panel), _column(other._column), _logic(other._logic) {}

StoryRun& StoryRun::Attach(Engine::Scene& scene, const Gameplay::GameplayObjects& objects) {
    auto& game = scene.CreateObject("Game");
    auto& controller = game.AddComponent<Game::GameController>();
    controller.SetComponents(objects.camera, objects.stack, objects.person);
    auto& menus = game.AddComponent<MenusController>();
    auto& panel = RunPanel::Create(scene);
    // The switcher gets the panel before the run is added.
    menus.SetGamePanel(&panel);
    auto& run = game.AddComponent<StoryRun>();
    run._objects = objects;
    run._controller = &controller;
    run._menus = &menus;
    run._panel = &panel;
    return run;
}

void StoryRun::OnStart() {
    // The column and the rules serve every run of the process.
    _column = std::make_shared<Game::StorySkinsSpritesList>(_objects.skins->Skins());
    // The rules are built on the column, so it must exist first; the backgrounds set up next take
    // the same column.
    _logic = std::make_shared<Game::StoryGameLogic>(_column);
    SetUpBackgrounds();
    // Listening begins before the first run is launched, so no result of a run can be missed.
    _connections += _menus->OnResultShown.Add({this, &StoryRun::OnResultShown});
    StartRoutine(Begin());
}

void StoryRun::SetUpBackgrounds() {
    // The climb's two layers behind the tower, laid out for the camera at once
    // and shown; the menu backgrounds stay off while runs follow each other.
    auto skins = _objects.skins->Skins();
    // Each background is optional: a null pointer skips that layer and the others are still set
    // up.
    if (_objects.storyNormalBack) {
        _objects.storyNormalBack->Setup(skins, _column);
        _objects.storyNormalBack->Object().SetActive(true);
    }
    if (_objects.storyFarBack) {
        _objects.storyFarBack->Setup(skins, _column);
        _objects.storyFarBack->Object().SetActive(true);
    }
    for (auto* menuBack : {_objects.menuNormalBack, _objects.menuParallaxBack})
        if (menuBack) menuBack->Object().SetActive(false);
}

void StoryRun::OnUpdate() {
    if (!_controller || !Engine::Input::BackKeyReleased()) return;
    // The same key pauses and resumes, since each release flips the controller's current state.
    _controller->SetPaused(!_controller->Paused());
    Engine::Log::Info(std::string("[StoryRun] paused : ") + (_controller->Paused() ? "True" : "False"));
}

void StoryRun::RemapReferences(const Engine::CloneMap& map) {
    // The controller, menus and panel pointers are moved to the clone's own objects; the column
    // and rules stay shared.
    map.Remap(_controller);
    map.Remap(_menus);
    map.Remap(_panel);
}

Engine::Routine StoryRun::Begin() {
    // Every component has had its first-frame step (the controller has wired
    // the stack and the character) before the rules go in.
    co_await Engine::NextFrame();
    // The controller gets a plain pointer, so _logic has to stay alive as long as the controller
    // may use it.
    _controller->SetGameLogic(_logic.get());
    StartRun();
}

void StoryRun::StartRun() {
    ++_runsStarted;
    // The stored amount is read again for each run and replaces what the panel has counted up.
    // Without stored values the panel keeps its present figure.
    if (Mossgard::Library::Common::StaticContainer::DataHelper()) _panel->ShowMoney(Game::GameStats::GetMoney());
    _controller->StartNewGame();
}

void StoryRun::OnResultShown(int64_t score, int64_t progress) {
    _lastScore = score;
    _lastProgress = progress;
    // The restart is left to a routine so that the result stays for RestartDelay seconds and the
    // controller is not reset inside its own notification.
    StartRoutine(RestartLater());
}

Engine::Routine StoryRun::RestartLater() {
    co_await Engine::Wait(RestartDelay);
    // The finished run is cleared before StartRun counts and starts the new one.
    _controller->ResetGame();
    StartRun();
}

} // namespace Vostrel::Skyrung::Content::Story
