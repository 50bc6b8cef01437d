/*
 * Turns SVG text into a texture of any requested pixel size up to MaxSide a side, through one of
 * two builds of the same class. The native constructor parses with librsvg and keeps the handle
 * that Render draws from and the destructor releases. The browser constructor keeps the text
 * itself, because Render looks up a stored raster by it and resamples that when its size differs.
 * Either constructor settles a size or throws, and the native Render divides by that size.
 * DeclaredSize is a plain text scan that prefers giving nothing to guessing.
 */
#include "Engine/Assets/SvgRasterizer.h"

#include "Engine/Assets/AssetError.h"
#ifdef __EMSCRIPTEN__
#include "Engine/Assets/Assets.h"
#include "Engine/Assets/RasterCache.h"
#endif
#ifndef __EMSCRIPTEN__
#include "Engine/Assets/SvgApi.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Engine {
namespace {

#ifndef __EMSCRIPTEN__
// Takes over `error` and frees it, so the caller must not use it afterwards. A null error, or one
// without a message, gives "unknown error".
std::string TakeMessage(GError* error) {
    std::string message = error && error->message ? error->message : "unknown error";
    if (error) Svg().g_error_free(error);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    // Inner line breaks become spaces, which keeps the exception text on one line.
    std::replace(message.begin(), message.end(), '\n', ' ');
    return message;
}
#endif

bool XmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A length in pixels: digits with an optional fraction, then optionally "px".
std::optional<float> SvgPixelLength(std::string_view v) {
    while (!v.empty() && XmlSpace(v.front())) v.remove_prefix(1);
    while (!v.empty() && XmlSpace(v.back())) v.remove_suffix(1);
    // A bare "px" keeps its letters and is refused by the loop below. So is "12 px", whose inner
    // space remains after the suffix is cut.
    if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
    // At most 16 characters of digits and one dot stay well inside float's range, so std::stof
    // below cannot throw for overflow.
    if (v.empty() || v.size() > 16) return std::nullopt;
    bool dot = false, digits = false;
    for (char c : v) {
        if (c >= '0' && c <= '9') digits = true;
        else if (c == '.' && !dot) dot = true;
        else return std::nullopt;
    }
    // A lone "." passes the loop, but std::stof would throw on it.
    if (!digits) return std::nullopt;
    const float value = std::stof(std::string(v));
    return value > 0 ? std::optional<float>(value) : std::nullopt;
}

} // namespace

std::optional<Vec2> SvgRasterizer::DeclaredSize(std::string_view svg) {
    // Skips the XML declaration, comments and a document type before the first element.
    size_t i = 0;
    // Each pass skips one item and leaves `i` at most at svg.size(), which compare() needs: a
    // start beyond the end would throw. A document type with an internal subset ('[' before the
    // first '>') leaves the loop and fails the "<svg" test.
    for (;;) {
        while (i < svg.size() && XmlSpace(svg[i])) ++i;
        if (svg.compare(i, 3, "\xEF\xBB\xBF") == 0) {
            i += 3;
            continue;
        }
        if (svg.compare(i, 2, "<?") == 0) i = svg.find("?>", i);
        else if (svg.compare(i, 4, "<!--") == 0) i = svg.find("-->", i);
        else if (svg.compare(i, 2, "<!") == 0 && svg.compare(i, 9, "<!DOCTYPE") == 0 &&
                 svg.find('[', i) > svg.find('>', i)) i = svg.find('>', i);
        else break;
        if (i == std::string_view::npos) return std::nullopt;
        // For "?>" and "-->" the search stopped at the start of the terminator, so this moves on
        // to its '>'. For a document type `i` is already there.
        i = svg.find('>', i) + 1;
    }
    // The space after the name keeps longer names such as "<svgx" out; a tag without attributes
    // has no size to give either.
    if (svg.compare(i, 4, "<svg") != 0 || i + 4 >= svg.size() || !XmlSpace(svg[i + 4])) return std::nullopt;
    const size_t end = svg.find('>', i);
    if (end == std::string_view::npos) return std::nullopt;
    // The attributes as name="value" (or 'value') pairs.
    std::optional<std::string_view> width, height, viewBox;
    size_t p = i + 4;
    while (p < end) {
        while (p < end && XmlSpace(svg[p])) ++p;
        const size_t nameStart = p;
        while (p < end && svg[p] != '=' && !XmlSpace(svg[p]) && svg[p] != '/') ++p;
        const std::string_view name = svg.substr(nameStart, p - nameStart);
        while (p < end && XmlSpace(svg[p])) ++p;
        // The end of the tag, the '/' of a self-closing one or a name without a value ends the
        // scan, and the attributes read so far still count.
        if (p >= end || svg[p] != '=') break;
        ++p;
        while (p < end && XmlSpace(svg[p])) ++p;
        if (p >= end || (svg[p] != '"' && svg[p] != '\'')) return std::nullopt;
        const char quote = svg[p++];
        const size_t close = svg.find(quote, p);
        // `end` is the first '>' even when that lies inside a quoted value. The closing quote is
        // then past `end`, and nothing is returned instead of a size from half a tag.
        if (close == std::string_view::npos || close > end) return std::nullopt;
        const std::string_view value = svg.substr(p, close - p);
        p = close + 1;
        if (name == "width") width = value;
        else if (name == "height") height = value;
        else if (name == "viewBox") viewBox = value;
    }
    if (width || height) {
        // One side alone is not completed from the viewBox.
        if (!width || !height) return std::nullopt;
        auto w = SvgPixelLength(*width), h = SvgPixelLength(*height);
        if (!w || !h) return std::nullopt;
        return Vec2{*w, *h};
    }
    if (!viewBox) return std::nullopt;
    // Four numbers apart by spaces or commas: the last two are the size.
    float numbers[4];
    // The copy gives std::strtof the terminating zero that a string_view lacks, and lets the
    // commas be overwritten.
    std::string box(*viewBox);
    for (char& c : box)
        if (c == ',') c = ' ';
    char* at = box.data();
    for (float& n : numbers) {
        char* next = nullptr;
        n = std::strtof(at, &next);
        if (next == at) return std::nullopt;
        at = next;
    }
    while (*at && XmlSpace(*at)) ++at;
    // "0 0 24 16" gives 24 x 16; a fifth number leaves text behind and is refused. Writing the
    // tests as !(n > 0) also refuses NaN, which std::strtof can read.
    if (*at || !(numbers[2] > 0) || !(numbers[3] > 0)) return std::nullopt;
    return Vec2{numbers[2], numbers[3]};
}

