#pragma once
// Builds the tower of a run: while active it generates blocks on a timer, each
// flying in from a random side at the height of the current top; it tells a
// high-accuracy stack (a block resting almost exactly above the previous one)
// from any other and reports every stack-up. Each stacked block makes the
// following ones faster and more frequent. It also owns the floor the tower
// stands on: it lifts it to the story height, dresses it for a world, and at a
// save point rebuilds it around a block while holding the blocks back.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Routine.h"

#include <memory>
#include <vector>

namespace Engine {
class GameObject;
class Sprite;
class SpriteRenderer;
} // namespace Engine

namespace Vostrel::Skyrung::Game {

class Block;
class SkinItem;

class StackController : public Engine::Component {
public:
    using StackUpHandler = Engine::Event<Block*, bool>::Handler;

    // Largest sideways distance from the previous stacked block, in world
    // units, for a high-accuracy stack (a distance of exactly this counts).
    static constexpr float HightAccuracyThreshold = 0.08f;

    StackController() = default;

    // The designer's set-up: the block object every block is a copy of, and the
    // floor tiles left to right, each on an object with a GameMovingObject.
    void SetBlockSample(Engine::GameObject* blockSample) { _blockSample = blockSample; }
    void SetFloors(std::vector<Engine::SpriteRenderer*> floors) { _floors = std::move(floors); }

    void ResetController();
    void StartStack();
    void StopStack();
    void SetPaused(bool paused);
    // Height of the block's top above the floor's reference level.
    float GetBlockElevation(const Block& block) const;
    void SetFloorShift(float shift);
    void ReplaseSkin(const SkinItem& skinItem);
    void ChangeSkin(const SkinItem& skinItem);
    void SetFloorAroundBlock(Block& block);
    // Puts a block straight onto the top of the tower at `x`, stopped as if it
    // had been landed on, without a flight and without a stack-up: no rewards,
    // and the blocks that follow keep their speed. Benchmarks build tall towers
    // this way, which no player could climb.
    Block& PlaceOnTop(float x);

    // How many of the newest blocks take part in the physics; those below them
    // have settled for good, far under the character and the flying block, and
    // are taken out of it (Rigidbody::SetSimulated), so that a tall tower costs
    // the physics steps no more than a short one.
    static constexpr size_t SimulatedBlocks = 10;

    // Raised for each block stacked while the run is active.
    Engine::Event<Block*, bool> OnStackUp;

    // What the tower is made of, for those who watch the run.
    const std::vector<Block*>& StackBlocks() const { return _stackBlocks; }
    const std::vector<Engine::SpriteRenderer*>& Floors() const { return _floors; }
    Engine::Vec3 InitFloorPosition() const { return _initFloorPosition; }
    float Shift() const { return _shift; }
    float SpeedMultiplier() const { return _speedMultiplier; }
    bool Active() const { return _active; }
    bool Paused() const { return _paused; }

protected:
    void OnCreate() override;

private:
    Engine::Routine GenerateBlocks();
    void GenerateBlock();
    // Where the next block's bottom goes: the top of the tower, or the floor's top.
    float TopLevel() const;
    // Takes the blocks below the SimulatedBlocks newest out of the physics.
    void SetAsideLowerBlocks();
    void OnBlockStopped(Block* block, bool stackUp);
    Engine::Routine ResumeNewFloorPause();

    Engine::GameObject* _blockSample = nullptr;
    std::vector<Engine::SpriteRenderer*> _floors;
    Engine::Vec3 _initFloorPosition{};
    float _shift = 0;
    std::vector<std::shared_ptr<Engine::Sprite>> _blockSprites;
    std::vector<Block*> _stackBlocks;
    Engine::Vec2 _lastBlockPosition;
    bool _active = false;
    bool _paused = false;
    float _speedMultiplier = 1;
    Engine::RoutineHandle _resumeNewFloorPauseRoutine;
    // The stack listens to each block it generates, until the run is reset.
    Engine::Connections _blockConnections;
};

} // namespace Vostrel::Skyrung::Game
