#include "Game/Block.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/GameSounds.h"
#include "Game/Params.h"
#include "Library/Utils/MathA.h"

#include <algorithm>

namespace Vostrel::Skyrung::Game {

using Mossgard::Library::Utils::MathA;

// A copy is a fresh block: the flight state and the listeners stay with the original.
Block::Block(const Block& other) : Cloneable(other) {}

void Block::OnCreate() {
    _spriteRenderer = GetComponent<Engine::SpriteRenderer>();
    _rigidbody = GetComponent<Engine::Rigidbody>();
    _collider = GetComponent<Engine::BoxCollider>();
    // Only a flying block has work to do each frame; one waiting or stopped rests.
    SetResting(!_active);
}

Engine::SpriteRenderer* Block::Renderer() const {
    return _spriteRenderer ? _spriteRenderer : GetComponent<Engine::SpriteRenderer>();
}

// The designer's block object is never created in the scene, yet the stack
// reads its edges, so the collider is looked up when creation has not run.
Engine::BoxCollider* Block::Collider() const { return _collider ? _collider : GetComponent<Engine::BoxCollider>(); }

void Block::Setup(std::shared_ptr<Engine::Sprite> sprite, Engine::Vec2 initPosition, Engine::Vec2 destPosition,
                  float speed) {
    if (auto* renderer = Renderer()) renderer->SetSprite(std::move(sprite));
    _initPosition = {initPosition.x, initPosition.y + Params::BlockHeight};
    _midlePosition = initPosition;
    _destPosition = destPosition;
    _speed = speed;
    auto* body = _rigidbody ? _rigidbody : GetComponent<Engine::Rigidbody>();
    body->SetPosition(_initPosition);
    body->SetConstraints(Engine::Freeze::Rotation);
}

void Block::Move() {
    _active = true;
    SetResting(false);
    if (auto* body = _rigidbody ? _rigidbody : GetComponent<Engine::Rigidbody>()) body->SetResting(false);
    GameSounds::Play("flying", 0.2f);
}

void Block::OnUpdate() {
    if (!_active || _paused) return;
    _progress = std::clamp(_progress + Engine::Time::DeltaTime() * _speed, 0.0f, 1.0f);
    float remaining = 1 - _progress;
    float t = 1 - remaining * remaining;
    Engine::Vec2 point = MathA::Bezier(_initPosition, _midlePosition, _destPosition, t);
    _rigidbody->MovePosition(point);
    if (_progress >= 1) {
        _active = false;
        SetResting(true);
    }
}

void Block::Stop(bool stackUp) {
    _active = false;
    SetResting(true);
    // A stopped block never moves again: its body sleeps and the physics steps pass it by.
    if (auto* body = _rigidbody ? _rigidbody : GetComponent<Engine::Rigidbody>()) {
        body->Sleep();
        body->SetResting(true);
    }
    if (_stopApplied) return;
    _stopApplied = true;
    OnStop.Raise(this, stackUp);
}

} // namespace Vostrel::Skyrung::Game