#ifdef __EMSCRIPTEN__
// The browser build has no librsvg: its pictures come drawn on the host, in
// the raster cache shipped with the page, at a few densities. A picture asked
// for at another size is scaled from the nearest larger one kept.
SvgRasterizer::SvgRasterizer(std::string_view svg, std::string source) : _svg(svg), _source(std::move(source)) {
    if (svg.empty()) throw AssetError(_source + " is not a readable SVG picture: the file is empty");
    // The attributes are tried first because they need no cache lookup; a size kept with a raster
    // serves pictures that state theirs some other way.
    if (auto size = DeclaredSize(svg)) _size = *size;
    else if (auto kept = RasterCache(Assets::CacheFolder()).FindIntrinsicSize(svg)) _size = *kept;
    else throw AssetError(_source + " is not among the pictures drawn for this build");
}

SvgRasterizer::~SvgRasterizer() = default;

std::shared_ptr<Texture> SvgRasterizer::Render(int width, int height, const std::string& textureName) const {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        throw AssetError(_source + " cannot be drawn at " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels (at most " + std::to_string(MaxSide) + " a side)");
    const std::string request = std::to_string(width) + "x" + std::to_string(height);
    const RasterCache cache(Assets::CacheFolder());
    auto kept = cache.Find(_svg, request, textureName);
    if (!kept)
        throw AssetError(_source + " is not among the pictures drawn for this build (the browser draws no SVG; none in " +
                         cache.EntryPath(_svg, request).string() + ")");
    const Texture& from = *kept->texture;
    // An exact match is handed out as it came from the cache, without resampling.
    if (from.Width() == width && from.Height() == height) return kept->texture;
    // Bilinear, on premultiplied colour (so that clear pixels lend no colour to an edge).
    auto texture = std::make_shared<Texture>(width, height, textureName);
    auto& out = texture->MutablePixels();
    const auto& in = from.Pixels();
    const int fw = from.Width(), fh = from.Height();
    const float sx = static_cast<float>(fw) / width, sy = static_cast<float>(fh) / height;
    for (int y = 0; y < height; ++y) {
        // Pixel centres are matched, not corners. Going from 200 rows to 100, sy is 2 and row 0
        // samples at 0.5, halfway between source rows 0 and 1. When enlarging, the first rows
        // would fall below 0, hence the clamp.
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(fh - 1));
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, fh - 1);
        const float ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(fw - 1));
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, fw - 1);
            const float tx = fx - x0;
            const uint32_t p[4] = {in[static_cast<size_t>(y0) * fw + x0], in[static_cast<size_t>(y0) * fw + x1],
                                   in[static_cast<size_t>(y1) * fw + x0], in[static_cast<size_t>(y1) * fw + x1]};
            // Same order as `p`: top left, top right, bottom left, bottom right. The weights add
            // up to 1.
            const float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
            float r = 0, g = 0, b = 0, a = 0;
            for (int i = 0; i < 4; ++i) {
                // Alpha is the low byte, and each colour counts by its alpha times its weight.
                // Opaque red beside a clear pixel at equal weights gives a = 127.5 and r / a =
                // 255: still full red, at half alpha.
                const float pa = static_cast<float>(p[i] & 255) * w[i];
                r += static_cast<float>(p[i] >> 24) * pa;
                g += static_cast<float>(p[i] >> 16 & 255) * pa;
                b += static_cast<float>(p[i] >> 8 & 255) * pa;
                a += pa;
            }
            // Such an alpha would round to 0; leaving here also keeps the division by `a` below
            // away from zero.
            if (a < 0.5f) {
                out[static_cast<size_t>(y) * width + x] = 0;
                continue;
            }
            // Back to straight colour, rounded to nearest. The clamp keeps float error from
            // spilling a channel into its neighbour's bits.
            auto channel = [a](float c) { return static_cast<uint32_t>(std::clamp(c / a + 0.5f, 0.0f, 255.0f)); };
            out[static_cast<size_t>(y) * width + x] = channel(r) << 24 | channel(g) << 16 | channel(b) << 8 |
                                                      static_cast<uint32_t>(std::min(a + 0.5f, 255.0f));
        }
    }
    texture->Touch();
    return texture;
}
#else
SvgRasterizer::SvgRasterizer(std::string_view svg, std::string source) : _source(std::move(source)) {
    if (svg.empty()) throw AssetError(_source + " is not a readable SVG picture: the file is empty");
    // GLib expects the error pointer to be null before the call that may fill it.
    GError* error = nullptr;
    _handle = Svg().rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!_handle) throw AssetError(_source + " is not a readable SVG picture: " + TakeMessage(error));
    // Set before the size is read, since physical units depend on it: at 96 dpi a width of 1in is
    // 96 pixels.
    Svg().rsvg_handle_set_dpi(_handle, 96);

    gdouble w = 0, h = 0;
    // Zero sizes are refused here and for the viewBox because Render divides by both sides.
    if (Svg().rsvg_handle_get_intrinsic_size_in_pixels(_handle, &w, &h) && w > 0 && h > 0) {
        _size = {static_cast<float>(w), static_cast<float>(h)};
        return;
    }
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    Svg().rsvg_handle_get_intrinsic_dimensions(_handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        _size = {static_cast<float>(viewBox.width), static_cast<float>(viewBox.height)};
        return;
    }
    // A constructor that throws never gets its destructor run, so the handle has to be released
    // here.
    Svg().g_object_unref(_handle);
    _handle = nullptr;
    throw AssetError(_source + " has no size: give its svg element a width and a height, or a viewBox");
}

