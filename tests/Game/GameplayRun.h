#pragma once
// Wires the gameplay components of a GameplayFixture as the game controller
// does for a run, and records what they report: stack-ups, breaks, first jumps
// and every block's stop.
#include "Game/GameplayFixture.h"

#include <vector>

namespace Vostrel::Skyrung::Game { class Block; }

namespace Testing {

struct StackUpRecord {
    Vostrel::Skyrung::Game::Block* block;
    bool hightAccuracy;
    float x;
};

struct StopRecord {
    Vostrel::Skyrung::Game::Block* block;
    bool stackUp;
};

class GameplayRun {
public:
    // Resets the run at story height 0 in the first world and shows the tap hint.
    // With startOnFirstJump the blocks start at the first jump, as in the game.
    explicit GameplayRun(GameplayFixture& fixture, bool startOnFirstJump = true);

    // Runs frames, watching the stop of every block generated meanwhile.
    void Step(int frames = 1);
    void Seconds(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
    // Steps until `done` holds or `seconds` have passed; true when it held.
    template <class F> bool StepUntil(F&& done, float seconds) {
        int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // The newest block, or nullptr.
    Vostrel::Skyrung::Game::Block* NewestBlock() const;
    size_t BlockCount() const;
    // Seconds until the leading edge of `block` (flying at its speed) reaches the
    // character's trigger area, counted from now.
    float SecondsToArrival(const Vostrel::Skyrung::Game::Block& block) const;

    std::vector<StackUpRecord> stackUps;
    std::vector<StopRecord> stops;
    int broke = 0;
    int firstJumps = 0;

private:
    void WatchNewBlocks();
    GameplayFixture& _fixture;
    size_t _watched = 0;
};

} // namespace Testing
