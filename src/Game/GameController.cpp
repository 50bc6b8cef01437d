/*
 * Relays events between the stack, the character, the camera and the installed logic. The
 * character's first jump starts the stack; a stacked block sets the camera gliding and then
 * reaches the logic; a break stops the stack before the logic hears of it and the result is shown.
 * SetComponents must come before OnStart and SetGameLogic, and SetGameLogic before a reset, a new
 * run or a break, because these pointers are used without a null check.
 */
#include "Game/GameController.h"

#include "Game/Persons/PersonUtils.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/Menus/IGameMenus.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"

namespace Vostrel::Skyrung::Game {

using Menus::IGameMenus;

void GameController::SetComponents(CameraController* camera, StackController* stack, PersonController* person) {
    _cameraController = camera;
    _stackController = stack;
    _personController = person;
}

void GameController::OnStart() {
    _connections += _stackController->OnStackUp.Add({this, &GameController::OnStackUp});
    _connections += _personController->OnBroke.Add({this, &GameController::OnPersonBroken});
    _connections += _personController->OnFirstJump.Add({this, &GameController::OnPersonFirstJump});
    _personController->SetPerson(Game::Persons::PersonUtils::GetCurrentPerson());
}

void GameController::SetGameLogic(IGameLogic* gameLogic) {
    _gameLogic = gameLogic;
    gameLogic->Setup(_cameraController, _stackController, _personController);
    ResetGame();
}

void GameController::ResetGame() {
    _gameLogic->OnResetGame();
    _stackController->ResetController();
    _personController->ResetController();
    // Unpausing also puts the engine's time scale back to 1, so a run reset from the pause does
    // not start frozen.
    SetPaused(false);
}

// The scene's menus, as the app above the game implements them (none in a scene without menus).
IGameMenus* GameController::GameMenus() const {
    auto* scene = GetScene();
    return scene ? scene->FindComponent<IGameMenus>() : nullptr;
}

void GameController::StartNewGame() {
    auto* menus = GameMenus();
    auto* panel = menus ? menus->ShowGameMenu() : nullptr;
    // Without menus the logic receives null here, before OnStartNewGame.
    _gameLogic->SetGameMenu(panel);
    _gameLogic->OnStartNewGame();
    _personController->OnGameStart();
}

void GameController::OnPersonFirstJump() { _stackController->StartStack(); }

void GameController::OnStackUp(Block* block, bool hightAccuracy) {
    _cameraController->MoveCamera(_stackController->GetBlockElevation(*block), CameraSpeed);
    _gameLogic->OnStackUp(block, hightAccuracy);
}

void GameController::OnPersonBroken() {
    StopGame();
    _gameLogic->OnPersonBroken();
    // The figures are read after the logic has handled the break, so a change it makes there
    // reaches the result.
    int64_t score = _gameLogic->GetScore();
    int64_t progress = _gameLogic->GetProgress();
    if (auto* menus = GameMenus()) menus->ShowResultMenu(score, progress);
}

void GameController::StopGame() { _stackController->StopStack(); }

void GameController::SetPaused(bool paused) {
    _paused = paused;
    Engine::Time::SetTimeScale(paused ? 0.0f : 1.0f);
    _cameraController->SetPaused(paused);
    _stackController->SetPaused(paused);
    _personController->SetPaused(paused);
}

void GameController::SetPerson(Game::Persons::Person person) { _personController->SetPerson(person); }

} // namespace Vostrel::Skyrung::Game
