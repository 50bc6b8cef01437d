#pragma once
// Draws a sprite (or a plain coloured rectangle when it has none) stretched
// over its element's rectangle. With an alpha hit threshold above 0, a pointer
// lands on the image only where the sprite's pixel is at least that opaque.
#include "Engine/Render/Sprite.h"
#include "Engine/Ui/Graphic.h"

#include <memory>

namespace Engine {

class Image : public Cloneable<Image, Graphic> {
public:
    Image() = default;
    explicit Image(std::shared_ptr<Sprite> sprite, Color color = Color::White()) : _sprite(std::move(sprite)) {
        SetColor(color);
    }

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    // Resizes the element to the sprite's own size (nothing without a sprite).
    void SetNativeSize();

    // 0 (the default) takes every point of the rectangle; values are clamped to 0..1.
    float AlphaHitThreshold() const { return _alphaHitThreshold; }
    void SetAlphaHitThreshold(float threshold);
    // The alpha (0..1) drawn at a world point: the sprite's pixel times the colour's alpha.
    float AlphaAt(Vec2 world) const;

    bool HitTest(Vec2 world) const override;
    void CollectQuads(RenderList& list, const CanvasDrawContext& context) const override;

private:
    std::shared_ptr<Sprite> _sprite;
    float _alphaHitThreshold = 0;
};

} // namespace Engine