SvgRasterizer::~SvgRasterizer() {
    if (_handle) Svg().g_object_unref(_handle);
}

std::shared_ptr<Texture> SvgRasterizer::Render(int width, int height, const std::string& textureName) const {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        throw AssetError(_source + " cannot be drawn at " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels (at most " + std::to_string(MaxSide) + " a side)");
    cairo_surface_t* surface = Svg().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the surface's status and not by a null pointer; the failed
    // surface is still given back with destroy.
    if (Svg().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        Svg().cairo_surface_destroy(surface);
        throw AssetError(_source + " cannot be drawn: no memory for " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels");
    }
    cairo_t* cr = Svg().cairo_create(surface);
    // Each axis has its own scale, so a 24 x 24 picture drawn at 48 x 96 is scaled by 2 and 4. The
    // viewport below therefore stays in the picture's own units.
    Svg().cairo_scale(cr, width / static_cast<double>(_size.x), height / static_cast<double>(_size.y));
    RsvgRectangle viewport{0, 0, _size.x, _size.y};
    GError* error = nullptr;
    gboolean ok = Svg().rsvg_handle_render_document(_handle, cr, &viewport, &error);
    // Released before the result is looked at, so success and failure both free it.
    Svg().cairo_destroy(cr);
    if (!ok) {
        Svg().cairo_surface_destroy(surface);
        throw AssetError(_source + " cannot be drawn: " + TakeMessage(error));
    }
    // Cairo may hold drawing back; it must be flushed before the pixel memory is read directly.
    Svg().cairo_surface_flush(surface);

    // Cairo keeps premultiplied native 0xAARRGGBB words; textures hold straight 0xRRGGBBAA.
    auto texture = std::make_shared<Texture>(width, height, textureName);
    auto& out = texture->MutablePixels();
    const unsigned char* data = Svg().cairo_image_surface_get_data(surface);
    const int stride = Svg().cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and may exceed width * 4, so rows are found by it while the
        // texture's rows are packed.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint32_t* o = out.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x], a = p >> 24;
            if (a == 0) {
                o[x] = 0;
            } else if (a == 255) {
                // At full alpha, premultiplied and straight colour are equal, so moving the bytes
                // is enough: 0xFF336699 becomes 0x336699FF.
                o[x] = p << 8 | 255;
            } else {
                // Undoes the premultiplication, with a / 2 added to round to nearest: c = 64 at a
                // = 128 gives (16320 + 64) / 128 = 128. The cap holds the result to one byte
                // should c exceed a.
                auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                o[x] = straight(p >> 16 & 255) << 24 | straight(p >> 8 & 255) << 16 | straight(p & 255) << 8 | a;
            }
        }
    }
    Svg().cairo_surface_destroy(surface);
    texture->Touch();
    return texture;
}

#endif

} // namespace Engine
