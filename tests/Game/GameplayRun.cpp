/*
 * Plays a run on the fixture's scene without the game controller and collects the events it gives
 * off. The constructor attaches the listeners, then puts the stack and the character into their
 * starting state, and from there Step moves the run on one frame at a time, attaching to new
 * blocks as it goes. The listeners keep a pointer to this object, so it has to stay alive while
 * frames are run on the fixture.
 */
#include "Game/GameplayRun.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Routine.h"
#include "Game/Block.h"
#include "Game/PersonController.h"
#include "Game/SkinsContainer.h"
#include "Game/StackController.h"

#include <algorithm>
#include <cmath>

namespace Testing {

using namespace Vostrel::Skyrung;

GameplayRun::GameplayRun(GameplayFixture& fixture, bool startOnFirstJump) : _fixture(fixture) {
    const auto& o = fixture.Objects();
    o.stack->OnStackUp.Add([this](Game::Block* block, bool high) {
        // The position is copied at the moment of the event, so the record does not change if the
        // block moves later.
        stackUps.push_back({block, high, block->Object().Position().x});
    }).Release();
    // A break stops the blocks, as the game controller does.
    o.person->OnBroke.Add([this, stack = o.stack] {
        ++broke;
        stack->StopStack();
    }).Release();
    o.person->OnFirstJump.Add([this, startOnFirstJump, stack = o.stack] {
        ++firstJumps;
        if (startOnFirstJump) stack->StartStack();
    }).Release();
    // The listeners are already attached here, so an event raised during the setup is recorded
    // too.
    o.person->SetPerson(Game::Persons::Person::Blue);
    o.person->SetShift(0);
    o.stack->SetFloorShift(0);
    o.stack->ReplaseSkin(*o.skins->Skins().at(0));
    o.stack->ResetController();
    o.person->ResetController();
    o.stack->SetPaused(false);
    o.person->OnGameStart();
    Step();
}

// Blocks are watched from the frame they appear in, before any of them can stop.
void GameplayRun::WatchNewBlocks() {
    const auto& blocks = _fixture.Objects().stack->StackBlocks();
    // A shorter list means new blocks from index 0 on. Otherwise _watched only moves forward,
    // which gives each block a single listener.
    if (blocks.size() < _watched) _watched = 0;   // the tower was reset
    for (; _watched < blocks.size(); ++_watched)
        blocks[_watched]->OnStop.Add([this](Game::Block* b, bool stackUp) { stops.push_back({b, stackUp}); }).Release();
}

void GameplayRun::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        _fixture.Frames(1);
        WatchNewBlocks();
    }
}

Game::Block* GameplayRun::NewestBlock() const {
    const auto& blocks = _fixture.Objects().stack->StackBlocks();
    return blocks.empty() ? nullptr : blocks.back();
}

size_t GameplayRun::BlockCount() const { return _fixture.Objects().stack->StackBlocks().size(); }

// Works out the block's progress at the point of contact by undoing its easing, then divides what
// is left by its speed. The side is judged by the sign of x, so ask while the block is still on
// the side it came from.
float GameplayRun::SecondsToArrival(const Game::Block& block) const {
    const auto* person = _fixture.Objects().person;
    float x = block.Object().Position().x;
    bool fromLeft = x < 0;
    float start = fromLeft ? -5.8f : 5.8f;
    float dest = fromLeft ? 0.6f : -0.6f;
    float reach = fromLeft ? person->Left() - 0.05f - block.RightOffset() : person->Right() + 0.05f - block.LeftOffset();
    auto progressAt = [&](float px) {
        // With p as progress, the block has covered the share (1 - (1 - p)^2)^2 of its way, and
        // this solves for p. From the left the way is 6.4 long, so at x = -4.2 the share is 0.25,
        // u is 0.5 and p about 0.29. The clamp keeps both roots from a negative number.
        float u = std::sqrt(std::clamp((px - start) / (dest - start), 0.0f, 1.0f));
        return 1 - std::sqrt(1 - u);
    };
    return (progressAt(reach) - block.Progress()) / block.Speed();
}

} // namespace Testing
