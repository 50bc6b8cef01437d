#pragma once
// The path of the curve movers: from a start point to an end point in a fixed
// time, along the quadratic Bezier curve through a control point or, without
// one, on a straight line. Each frame's step advances the progress by the
// frame's share of the duration; a path of no duration arrives in its first step.
#include "Engine/Core/Math.h"

namespace Vostrel::Skyrung::Game::Ui {

class CurveStep {
public:
    void Begin(Engine::Vec2 start, Engine::Vec2 middle, Engine::Vec2 dest);
    void Begin(Engine::Vec2 start, Engine::Vec2 dest);
    // Advances by `seconds` of a path taking `duration`; the point reached.
    Engine::Vec2 Advance(float seconds, float duration);
    bool Arrived() const { return _progress >= 1; }
    float Progress() const { return _progress; }
    void Rewind() { _progress = 0; }

private:
    Engine::Vec2 _start;
    Engine::Vec2 _middle;
    Engine::Vec2 _dest;
    bool _curved = false;
    float _progress = 0;
};

} // namespace Vostrel::Skyrung::Game::Ui
