/*
 * Logs the name of the object that entered the trigger, then raises OnCollide with its collider
 * for the listeners.
 */
#include "Game/PersonTrigger.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"

namespace Vostrel::Skyrung::Game {

void PersonTrigger::OnTriggerEnter(Engine::Collider& other) {
    Engine::Log::Debug("[PersonTrigger] OnTriggerEnter : " + other.Object().Name());
    OnCollide.Raise(other);
}

} // namespace Vostrel::Skyrung::Game
