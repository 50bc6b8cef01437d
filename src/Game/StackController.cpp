/*
 * Runs the tower from a timer routine and from the stop events of its blocks. StartStack begins
 * the loop that calls GenerateBlock; each new block joins _stackBlocks while still in flight, and
 * its OnStop leads to OnBlockStopped, which rates the landing, raises OnStackUp and speeds up what
 * follows. SetFloorAroundBlock pauses the same loop for a while through SetPaused. A world's
 * pictures must be set with ReplaseSkin or ChangeSkin before the first block is made.
 */
#include "Game/StackController.h"

#include "Game/Ui/GameMovingObject.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/Block.h"
#include "Game/Params.h"
#include "Game/SkinItem.h"
#include "Library/Utils/MathA.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace Vostrel::Skyrung::Game {

using Game::Ui::GameMovingObject;
using Mossgard::Library::Utils::MathA;

namespace {

// Marks that no block has been stacked yet; no real position can equal it.
constexpr float NoPosition = -std::numeric_limits<float>::infinity();
constexpr float StartX = 5.8f;          // blocks start just beyond the side of the view
constexpr float DestinationX = 0.6f;    // and stop this far past the centre line
constexpr float NewFloorHold = 1.5f;    // seconds the blocks wait while a new floor slides in

// The list must not be empty: callers test it first or get it from RequireBlocks.
std::shared_ptr<Engine::Sprite> RandomSprite(const std::vector<std::shared_ptr<Engine::Sprite>>& sprites) {
    return sprites[static_cast<size_t>(MathA::Random(0, static_cast<int64_t>(sprites.size())))];
}

// A world's block pictures; a world without any is refused before anything is changed.
std::vector<std::shared_ptr<Engine::Sprite>> RequireBlocks(const SkinItem& skinItem, const char* operation) {
    auto blocks = skinItem.Blocks();
    if (blocks.empty())
        throw std::invalid_argument(std::string("[StackController] ") + operation + " : the world " +
                                    std::to_string(static_cast<int32_t>(skinItem.Skin())) + " has no block pictures");
    return blocks;
}

} // namespace

void StackController::OnCreate() {
    _lastBlockPosition = {NoPosition, NoPosition};
    if (_floors.empty() || !_floors[0]) throw std::logic_error("[StackController] OnCreate : no floor tiles are set");
    // Every tile slides in at a save point: a tile without its mover is refused now, not at the first save point.
    for (size_t i = 0; i < _floors.size(); ++i)
        if (!_floors[i] || !_floors[i]->GetComponent<GameMovingObject>())
            throw std::logic_error("[StackController] OnCreate : the floor tile " + std::to_string(i) +
                                   (_floors[i] ? " has no GameMovingObject" : " is missing"));
    // The reference level is one block height above where the first tile was placed, so
    // SetFloorShift(0) lifts the tiles by that much.
    _initFloorPosition = _floors[0]->Object().Position() + Engine::Vec3(0, Params::BlockHeight, 0);
}

// Nothing here ends an earlier loop, so call StopStack before starting again, or two loops
// generate blocks.
void StackController::StartStack() {
    _active = true;
    StartRoutine(GenerateBlocks());
}

void StackController::StopStack() {
    _active = false;
    // Also ends a running new-floor hold, which leaves _paused set until SetPaused(false) is
    // called.
    StopAllRoutines();
}

Engine::Routine StackController::GenerateBlocks() {
    co_await Engine::Wait(1.0f);
    while (_active) {
        if (_paused) {
            co_await Engine::Wait(0.1f);
            continue;
        }
        GenerateBlock();
        // At a multiplier of 1 the wait is 1.5 to 2 seconds; after 100 stacked blocks the
        // multiplier is 2 and the wait 1 to 1.5. The random part does not shrink, so the wait
        // stays above half a second.
        co_await Engine::Wait(1 / _speedMultiplier + Engine::Random::Range(0.5f, 1.0f));
    }
}

