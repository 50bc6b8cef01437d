/*
 * Plays the climb as a loop driven by events: the first jump starts the stack, a stacked block
 * raises the count and moves the camera, and a break stops the stack and schedules the next run.
 * OnStart subscribes to the three events before it resets and starts the first run. The objects
 * are pointers copied in by Attach, and the handlers use them for as long as the component runs.
 */
#include "Content/Gameplay/DirectRun.h"

#include "Game/Persons/PersonUtils.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/PersonController.h"
#include "Game/SkinsContainer.h"
#include "Game/StackController.h"
#include "Library/Common/StaticContainer.h"

#include <string>

namespace Vostrel::Skyrung::Content::Gameplay {

using Game::Persons::Person;
using Game::Persons::PersonUtils;

DirectRun& DirectRun::Attach(Engine::Scene& scene, const GameplayObjects& objects) {
    auto& run = scene.CreateObject("DirectRun").AddComponent<DirectRun>();
    // OnStart and the handlers use stack, person, skins and camera unchecked, so these must not be
    // null.
    run._objects = objects;
    return run;
}

void DirectRun::OnStart() {
    _connections += _objects.stack->OnStackUp.Add({this, &DirectRun::OnStackUp});
    _connections += _objects.person->OnBroke.Add({this, &DirectRun::OnBroke});
    _connections += _objects.person->OnFirstJump.Add({this, &DirectRun::OnFirstJump});
    bool stored = Mossgard::Library::Common::StaticContainer::DataHelper() != nullptr;
    // Without stored data there is no choice to read, so the character is Blue.
    _objects.person->SetPerson(stored ? PersonUtils::GetCurrentPerson() : Person::Blue);
    ResetRun();
    StartRun();
}

void DirectRun::ResetRun() {
    const auto& firstWorld = *_objects.skins->Skins().at(0);
    _objects.person->SetShift(0);
    _objects.stack->SetFloorShift(0);
    _objects.stack->ReplaseSkin(firstWorld);
    _objects.stack->ResetController();
    _objects.person->ResetController();
    _objects.stack->SetPaused(false);
    _objects.camera->MoveCamera(0, 0);
    _stacksThisRun = 0;
}

void DirectRun::StartRun() {
    // The first run counts too: 1 after OnStart, 2 after the first restart.
    ++_runsStarted;
    _objects.person->OnGameStart();
}

void DirectRun::OnFirstJump() { _objects.stack->StartStack(); }

void DirectRun::OnStackUp(Game::Block* block, bool /*hightAccuracy*/) {
    ++_stacksThisRun;
    _objects.camera->MoveCamera(_objects.stack->GetBlockElevation(*block), CameraSpeed);
}

void DirectRun::OnBroke() {
    _objects.stack->StopStack();
    Engine::Log::Info("[DirectRun] OnBroke : floors stacked = " + std::to_string(_stacksThisRun));
    StartRoutine(RestartLater());
}

Engine::Routine DirectRun::RestartLater() {
    // StacksThisRun keeps the finished run's count during this wait; ResetRun then clears it.
    co_await Engine::Wait(RestartDelay);
    ResetRun();
    StartRun();
}

} // namespace Vostrel::Skyrung::Content::Gameplay
