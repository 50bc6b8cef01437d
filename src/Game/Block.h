#pragma once
// One block of the tower. The stack sets it up with a picture, a start point,
// a destination and a speed; it then flies along a curve from the side of the
// screen onto the top of the tower and slides on until it arrives or the
// character stops it, by landing on it (stacked) or by breaking against its
// side. The stop is reported once, through OnStop.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <memory>

namespace Engine {
class BoxCollider;
class Rigidbody;
class Sprite;
class SpriteRenderer;
} // namespace Engine

namespace Vostrel::Skyrung::Game {

class Block : public Engine::Cloneable<Block> {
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

    // Edges from the box collider (its own offset and size, no scale) and the
    // object's world position.
    float TopOffset() const;
    float Top() const;
    float RightOffset() const;
    float Right() const;
    float BotOffset() const;
    float Bot() const;
    float LeftOffset() const;
    float Left() const;

    // Raised once, with the block and whether the character landed on it.
    Engine::Event<Block*, bool> OnStop;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::BoxCollider* Collider() const;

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
