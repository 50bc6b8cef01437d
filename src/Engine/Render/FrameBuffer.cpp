/*
 * Holds a picture as premultiplied words and converts colours into that form and back to straight
 * channels. The pixels live either in the buffer's own vector or in words lent through Wrap, and
 * Row picks between the two, so code that goes through Row works for both. A default-built frame
 * has no pixels until Resize or Wrap gives it some.
 */
#include "Engine/Render/FrameBuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Engine {
namespace {

uint32_t ToByte(float v) { return static_cast<uint32_t>(Clamp01(v) * 255.0f + 0.5f); }

// Straight channel from a premultiplied one.
uint32_t Unpremultiply(uint32_t c, uint32_t a) { return a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a); }

} // namespace

FrameBuffer::FrameBuffer(int width, int height) { Resize(width, height); }

void FrameBuffer::Resize(int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("a frame needs a positive width and height");
    _width = width;
    _height = height;
    _stride = width;
    // Ends any wrapping, so Row goes back to the buffer's own words.
    _outside = nullptr;
    _pixels.resize(static_cast<size_t>(width) * height);
}

void FrameBuffer::Wrap(uint32_t* words, int width, int height, int stride) {
    if (!words || width <= 0 || height <= 0 || stride < width)
        throw std::invalid_argument("a wrapped frame needs words, a positive size and rows at least as long");
    _width = width;
    _height = height;
    _stride = stride;
    _outside = words;
    _pixels.clear();
}

void FrameBuffer::Clear(Color color) {
    if (!_outside) {
        Fill(_pixels.data(), _pixels.size(), Pack(color));
        return;
    }
    const uint32_t word = Pack(color);
    // Goes row by row because the words between the width and the stride are not part of the
    // picture and must keep their values.
    for (int y = 0; y < _height; ++y) Fill(Row(y), static_cast<size_t>(_width), word);
}

void FrameBuffer::Fill(uint32_t* words, size_t count, uint32_t word) {
    if (count == 0) return;
    // The product repeats the low byte four times: 0xFF gives 0xFFFFFFFF, so opaque white takes
    // the byte fill.
    if ((word & 0xFFu) * 0x01010101u == word) {
        // Every byte the same (black, white, clear): a plain byte fill.
        std::memset(words, static_cast<int>(word & 0xFFu), count * sizeof(uint32_t));
        return;
    }
    // Sixteen words a step in 16-byte stores, then the rest one by one.
    using Quad = uint32_t __attribute__((vector_size(16)));
    const Quad q = {word, word, word, word};
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        // Copying with memcpy lets the store go to words that are not aligned to 16 bytes.
        std::memcpy(words + i, &q, sizeof q);
        std::memcpy(words + i + 4, &q, sizeof q);
        std::memcpy(words + i + 8, &q, sizeof q);
        std::memcpy(words + i + 12, &q, sizeof q);
    }
    for (; i < count; ++i) words[i] = word;
}

uint32_t FrameBuffer::Pack(Color color) {
    uint32_t a = ToByte(color.a);
    // Half-transparent full red: alpha 0.5 becomes 128, red becomes (255 * 128 + 127) / 255 = 128,
    // and Unpremultiply later brings that back to 255.
    auto premul = [a](float v) { return (ToByte(v) * a + 127) / 255; };
    return a << 24 | premul(color.r) << 16 | premul(color.g) << 8 | premul(color.b);
}

uint32_t FrameBuffer::Rgba(int x, int y) const {
    // The coordinates are not checked, so the caller must keep them inside the frame.
    uint32_t p = Row(y)[x];
    uint32_t a = p >> 24;
    return Unpremultiply(p >> 16 & 255, a) << 24 | Unpremultiply(p >> 8 & 255, a) << 16 |
           Unpremultiply(p & 255, a) << 8 | a;
}

std::vector<uint8_t> FrameBuffer::RgbaBytes() const {
    std::vector<uint8_t> out(static_cast<size_t>(std::max(0, _width)) * std::max(0, _height) * 4);
    uint8_t* o = out.data();
    for (int y = 0; y < _height; ++y)
    for (const uint32_t* row = Row(y), *end = row + _width; row != end; ++row) {
        const uint32_t p = *row;
        uint32_t a = p >> 24;
        // At full alpha the premultiplied and straight channels are equal, so the divisions can be
        // skipped.
        if (a == 255) {
            o[0] = static_cast<uint8_t>(p >> 16);
            o[1] = static_cast<uint8_t>(p >> 8);
            o[2] = static_cast<uint8_t>(p);
        } else {
            o[0] = static_cast<uint8_t>(Unpremultiply(p >> 16 & 255, a));
            o[1] = static_cast<uint8_t>(Unpremultiply(p >> 8 & 255, a));
            o[2] = static_cast<uint8_t>(Unpremultiply(p & 255, a));
        }
        o[3] = static_cast<uint8_t>(a);
        o += 4;
    }
    return out;
}

} // namespace Engine