// The newest block counts even while it is still flying, so the next one is aimed above it. On an
// empty tower the sample's own top offset stands in for a block lying at the floor's level.
float StackController::TopLevel() const {
    return _stackBlocks.empty() ? _initFloorPosition.y + _shift + _blockSample->GetComponent<Block>()->TopOffset()
                                : _stackBlocks.back()->Top();
}

void StackController::GenerateBlock() {
    // Checked before the copy is made, so that a refused block leaves nothing in the scene.
    if (_blockSprites.empty()) throw std::logic_error("[StackController] GenerateBlock : no block pictures are set");
    Block* block = GetScene()->Instantiate(*_blockSample).GetComponent<Block>();
    bool fromLeft = MathA::Random();
    // Read before the new block joins _stackBlocks; afterwards the block would be measured against
    // itself.
    float level = TopLevel();
    float y = level - block->BotOffset();
    auto sprite = RandomSprite(_blockSprites);
    Engine::Vec2 start = fromLeft ? Engine::Vec2(-StartX, y) : Engine::Vec2(StartX, y);
    // From the left a block flies from -5.8 to 0.6, from the right from 5.8 to -0.6, so it passes
    // over the centre line either way.
    Engine::Vec2 destination = fromLeft ? Engine::Vec2(DestinationX, y) : Engine::Vec2(-DestinationX, y);
    float speed = Engine::Random::Range(0.5f, 0.6f) * _speedMultiplier;
    block->Setup(std::move(sprite), start, destination, speed);
    // Connected before Move, so that no stop can go unheard.
    _blockConnections += block->OnStop.Add({this, &StackController::OnBlockStopped});
    block->Move();
    _stackBlocks.push_back(block);
    SetAsideLowerBlocks();
}

void StackController::SetAsideLowerBlocks() {
    if (_stackBlocks.size() <= SimulatedBlocks) return;
    // Down from the highest block that leaves, until one that has already left.
    for (size_t i = _stackBlocks.size() - SimulatedBlocks; i-- > 0;) {
        Block* block = _stackBlocks[i];
        auto* body = block->GetComponent<Engine::Rigidbody>();
        if (!body || !body->Simulated()) break;
        // A block that is still active keeps its physics and is looked at again on a later call.
        if (!block->Active()) body->SetSimulated(false);
    }
}

Block& StackController::PlaceOnTop(float x) {
    if (_blockSprites.empty()) throw std::logic_error("[StackController] PlaceOnTop : no block pictures are set");
    Block* block = GetScene()->Instantiate(*_blockSample).GetComponent<Block>();
    Engine::Vec2 place{x, TopLevel() - block->BotOffset()};
    // Start and destination are the same and the speed is 0, so there is no flight. OnStop is not
    // connected, which keeps OnBlockStopped, and with it the speed and the last position, out of
    // this.
    block->Setup(RandomSprite(_blockSprites), place, place, 0);
    block->Object().SetPosition({place.x, place.y, block->Object().Position().z});
    // The body is moved along with the object, so that the physics and the scene agree on the
    // place.
    block->GetComponent<Engine::Rigidbody>()->SetPosition(place);
    block->Stop(false);
    _stackBlocks.push_back(block);
    SetAsideLowerBlocks();
    return *block;
}

void StackController::OnBlockStopped(Block* block, bool stackUp) {
    if (!_active || !stackUp) return;
    Engine::Vec3 position = block->Object().Position();
    bool none = _lastBlockPosition.x == NoPosition && _lastBlockPosition.y == NoPosition;
    // Measured from the previous stacked block and not from the tower's centre: after one at 0.10,
    // a block at 0.17 counts and one at 0.20 does not. The first block of a run never counts.
    bool hightAccuracy = !none && std::fabs(_lastBlockPosition.x - position.x) <= HightAccuracyThreshold;
    OnStackUp.Raise(block, hightAccuracy);
    // Updated after the event, so handlers still see the speed multiplier the block was stacked
    // under.
    _lastBlockPosition = position.XY();
    _speedMultiplier += 0.01f;
}

