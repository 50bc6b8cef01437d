#include "Content/Autoplay/AutoPlayer.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Time.h"
#include "Game/Block.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Vostrel::Skyrung::Content::Autoplay {

namespace {

// How a block flies, as a player learns it by watching: from 5.8 beside the
// centre line to 0.6 past it, easing out.
constexpr float StartX = 5.8f;
constexpr float DestinationX = 0.6f;
// The character's trigger reaches this far beyond its body.
constexpr float TriggerMargin = 0.05f;
// Speed assumed for the first block seen, progress per second.
constexpr float FirstSpeedGuess = 0.55f;
constexpr double Frame = 1.0 / 60.0;
// A block that has not moved for this long stands still (a new floor holds it back).
constexpr double StillAfter = 2.5 * Frame;
// Speeds are measured only between sightings this close together, and before the flight's end.
constexpr double MeasureWithin = 3.5 * Frame;
constexpr float EndOfFlight = 0.98f;

} // namespace

AutoPlayer::AutoPlayer()
    : AutoPlayer([](Engine::Runtime&) {
          Engine::Vec2 centre{Engine::Input::ViewWidth / 2, Engine::Input::ViewHeight / 2};
          Engine::Input::PushPointer(Engine::PointerPhase::Down, centre);
          Engine::Input::PushPointer(Engine::PointerPhase::Up, centre);
      }) {}

AutoPlayer::AutoPlayer(TapAction tap) : _tap(std::move(tap)) {}

void AutoPlayer::SetRunLength(int floors) { SetRunLengths(floors, floors, 0); }

void AutoPlayer::SetRunLengths(int minFloors, int maxFloors, uint64_t seed) {
    if (minFloors < 0 || maxFloors < minFloors)
        throw std::invalid_argument("AutoPlayer: run lengths need 0 <= min <= max, not " + std::to_string(minFloors) +
                                    " and " + std::to_string(maxFloors));
    _minFloors = minFloors;
    _maxFloors = maxFloors;
    _lengths.seed(seed);
    _runChosen = false;
}

void AutoPlayer::ChooseRunLength() {
    _runLength = _minFloors == _maxFloors ? _minFloors
                                          : std::uniform_int_distribution<int>(_minFloors, _maxFloors)(_lengths);
    _runChosen = true;
}

int AutoPlayer::StackedFloors() const {
    const auto& blocks = _stack->StackBlocks();
    int count = static_cast<int>(blocks.size());
    if (count > 0 && !blocks.back()->StopApplied()) --count;   // the one in flight
    return count;
}

bool AutoPlayer::FindScene(Engine::Runtime& runtime) {
    auto& scene = runtime.GetScene();
    if (!_sceneLoaded.Connected()) {
        // A new scene has new objects.
        _sceneLoaded = scene.SceneLoaded.Add([this](Engine::Scene&) {
            _person = nullptr;
            _stack = nullptr;
            _block = nullptr;
        });
    }
    if (!_person) _person = scene.FindComponent<Game::PersonController>();
    if (!_stack) _stack = scene.FindComponent<Game::StackController>();
    return _person && _stack;
}

void AutoPlayer::Tap(Engine::Runtime& runtime, double /*now*/) {
    ++_taps;
    _tap(runtime);
}

float AutoPlayer::ProgressAt(float x, float side) {
    float start = side * StartX;
    float dest = -side * DestinationX;
    float u = std::sqrt(std::clamp((x - start) / (dest - start), 0.0f, 1.0f));
    return 1 - std::sqrt(1 - u);
}

void AutoPlayer::Watch(const Game::Block& block, size_t tower, double now) {
    float x = block.Object().Position().x;
    bool stopped = block.StopApplied();
    // A stopped block never flies again: one in flight where it was is another.
    bool same = &block == _block && tower == _blockTower && !(_blockStopped && !stopped);
    _blockStopped = stopped;
    if (!same) {
        if (_speed > 0) _previousSpeed = _speed;
        _block = &block;
        _blockTower = tower;
        _side = x < 0 ? -1.0f : 1.0f;
        _speed = 0;
        _last = {now, x, ProgressAt(x, _side)};
        return;
    }
    if (x == _last.x) return;
    Sample sample{now, x, ProgressAt(x, _side)};
    // A block starts moving one frame after it appears at its start.
    double since = _last.progress == 0 ? _last.time + Frame : _last.time;
    // Its last moves, as it arrives or is stopped, are cut short and tell nothing of its speed.
    bool midFlight = !block.StopApplied() && sample.progress < EndOfFlight;
    if (midFlight && sample.time - since > 0 && sample.time - since <= MeasureWithin && sample.progress > _last.progress)
        _speed = (sample.progress - _last.progress) / static_cast<float>(sample.time - since);
    _last = sample;
}

void AutoPlayer::BeforeFrame(Engine::Runtime& runtime) {
    if (Engine::Time::TimeScale() <= 0) return;
    if (!FindScene(runtime)) return;
    double now = Engine::Time::GameTime();

    float personY = _person->Object().Position().y;
    _personStill = _personSeenAt >= 0 && std::fabs(personY - _personY) < 1e-4f;
    _personY = personY;
    _personSeenAt = now;
    if (_person->Broken()) {
        _runChosen = false;
        return;
    }

    // A run waits for its first tap.
    if (auto* help = _person->Help(); help && help->ActiveSelf()) {
        if (!_runChosen) ChooseRunLength();
        if (now - _lastStartTap >= StartTapInterval) {
            _lastStartTap = now;
            Tap(runtime, now);
        }
        return;
    }

    const auto& blocks = _stack->StackBlocks();
    if (blocks.empty()) return;
    if (_runLength > 0 && StackedFloors() >= _runLength) return;   // this run has climbed its length
    const Game::Block& block = *blocks.back();
    Watch(block, blocks.size(), now);
    if (block.StopApplied() || !_personStill) return;

    // Where the block's leading edge meets the character's trigger.
    float reach = _side < 0 ? _person->Left() - TriggerMargin - block.RightOffset()
                            : _person->Right() + TriggerMargin - block.LeftOffset();
    float x = _last.x;
    if ((_side < 0 && x >= reach) || (_side > 0 && x <= reach)) return;   // it is already there

    bool moving = _speed > 0;
    if (moving && now - _last.time > StillAfter) return;   // held back: wait until it moves again
    float speed = moving ? _speed : (_previousSpeed > 0 ? _previousSpeed : FirstSpeedGuess);
    float progressLeft = ProgressAt(reach, _side) - _last.progress;
    // Seen at `_last.time`; a block that has not moved yet starts one frame after it was first seen.
    double arrival = progressLeft / speed - (now - _last.time) + (moving ? 0.0 : Frame);
    if (arrival <= JumpLead) Tap(runtime, now);
}

} // namespace Vostrel::Skyrung::Content::Autoplay
