/*
 * Turns elapsed time into a point on a path: Begin stores the points and zeroes the progress, then
 * each Advance adds to it and evaluates the path there.
 */
#include "Game/Ui/CurveStep.h"

#include "Library/Utils/MathA.h"

#include <algorithm>

namespace Vostrel::Skyrung::Game::Ui {

void CurveStep::Begin(Engine::Vec2 start, Engine::Vec2 middle, Engine::Vec2 dest) {
    _start = start;
    _middle = middle;
    _dest = dest;
    _curved = true;
    _progress = 0;
}

void CurveStep::Begin(Engine::Vec2 start, Engine::Vec2 dest) {
    Begin(start, start, dest);
    // Must come after the three-point Begin, which sets the flag to true.
    _curved = false;
}

Engine::Vec2 CurveStep::Advance(float seconds, float duration) {
    _progress = duration > 0 ? std::clamp(_progress + seconds / duration, 0.0f, 1.0f) : 1.0f;
    return _curved ? Mossgard::Library::Utils::MathA::Bezier(_start, _middle, _dest, _progress)
                   : _start + (_dest - _start) * _progress;
}

} // namespace Vostrel::Skyrung::Game::Ui
