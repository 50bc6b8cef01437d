#pragma once
// A picture in memory: RGBA, 8 bits a channel, straight (not premultiplied)
// alpha, rows from the top. Backends upload it once and again after Touch().
// A texture may be made before its pixels (Deferred): they are filled in by
// its loader the first time anything reads them, so a picture nobody draws
// (a headless run) costs no reading or drawing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Texture {
public:
    Texture(int width, int height, std::string name = {});
    static std::shared_ptr<Texture> Solid(int width, int height, uint32_t rgba, std::string name = {});
    // Fills `pixels` (sized width x height) when the pixels are first read; called once, on the reading thread.
    using Loader = std::function<void(std::vector<uint32_t>& pixels)>;
    static std::shared_ptr<Texture> Deferred(int width, int height, std::string name, Loader loader);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }
    // Pixels as 0xRRGGBBAA words, row-major from the top.
    const std::vector<uint32_t>& Pixels() const {
        if (_loader) Load();
        return _pixels;
    }
    std::vector<uint32_t>& MutablePixels() {
        if (_loader) Load();
        return _pixels;
    }
    uint32_t Pixel(int x, int y) const { return Pixels()[static_cast<size_t>(y) * _width + x]; }
    // Whether the pixels are still to be loaded.
    bool PixelsDeferred() const { return static_cast<bool>(_loader); }
    // Call after changing the pixels, so that backends upload them again.
    void Touch() { ++_version; }
    uint64_t Version() const { return _version; }
    uint64_t Id() const { return _id; }

    // The same picture drawn again at another size, for a display that shows
    // it larger; pictures made from a source (SVG) set one. RedrawAt gives
    // nullptr when none is set.
    using Redraw = std::function<std::shared_ptr<Texture>(int width, int height)>;
    void SetRedraw(Redraw redraw) { _redraw = std::move(redraw); }
    bool CanRedraw() const { return static_cast<bool>(_redraw); }
    std::shared_ptr<Texture> RedrawAt(int width, int height) const { return _redraw ? _redraw(width, height) : nullptr; }
    // The size the picture stands for before it was rounded to whole texels
    // (a picture drawn for a world size); Width() x Height() unless set. A
    // picture drawn again for another density is made this size times it.
    void SetExactSize(float width, float height) {
        _exactWidth = width;
        _exactHeight = height;
    }
    float ExactWidth() const { return _exactWidth > 0 ? _exactWidth : static_cast<float>(_width); }
    float ExactHeight() const { return _exactHeight > 0 ? _exactHeight : static_cast<float>(_height); }
    // Frees the pixels of a picture that can be drawn again, once a renderer
    // keeps its own copy of them: read again (drawn at this size) when next
    // read. False, keeping them, for pictures that cannot be drawn again or
    // whose pixels are not loaded. References to Pixels() taken before do not hold.
    bool DropPixels();

private:
    void Load() const;

    int _width, _height;
    std::string _name;
    mutable std::vector<uint32_t> _pixels;
    mutable Loader _loader;
    uint64_t _version = 1;
    uint64_t _id;
    Redraw _redraw;
    float _exactWidth = 0, _exactHeight = 0;
};

} // namespace Engine