void StackController::SetPaused(bool paused) {
    // A pause or resume from elsewhere cancels the new-floor hold; otherwise its timer would later
    // resume a run paused in the meantime.
    StopRoutine(_resumeNewFloorPauseRoutine);
    _paused = paused;
    for (auto* block : _stackBlocks) block->SetPaused(paused);
}

// Clears the blocks and the speed but leaves _active, _paused, the floor and its shift alone.
// While the loop is running it goes on adding blocks, so stop it first.
void StackController::ResetController() {
    _speedMultiplier = 1;
    _lastBlockPosition = {NoPosition, NoPosition};
    while (!_stackBlocks.empty()) {
        Block* block = _stackBlocks.back();
        _stackBlocks.pop_back();
        block->Object().SetActive(false);
        GetScene()->Destroy(block->Object());
    }
    _blockConnections.Clear();
}

// The shift is not taken off: with a floor shifted by 20, a block whose top is 3 above the shifted
// level gives 23.
float StackController::GetBlockElevation(const Block& block) const { return block.Top() - _initFloorPosition.y; }

void StackController::SetFloorShift(float shift) {
    _shift = shift;
    for (auto* floor : _floors) {
        Engine::Vec3 p = floor->Object().Position();
        // Set from the initial height and not from the current one, so shifts do not add up: 10
        // and then 20 leaves the floor at 20. It also undoes the height SetFloorAroundBlock gave
        // the tiles.
        floor->Object().SetPosition({p.x, _initFloorPosition.y + shift, p.z});
    }
}

// Redresses the standing tower and the floor at once, each piece with its own random picture,
// whereas ChangeSkin affects only blocks made later.
void StackController::ReplaseSkin(const SkinItem& skinItem) {
    _blockSprites = RequireBlocks(skinItem, "ReplaseSkin");
    for (auto* block : _stackBlocks) block->Renderer()->SetSprite(RandomSprite(_blockSprites));
    for (auto* floor : _floors) floor->SetSprite(RandomSprite(_blockSprites));
}

void StackController::ChangeSkin(const SkinItem& skinItem) { _blockSprites = RequireBlocks(skinItem, "ChangeSkin"); }

void StackController::SetFloorAroundBlock(Block& block) {
    Engine::Vec3 p = block.Object().Position();
    auto sprite = block.Renderer()->GetSprite();
    int n = static_cast<int>(_floors.size());
    // The middle tile takes the block's exact place and the others line up beside it. With five
    // tiles m is 2 and k runs from -2 to 2.
    int m = n / 2;
    for (int i = 0; i < n; ++i) {
        auto* floor = _floors[static_cast<size_t>(i)];
        floor->SetSprite(sprite);
        auto* mover = floor->GetComponent<GameMovingObject>();
        if (i == m) {
            mover->Stop();
            floor->Object().SetPosition(p);
            continue;
        }
        auto k = static_cast<float>(i - m);
        // Each step from the middle adds half a screen width to the starting gap, so outer tiles
        // come from further away. They also start half a block too low and rise into line.
        float farX = p.x + k * Params::BlockWidth + k * (Params::ScreenWidth / 2);
        // The nearest tiles get 0.6 and the next ones 1.2, so the floor closes from the middle
        // outwards.
        mover->SetDuration(std::fabs(k) * 0.6f);
        mover->Move({farX, p.y - Params::BlockHeight / 2}, {farX, p.y}, {p.x + k * Params::BlockWidth, p.y});
    }
    SetPaused(true);
    // Started after SetPaused(true), because that call stops the routine held in this handle.
    _resumeNewFloorPauseRoutine = StartRoutine(ResumeNewFloorPause());
}

Engine::Routine StackController::ResumeNewFloorPause() {
    co_await Engine::Wait(NewFloorHold);
    SetPaused(false);
    _resumeNewFloorPauseRoutine = {};
}

} // namespace Vostrel::Skyrung::Game
