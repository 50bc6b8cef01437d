/*
 * Offers a frame first to the backend's own drawing and falls back on the software renderer, whose
 * frame is then shown. The count rises either way, but the software frame gets its size with the
 * first frame drawn here. Screenshot therefore tests both: a backend that draws its own frames can
 * have a count above zero and no picture.
 */
#include "Engine/Render/RenderBackend.h"

#include "Engine/Core/Input.h"
#include "Engine/Render/PngWriter.h"

#include <cmath>
#include <stdexcept>

namespace Engine {

RenderBackend::RenderBackend(float pixelDensity) : _density(pixelDensity) {
    // Written as a negation so that NaN is refused too.
    if (!(pixelDensity > 0) || pixelDensity > 8) throw std::invalid_argument("the pixel density must lie in (0, 8]");
}

void RenderBackend::DrawFrame(const RenderList& list, const Rect* view, Color background) {
    ++_framesDrawn;
    if (DrawOwn(list, view, background)) return;
    DrawSoftware(list, view, background);
    Show(_frame);
}

void RenderBackend::DrawSoftware(const RenderList& list, const Rect* view, Color background) {
    // Made with the first frame drawn here: a window that draws its own frames never needs it.
    if (_frame.Empty())
        _frame.Resize(static_cast<int>(std::lround(Input::ViewWidth * _density)),
                      static_cast<int>(std::lround(Input::ViewHeight * _density)));
    if (view) _renderer.Draw(_frame, list, *view, background);
    else _frame.Clear(Color::Black());
}

bool RenderBackend::Screenshot(const std::filesystem::path& file, std::string& error) {
    if (_framesDrawn == 0 || _frame.Empty()) {
        error = "no frame has been drawn yet";
        return false;
    }
    auto bytes = _frame.RgbaBytes();
    return PngWriter::Write(file, _frame.Width(), _frame.Height(), bytes.data(), error);
}

} // namespace Engine
