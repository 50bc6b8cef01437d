/*
 * Makes pictures whose pixels may come later: while _loader is set the pixel vector stays empty,
 * and the first read through Pixels() or MutablePixels() runs Load(), which fills it and clears
 * _loader.
 */
#include "Engine/Render/Texture.h"

#include "Engine/Core/Log.h"

#include <atomic>
#include <stdexcept>

namespace Engine {
namespace {
uint64_t NextTextureId() {
    static std::atomic<uint64_t> id{0};
    return ++id;
}
} // namespace

Texture::Texture(int width, int height, std::string name)
    : _width(width), _height(height), _name(std::move(name)), _id(NextTextureId()) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("a texture needs a positive width and height");
    _pixels.assign(static_cast<size_t>(width) * height, 0);
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, uint32_t rgba, std::string name) {
    auto t = std::make_shared<Texture>(width, height, std::move(name));
    t->_pixels.assign(t->_pixels.size(), rgba);
    return t;
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, std::string name, Loader loader) {
    // Checked here because the constructor below sees only 1 x 1, which spares allocating the full
    // size now.
    if (width <= 0 || height <= 0) throw std::invalid_argument("a texture needs a positive width and height");
    auto t = std::make_shared<Texture>(1, 1, std::move(name));
    t->_width = width;
    t->_height = height;
    t->_pixels.clear();
    t->_loader = std::move(loader);
    return t;
}

bool Texture::DropPixels() {
    if (!_redraw || _loader || _pixels.empty()) return false;
    // Captures copies instead of this. A redraw that throws or gives another size leaves the
    // zeroed pixels Load() made.
    _loader = [redraw = _redraw, w = _width, h = _height, name = _name](std::vector<uint32_t>& pixels) {
        try {
            auto again = redraw(w, h);
            if (again && again->Width() == w && again->Height() == h) pixels = again->Pixels();
        } catch (const std::exception& e) {
            Log::Error("[Render] cannot draw " + name + " again: " + e.what());
        }
    };
    std::vector<uint32_t>().swap(_pixels);
    return true;
}

void Texture::Load() const {
    // Taken out first, so that a loader reading this texture's own pixels does not start Load()
    // again.
    Loader loader = std::move(_loader);
    _loader = nullptr;
    _pixels.resize(static_cast<size_t>(_width) * _height);
    loader(_pixels);
}

} // namespace Engine
