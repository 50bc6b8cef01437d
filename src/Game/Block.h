#pragma once
// One block of the tower. The stack sets it up with a picture, a start point,
// a destination and a speed; it then flies along a curve from the side of the
// screen onto the top of the tower and slides on until it arrives or the
// character stops it, by landing on it (stacked) or by breaking against its
// side. The stop is reported once, through OnStop.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Game/BoxEdges.h"

#include <memory>

namespace Engine {
class BoxCollider;
class Rigidbody;
class Sprite;
class SpriteRenderer;
} // namespace Engine

namespace Vostrel::Skyrung::Game {

class Block : public Engine::Cloneable<Block>, public BoxEdges<Block> {
public:
    using StopHandler = Engine::Event<Block*, bool>::Handler;

    Block() = default;
    Block(const Block& other);

    // Shows `sprite` and places the block one block height above initPosition;
    // initPosition itself is the control point of the curve to destPosition.
    void Setup(std::shared_ptr<Engine::Sprite> sprite, Engine::Vec2 initPosition, Engine::Vec2 destPosition,
               float speed);
    void Move();
    // Ends the flight; the first call reports the stop through OnStop.
    void Stop(bool stackUp);
    void SetPaused(bool paused) { _paused = paused; }

    bool Active() const { return _active; }
    bool Paused() const { return _paused; }
    bool StopApplied() const { return _stopApplied; }
    float Progress() const { return _progress; }
    float Speed() const { return _speed; }
    Engine::SpriteRenderer* Renderer() const;

    // Its edges (TopOffset, Top, ... Left) come from BoxEdges, of its box collider.

    // Raised once, with the block and whether the character landed on it.
    Engine::Event<Block*, bool> OnStop;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    friend class BoxEdges<Block>;
    Engine::BoxCollider* Collider() const;
    const Engine::BoxCollider* EdgeBox() const { return Collider(); }

    Engine::SpriteRenderer* _spriteRenderer = nullptr;
    Engine::Rigidbody* _rigidbody = nullptr;
    Engine::BoxCollider* _collider = nullptr;
    Engine::Vec2 _initPosition;
    Engine::Vec2 _midlePosition;
    Engine::Vec2 _destPosition;
    float _speed = 0;
    float _progress = 0;
    bool _active = false;
    bool _paused = false;
    bool _stopApplied = false;
};

} // namespace Vostrel::Skyrung::Game
