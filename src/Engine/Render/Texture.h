#pragma once
// A picture in memory: RGBA, 8 bits a channel, straight (not premultiplied)
// alpha, rows from the top. Backends upload it once and again after Touch().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Texture {
public:
    Texture(int width, int height, std::string name = {});
    static std::shared_ptr<Texture> Solid(int width, int height, uint32_t rgba, std::string name = {});

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }
    // Pixels as 0xRRGGBBAA words, row-major from the top.
    const std::vector<uint32_t>& Pixels() const { return _pixels; }
    std::vector<uint32_t>& MutablePixels() { return _pixels; }
    uint32_t Pixel(int x, int y) const { return _pixels[static_cast<size_t>(y) * _width + x]; }
    // Call after changing the pixels, so that backends upload them again.
    void Touch() { ++_version; }
    uint64_t Version() const { return _version; }
    uint64_t Id() const { return _id; }

private:
    int _width, _height;
    std::string _name;
    std::vector<uint32_t> _pixels;
    uint64_t _version = 1;
    uint64_t _id;
};

} // namespace Engine
