#pragma once
// The character's trigger area: forwards every contact to the character.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

namespace Engine { class Collider; }

namespace Vostrel::Skyrung::Game {

class PersonTrigger : public Engine::Component {
public:
    using PersonTriggerHandler = Engine::Event<Engine::Collider&>::Handler;

    PersonTrigger() = default;

    // Raised with the other collider of every contact that begins.
    Engine::Event<Engine::Collider&> OnCollide;

protected:
    void OnTriggerEnter(Engine::Collider& other) override;
};

} // namespace Vostrel::Skyrung::Game
