/*
 * Fits the view into an output of given size by taking the smaller of two scales, and maps output
 * points back by dividing that scale out again.
 */
#include "Engine/Window/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// An output of 1000 x 1000 with a view of 300 x 400 gives scale 2.5, a box of 750 x 1000 and x =
// 125.
Letterbox::Letterbox(int outputWidth, int outputHeight, Vec2 view) : _view(view) {
    if (outputWidth <= 0 || outputHeight <= 0 || view.x <= 0 || view.y <= 0) return;
    const float scale = std::min(outputWidth / view.x, outputHeight / view.y);
    _w = std::min(outputWidth, static_cast<int>(std::lround(view.x * scale)));
    _h = std::min(outputHeight, static_cast<int>(std::lround(view.y * scale)));
    _x = (outputWidth - _w) / 2;
    _y = (outputHeight - _h) / 2;
}

Vec2 Letterbox::ToView(Vec2 p) const {
    if (Empty()) return {-1, -1};
    return {(p.x - _x) * _view.x / _w, (p.y - _y) * _view.y / _h};
}

bool Letterbox::InView(Vec2 p) const { return p.x >= 0 && p.y >= 0 && p.x < _view.x && p.y < _view.y; }

Vec2 Letterbox::ClampToView(Vec2 p) const { return {std::clamp(p.x, 0.0f, _view.x), std::clamp(p.y, 0.0f, _view.y)}; }

} // namespace Engine
