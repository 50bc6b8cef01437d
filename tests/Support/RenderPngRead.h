/*
 * Loads a PNG into plain memory so that tests can look at single pixels. ReadPng copies cairo's
 * surface into a Picture and frees the surface before it returns, so the result stands on its own.
 * A file that cannot be read gives an empty Picture rather than an error: check Ok() before At(),
 * which does not check its bounds.
 */
#pragma once
// Test helper: reads a PNG file back with cairo's own decoder (libpng), as
// straight 0xRRGGBBAA pixels.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace MediaTest {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0xRRGGBBAA, rows from the top
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool Ok() const { return width > 0 && height > 0; }
};

inline Picture ReadPng(const std::filesystem::path& file) {
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
        const unsigned char* data = cairo_image_surface_get_data(s);
        p.pixels.resize(static_cast<size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y) {
            auto row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < p.width; ++x) {
                uint32_t w = row[x];
                uint32_t a = alpha ? w >> 24 : 255;
                // Cairo keeps colours multiplied by alpha; this divides them back, rounding to the
                // nearest: 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128.
                auto un = [a](uint32_t c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
                p.pixels[static_cast<size_t>(y) * p.width + x] =
                    un(w >> 16 & 255) << 24 | un(w >> 8 & 255) << 16 | un(w & 255) << 8 | a;
            }
        }
    }
    cairo_surface_destroy(s);
    return p;
}

} // namespace MediaTest
