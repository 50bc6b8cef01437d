#pragma once
// Where the 3:4 view sits in a window of any shape: as large as fits, centred,
// with black bars on the two other sides; and the way back from a point of the
// window's output to view pixels.
#include "Engine/Core/Input.h"
#include "Engine/Core/Math.h"

namespace Engine {

class Letterbox {
public:
    // An output (the window's drawable area) of width × height pixels.
    Letterbox(int outputWidth, int outputHeight, Vec2 view = {Input::ViewWidth, Input::ViewHeight});

    // The view's rectangle in output pixels (x, y from the top-left).
    int X() const { return _x; }
    int Y() const { return _y; }
    int Width() const { return _w; }
    int Height() const { return _h; }
    bool Empty() const { return _w <= 0 || _h <= 0; }

    // A point of the output in view pixels (outside the view when it lies on a bar).
    Vec2 ToView(Vec2 outputPoint) const;
    // Whether a point in view pixels lies on the view.
    bool InView(Vec2 viewPoint) const;
    // The point moved onto the view's edge when it lies beyond it.
    Vec2 ClampToView(Vec2 viewPoint) const;

private:
    Vec2 _view;
    int _x = 0, _y = 0, _w = 0, _h = 0;
};

} // namespace Engine
