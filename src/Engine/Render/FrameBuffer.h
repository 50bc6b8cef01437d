#pragma once
// The picture a frame is drawn into: 32-bit words 0xAARRGGBB, premultiplied
// alpha, rows from the top. The window uploads it as it is; screenshots and
// tests read it back as straight RGBA.
#include "Engine/Core/Math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width <= 0 || _height <= 0; }
    // Changes the size; the content is undefined until the next Clear.
    void Resize(int width, int height);
    // Draws into `width` x `height` words that someone else keeps (a window's
    // surface), rows `stride` words apart, until the next Resize. Copies of a
    // wrapping frame draw into the same words; Words() is empty meanwhile.
    void Wrap(uint32_t* words, int width, int height, int stride);
    bool Wrapping() const { return _outside != nullptr; }
    // Fills every pixel with `color` (taken as opaque when drawn under a frame).
    void Clear(Color color);
    // Sets `count` words to `word` at memory speed.
    static void Fill(uint32_t* words, size_t count, uint32_t word);

    uint32_t* Row(int y) { return (_outside ? _outside : _pixels.data()) + static_cast<size_t>(y) * _stride; }
    const uint32_t* Row(int y) const {
        return (_outside ? _outside : _pixels.data()) + static_cast<size_t>(y) * _stride;
    }
    const std::vector<uint32_t>& Words() const { return _pixels; }
    // One pixel as straight 0xRRGGBBAA, like Texture::Pixel.
    uint32_t Rgba(int x, int y) const;
    // The whole picture as straight RGBA bytes, row after row (for PNG).
    std::vector<uint8_t> RgbaBytes() const;

    // Packs a colour into the buffer's premultiplied word.
    static uint32_t Pack(Color color);

private:
    int _width = 0, _height = 0;
    int _stride = 0;                 // words from one row to the next
    std::vector<uint32_t> _pixels;
    uint32_t* _outside = nullptr;    // the words drawn into while wrapping
};

} // namespace Engine
