/*
 * Draws text by rendering it with SDL_ttf into a white texture that is kept until something
 * shaping it changes. The setters only store values; CollectQuads and the getters for texture,
 * size and lines call Render, which compares CurrentKey with the key of the last rendering and
 * does the work only when they differ. Colour, vertical alignment and the outline or shadow are
 * applied in CollectQuads, so changing them needs no new texture. The pixel density is shared by
 * all labels.
 */
#include "Engine/Ui/TextLabel.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Media/SdlApi.h"
#include "Engine/Render/Camera.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {
namespace {

// Part of every label's key, so after a change each label renders again the next time it is asked
// for.
float g_pixelsPerUnit = Input::ViewWidth / Camera::ViewWidth;

struct Layout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int width = 0, height = 0, lineSkip = 0;
};

// Breaks and measures the text in pixels; widths runs parallel to lines. The last line takes the
// full font height instead of a line skip: three lines with a skip of 20 and a height of 24 make
// 64.
Layout LayOut(TTF_Font* font, const std::string& text, int wrapWidth, float lineSpacing) {
    Layout l;
    l.lines = TextLayout::BreakLines(font, text, wrapWidth);
    l.lineSkip = std::max(1, static_cast<int>(std::lround(Ttf().TTF_FontLineSkip(font) * lineSpacing)));
    for (auto& line : l.lines) {
        int w = TextLayout::Width(font, line);
        l.widths.push_back(w);
        l.width = std::max(l.width, w);
    }
    int n = static_cast<int>(l.lines.size());
    l.height = n > 0 ? (n - 1) * l.lineSkip + Ttf().TTF_FontHeight(font) : 0;
    return l;
}

} // namespace

TextLabel::TextLabel() { SetRaycastTarget(false); }

TextLabel::TextLabel(std::string text, float fontSize, FontStyle style)
    : _text(std::move(text)), _fontSize(fontSize), _style(style) {
    SetRaycastTarget(false);
}

TextLabel::TextLabel(const TextLabel& other)
    : Cloneable(other), _text(other._text), _fontSize(other._fontSize), _style(other._style), _hAlign(other._hAlign),
      _vAlign(other._vAlign), _wrap(other._wrap), _lineSpacing(other._lineSpacing), _bestFit(other._bestFit),
      _minFontSize(other._minFontSize), _effect(other._effect), _effectColor(other._effectColor),
      _effectDistance(other._effectDistance) {}

void TextLabel::SetText(std::string text) { _text = std::move(text); }
void TextLabel::SetFontSize(float worldUnits) { _fontSize = std::max(0.0f, worldUnits); }
void TextLabel::SetStyle(FontStyle style) { _style = style; }
void TextLabel::SetAlignment(HorizontalAlign h, VerticalAlign v) {
    _hAlign = h;
    _vAlign = v;
}
void TextLabel::SetWrap(bool wrap) { _wrap = wrap; }
void TextLabel::SetLineSpacing(float factor) { _lineSpacing = std::max(0.1f, factor); }
void TextLabel::SetBestFit(bool bestFit, float minFontSize) {
    _bestFit = bestFit;
    _minFontSize = std::max(0.0f, minFontSize);
}

void TextLabel::SetEffect(TextEffect effect, Color color, float distance) {
    _effect = effect;
    _effectColor = color;
    // NaN and infinity become 0, which CollectQuads treats as no effect.
    _effectDistance = std::isfinite(distance) ? std::max(0.0f, distance) : 0.0f;
}

float TextLabel::PixelsPerUnit() { return g_pixelsPerUnit; }
void TextLabel::SetPixelsPerUnit(float pixelsPerUnit) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(pixelsPerUnit > 0)) throw std::invalid_argument("the text density must be positive");
    g_pixelsPerUnit = pixelsPerUnit;
}

