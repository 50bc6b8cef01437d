#include "Engine/Assets/SvgRasterizer.h"

#include "Engine/Assets/AssetError.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>

namespace Engine {
namespace {

std::string TakeMessage(GError* error) {
    std::string message = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    std::replace(message.begin(), message.end(), '\n', ' ');
    return message;
}

} // namespace

SvgRasterizer::SvgRasterizer(std::string_view svg, std::string source) : _source(std::move(source)) {
    if (svg.empty()) throw AssetError(_source + " is not a readable SVG picture: the file is empty");
    GError* error = nullptr;
    _handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!_handle) throw AssetError(_source + " is not a readable SVG picture: " + TakeMessage(error));
    rsvg_handle_set_dpi(_handle, 96);

    gdouble w = 0, h = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(_handle, &w, &h) && w > 0 && h > 0) {
        _size = {static_cast<float>(w), static_cast<float>(h)};
        return;
    }
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(_handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        _size = {static_cast<float>(viewBox.width), static_cast<float>(viewBox.height)};
        return;
    }
    g_object_unref(_handle);
    _handle = nullptr;
    throw AssetError(_source + " has no size: give its svg element a width and a height, or a viewBox");
}

SvgRasterizer::~SvgRasterizer() {
    if (_handle) g_object_unref(_handle);
}

std::shared_ptr<Texture> SvgRasterizer::Render(int width, int height, const std::string& textureName) const {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        throw AssetError(_source + " cannot be drawn at " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels (at most " + std::to_string(MaxSide) + " a side)");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw AssetError(_source + " cannot be drawn: no memory for " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels");
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, width / static_cast<double>(_size.x), height / static_cast<double>(_size.y));
    RsvgRectangle viewport{0, 0, _size.x, _size.y};
    GError* error = nullptr;
    gboolean ok = rsvg_handle_render_document(_handle, cr, &viewport, &error);
    cairo_destroy(cr);
    if (!ok) {
        cairo_surface_destroy(surface);
        throw AssetError(_source + " cannot be drawn: " + TakeMessage(error));
    }
    cairo_surface_flush(surface);

    // Cairo keeps premultiplied native 0xAARRGGBB words; textures hold straight 0xRRGGBBAA.
    auto texture = std::make_shared<Texture>(width, height, textureName);
    auto& out = texture->MutablePixels();
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint32_t* o = out.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x], a = p >> 24;
            if (a == 0) {
                o[x] = 0;
            } else if (a == 255) {
                o[x] = p << 8 | 255;
            } else {
                auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                o[x] = straight(p >> 16 & 255) << 24 | straight(p >> 8 & 255) << 16 | straight(p & 255) << 8 | a;
            }
        }
    }
    cairo_surface_destroy(surface);
    texture->Touch();
    return texture;
}

} // namespace Engine
