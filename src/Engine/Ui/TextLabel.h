#pragma once
// A text label: UTF-8 text (Latin, Cyrillic and whatever else the DejaVu
// fonts cover) drawn inside its element's rectangle, rendered with SDL2_ttf
// into a texture whenever the text or its look changes. The font size is in
// world units (the font's em height); lines wrap at the rectangle's width
// unless wrapping is off, and explicit line feeds always break. With best fit
// the size shrinks, down to a minimum, until the text fits the rectangle.
//
// A font file that cannot be opened is written to the log once, as an error
// naming the file, and the label draws nothing.
#include "Engine/Render/Sprite.h"
#include "Engine/Ui/FontLibrary.h"
#include "Engine/Ui/Graphic.h"

#include <memory>
#include <string>

namespace Engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
// Keeps a text readable over any picture: an outline all around the glyphs, or
// a shadow below and to the right of them, in the effect's colour.
enum class TextEffect { None, Outline, Shadow };

class TextLabel : public Cloneable<TextLabel, Graphic> {
public:
    TextLabel();
    explicit TextLabel(std::string text, float fontSize = 0.4f, FontStyle style = FontStyle::Regular);
    // A copy renders its own texture when first drawn.
    TextLabel(const TextLabel& other);

    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float worldUnits);
    FontStyle Style() const { return _style; }
    void SetStyle(FontStyle style);
    HorizontalAlign HAlign() const { return _hAlign; }
    VerticalAlign VAlign() const { return _vAlign; }
    void SetAlignment(HorizontalAlign h, VerticalAlign v);
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    // Line distance as a multiple of the font's own (1 by default).
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float factor);
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool bestFit, float minFontSize = 0.2f);
    // The outline or shadow: its colour (its alpha times the label's) and its
    // distance from the glyphs in world units (0.03 is about two pixels of the
    // reference screen). None by default.
    TextEffect Effect() const { return _effect; }
    Color EffectColor() const { return _effectColor; }
    float EffectDistance() const { return _effectDistance; }
    void SetEffect(TextEffect effect, Color color = {0, 0, 0, 0.8f}, float distance = 0.03f);

    // Pixels of the text texture per world unit, for every label (62.5, the
    // reference screen's density, unless the window asks for more).
    static float PixelsPerUnit();
    static void SetPixelsPerUnit(float pixelsPerUnit);

    // The rendered text (nullptr when empty or when the font failed); renders now if needed.
    std::shared_ptr<Texture> RenderedTexture() const;
    // Size of the rendered text in world units, before the element's scale.
    Vec2 TextSize() const;
    // The font size used after best fit, in world units.
    float AppliedFontSize() const;
    // The lines as laid out.
    std::vector<std::string> Lines() const;

    void CollectQuads(RenderList& list, const CanvasDrawContext& context) const override;

private:
    struct Key {
        std::string text;
        int pixelSize = 0, minPixelSize = 0, style = 0, wrapWidth = 0, align = 0, boxHeight = 0, boxWidth = 0;
        float lineSpacing = 1, ppu = 0;
        bool bestFit = false;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey() const;
    void Render() const;

    std::string _text;
    float _fontSize = 0.4f;
    FontStyle _style = FontStyle::Regular;
    HorizontalAlign _hAlign = HorizontalAlign::Center;
    VerticalAlign _vAlign = VerticalAlign::Middle;
    bool _wrap = true;
    float _lineSpacing = 1;
    bool _bestFit = false;
    float _minFontSize = 0.2f;
    TextEffect _effect = TextEffect::None;
    Color _effectColor{0, 0, 0, 0.8f};
    float _effectDistance = 0.03f;

    // The rendering of the last key.
    mutable bool _rendered = false;
    mutable Key _renderedKey;
    mutable std::shared_ptr<Texture> _texture;
    mutable std::shared_ptr<Sprite> _sprite;
    mutable std::vector<std::string> _lines;
    mutable int _appliedPixelSize = 0;
    mutable std::string _lastError;
};

} // namespace Engine