TextLabel::Key TextLabel::CurrentKey() const {
    Key k;
    k.text = _text;
    k.ppu = g_pixelsPerUnit;
    k.pixelSize = std::max(1, static_cast<int>(std::lround(_fontSize * k.ppu)));
    k.minPixelSize = std::max(1, static_cast<int>(std::lround(_minFontSize * k.ppu)));
    k.style = static_cast<int>(_style);
    k.align = static_cast<int>(_hAlign);
    k.lineSpacing = _lineSpacing;
    k.bestFit = _bestFit;
    if (auto* rect = Rect()) {
        Vec2 size = rect->Size();
        // Stays 0 with wrapping off or no rectangle, which the line breaker takes as no limit. The
        // minimum of 1 keeps a very narrow rectangle from being read that way.
        if (_wrap) k.wrapWidth = std::max(1, static_cast<int>(std::floor(size.x * k.ppu + 0.5f)));
        k.boxHeight = std::max(0, static_cast<int>(std::floor(size.y * k.ppu + 0.5f)));
        k.boxWidth = std::max(0, static_cast<int>(std::floor(size.x * k.ppu + 0.5f)));
    }
    return k;
}

void TextLabel::Render() const {
    Key key = CurrentKey();
    if (_rendered && key == _renderedKey) return;
    // The key is stored before the attempt, so a rendering that fails is not tried again every
    // frame, only once the key changes.
    _rendered = true;
    _renderedKey = key;
    _texture.reset();
    _sprite.reset();
    _lines.clear();
    // Set before the early returns, so AppliedFontSize answers with the requested size even for an
    // empty text.
    _appliedPixelSize = key.pixelSize;
    if (_text.empty() || _fontSize <= 0) return;
    try {
        TTF_Font* font = FontLibrary::Get(_style, key.pixelSize);
        Layout layout = LayOut(font, _text, key.wrapWidth, _lineSpacing);
        if (_bestFit && key.boxHeight > 0) {
            int size = key.pixelSize;
            // Each step takes off a twentieth, at least one pixel: 100, 95, 91, 87. The text is
            // wrapped anew at each size, since a smaller font may need fewer lines. At the minimum
            // the loop ends even if the text still does not fit.
            while (size > key.minPixelSize &&
                   (layout.height > key.boxHeight || (key.boxWidth > 0 && layout.width > key.boxWidth))) {
                size = std::max(key.minPixelSize, size - std::max(1, size / 20));
                font = FontLibrary::Get(_style, size);
                layout = LayOut(font, _text, key.wrapWidth, _lineSpacing);
            }
            _appliedPixelSize = size;
        }
        _lines = layout.lines;
        if (layout.width <= 0 || layout.height <= 0) return;
        auto texture = std::make_shared<Texture>(layout.width, layout.height, "text");
        auto& pixels = texture->MutablePixels();
        // White with zero alpha: the low byte is the alpha, and only that byte differs between
        // pixels. The label's colour comes with the drawn item.
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFF00u);
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const std::string& line = layout.lines[i];
            if (line.empty()) continue;
            SDL_Surface* rendered = Ttf().TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
            // A line that cannot be rendered or converted is left blank and the others still
            // appear.
            if (!rendered) continue;
            SDL_Surface* argb = Sdl().SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            Sdl().SDL_FreeSurface(rendered);
            if (!argb) continue;
            int x0 = 0;
            // Places each line within the widest one; CollectQuads then places the whole block in
            // the rectangle by the same alignment.
            if (_hAlign == HorizontalAlign::Center) x0 = (layout.width - layout.widths[i]) / 2;
            else if (_hAlign == HorizontalAlign::Right) x0 = layout.width - layout.widths[i];
            int y0 = static_cast<int>(i) * layout.lineSkip;
            Sdl().SDL_LockSurface(argb);
            for (int y = 0; y < argb->h; ++y) {
                int ty = y0 + y;
                // A glyph surface may reach past the measured layout, so pixels outside the
                // texture are dropped.
                if (ty < 0 || ty >= layout.height) continue;
                auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    int tx = x0 + x;
                    if (tx < 0 || tx >= layout.width) continue;
                    uint32_t a = row[x] >> 24;
                    if (a == 0) continue;
                    uint32_t& dst = pixels[static_cast<size_t>(ty) * layout.width + tx];
                    // Keeps the stronger alpha where tightly spaced lines overlap: 0x40 drawn over
                    // 0x80 leaves 0x80, so a later line does not erase an earlier one.
                    dst = 0xFFFFFF00u | std::max(dst & 0xFFu, a);
                }
            }
            Sdl().SDL_UnlockSurface(argb);
            Sdl().SDL_FreeSurface(argb);
        }
        texture->Touch();
        _texture = texture;
        // Back from pixels to world units: 200 pixels at 62.5 per unit are 3.2 units.
        Vec2 worldSize{layout.width / key.ppu, layout.height / key.ppu};
        _sprite = Sprite::FromTexture(texture, worldSize, "text");
        _lastError.clear();
    } catch (const std::exception& e) {
        // The same message is logged once in a row, even if the text changes in between; a
        // successful rendering clears it.
        if (_lastError != e.what()) {
            _lastError = e.what();
            // A label not yet attached to an object has no name to give.
            std::string name = GetComponent<Component>() ? Object().Name() : std::string("?");
            Log::Error("[TextLabel] '" + name + "' cannot show its text: " + _lastError);
        }
    }
}

