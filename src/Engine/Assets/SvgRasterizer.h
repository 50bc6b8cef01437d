#pragma once
// One SVG picture, parsed with librsvg, drawn into textures with cairo.
#include "Engine/Core/Math.h"
#include "Engine/Render/Texture.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct _RsvgHandle;

namespace Engine {

class SvgRasterizer {
public:
    // Largest texture side it makes.
    static constexpr int MaxSide = 8192;

    // Parses `svg`; `source` names it in errors. Throws AssetError when the
    // bytes are not a readable SVG picture or the picture has no size.
    SvgRasterizer(std::string_view svg, std::string source);
    ~SvgRasterizer();
    SvgRasterizer(const SvgRasterizer&) = delete;
    SvgRasterizer& operator=(const SvgRasterizer&) = delete;

    // The picture's own size in pixels: its width and height, or its viewBox
    // when it gives no absolute size.
    Vec2 IntrinsicSize() const { return _size; }
    // The same size read from the svg element's own attributes, without
    // parsing the picture (or opening librsvg): width and height in pixels
    // (plain numbers or "px"), or, when it gives neither, the viewBox. Nothing
    // when the picture says it some other way (other units, percentages), or
    // its first element is no svg element.
    static std::optional<Vec2> DeclaredSize(std::string_view svg);
    // The picture stretched to width × height pixels.
    std::shared_ptr<Texture> Render(int width, int height, const std::string& textureName) const;

private:
#ifdef __EMSCRIPTEN__
    std::string _svg;   // the browser has no librsvg: pictures are scaled from the shipped rasters
#else
    _RsvgHandle* _handle = nullptr;
#endif
    std::string _source;
    Vec2 _size;
};

} // namespace Engine
