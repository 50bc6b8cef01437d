#pragma once
// The built-in player, for demos, soak runs and benchmarks. Before every frame
// it looks at the playfield as a player would: it taps to start a run when the
// tap hint shows, watches the newest block come in, measures how fast it
// comes, and taps when the block is due under the character a jump's rise
// from now, so that the character is above the block's top when it arrives
// and lands on it. At high speeds, when a block would arrive before a jump
// made at first sight could clear it, it taps at first sight, expecting the
// speed of the previous block.
//
// It climbs without end unless given run lengths: then, once a run has
// stacked its length, it stops tapping, the next block breaks the character,
// and the next run gets the next length.
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"

#include <cstdint>
#include <functional>
#include <random>

namespace Engine { class Runtime; }
namespace Vostrel::Skyrung::Game {
class Block;
class PersonController;
class StackController;
} // namespace Vostrel::Skyrung::Game

namespace Vostrel::Skyrung::Content::Autoplay {

class AutoPlayer {
public:
    // How a tap reaches the game; by default a press and release at the centre of the view.
    using TapAction = std::function<void(Engine::Runtime&)>;

    // Seconds before the block's arrival at which the jump is made: the
    // character is then near the top of its hop when the block comes under it.
    static constexpr float JumpLead = 0.16f;
    // Least time between two taps to start a run.
    static constexpr float StartTapInterval = 0.5f;

    AutoPlayer();
    explicit AutoPlayer(TapAction tap);

    // Every run stacks `floors` floors and then breaks; 0 climbs without end.
    void SetRunLength(int floors);
    // Every run draws its length from minFloors to maxFloors, by a generator of its own seeded with `seed`.
    void SetRunLengths(int minFloors, int maxFloors, uint64_t seed);

    // The driver's before-frame step.
    void BeforeFrame(Engine::Runtime& runtime);

    uint64_t Taps() const { return _taps; }
    // The length of the current run; 0 for without end.
    int RunLength() const { return _runLength; }

private:
    struct Sample {
        double time = -1;
        float x = 0;
        float progress = 0;
    };

    bool FindScene(Engine::Runtime& runtime);
    void Tap(Engine::Runtime& runtime, double now);
    void Watch(const Game::Block& block, size_t tower, double now);
    // The flight's progress (0 to 1) at this x, for a block flying in from `side` (-1 left, 1 right).
    static float ProgressAt(float x, float side);
    int StackedFloors() const;
    void ChooseRunLength();

    TapAction _tap;
    Game::PersonController* _person = nullptr;
    Game::StackController* _stack = nullptr;
    Engine::Connection _sceneLoaded;

    // The watched block. A new block can be made where a removed one was, so
    // the tower's size and the stop tell it apart, not its address alone
    // (addresses are reused as the allocator pleases, which would make a
    // seeded run depend on it).
    const Game::Block* _block = nullptr;
    size_t _blockTower = 0;      // the tower's size when it was first seen
    bool _blockStopped = false;  // stopped when last seen
    float _side = 0;
    Sample _last;
    float _speed = 0;           // progress per second of the watched block, 0 until measured
    float _previousSpeed = 0;   // of the block before it
    float _personY = 0;
    double _personSeenAt = -1;
    bool _personStill = false;
    double _lastStartTap = -1e9;
    uint64_t _taps = 0;

    int _minFloors = 0;
    int _maxFloors = 0;
    std::mt19937_64 _lengths;
    int _runLength = 0;
    bool _runChosen = false;
};

} // namespace Vostrel::Skyrung::Content::Autoplay