std::shared_ptr<Texture> TextLabel::RenderedTexture() const {
    Render();
    return _texture;
}

Vec2 TextLabel::TextSize() const {
    Render();
    return _sprite ? _sprite->Size() : Vec2{};
}

float TextLabel::AppliedFontSize() const {
    Render();
    return _appliedPixelSize / g_pixelsPerUnit;
}

std::vector<std::string> TextLabel::Lines() const {
    Render();
    return _lines;
}

void TextLabel::CollectQuads(RenderList& list, const CanvasDrawContext& context) const {
    auto* rect = Rect();
    if (!rect) return;
    Render();
    if (!_sprite) return;
    Color color = DrawColor();
    if (color.a <= 0) return;
    Engine::Rect box = rect->WorldRect();
    Vec3 s = Object().LossyScale();
    // A mirrored element has a negative scale, but the size must stay positive for the alignment
    // sums below.
    Vec2 size{_sprite->Size().x * std::fabs(s.x), _sprite->Size().y * std::fabs(s.y)};
    RenderItem item;
    // The sprite is borrowed from this label: a later Render with a changed key releases the
    // label's hold on it.
    item.sprite = _sprite.get();
    item.size = size;
    switch (_hAlign) {
    case HorizontalAlign::Left: item.center.x = box.x + size.x / 2; break;
    case HorizontalAlign::Center: item.center.x = box.Center().x; break;
    case HorizontalAlign::Right: item.center.x = box.Right() - size.x / 2; break;
    }
    switch (_vAlign) {
    case VerticalAlign::Top: item.center.y = box.Top() - size.y / 2; break;
    case VerticalAlign::Middle: item.center.y = box.Center().y; break;
    case VerticalAlign::Bottom: item.center.y = box.y + size.y / 2; break;
    }
    item.layer = context.layer;
    item.order = context.order;
    item.depth = context.depth;
    // The outline or shadow first: copies of the glyphs in the effect's colour,
    // moved by its distance, which the text then covers.
    Color effectColor = _effectColor;
    // The effect fades with the label: 0.8 on a label at 0.5 gives 0.4.
    effectColor.a *= color.a;
    if (_effect != TextEffect::None && effectColor.a > 0 && _effectDistance > 0) {
        const float d = _effectDistance;
        // 0.7071 is about the square root of one half, so the diagonal copies lie as far from the
        // text as the straight ones.
        const float k = d * 0.7071f;
        static constexpr int OutlineSteps = 8;
        const Vec2 outline[OutlineSteps] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
        const Vec2 shadow[1] = {{d, -d}};
        const Vec2* offsets = _effect == TextEffect::Outline ? outline : shadow;
        const int count = _effect == TextEffect::Outline ? OutlineSteps : 1;
        RenderItem copy = item;
        copy.color = effectColor;
        for (int i = 0; i < count; ++i) {
            copy.center = {item.center.x + offsets[i].x, item.center.y + offsets[i].y};
            list.Add(copy);
        }
    }
    item.color = color;
    list.Add(item);
}

} // namespace Engine
