#pragma once
// Draws one sprite at its object's transform, tinted and optionally flipped.
#include "Engine/Render/Drawable.h"

#include <memory>

namespace Engine {

class SpriteRenderer : public Cloneable<SpriteRenderer, Drawable> {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<Sprite> sprite) : _sprite(std::move(sprite)) {}

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool f) { _flipX = f; }
    bool FlipY() const { return _flipY; }
    void SetFlipY(bool f) { _flipY = f; }
    // Size in world units: the sprite's size times the object's scale.
    Vec2 WorldSize() const;

    Rect WorldBounds() const override;
    void Collect(RenderList& list) const override;

private:
    std::shared_ptr<Sprite> _sprite;
    Color _color = Color::White();
    bool _flipX = false, _flipY = false;
};

} // namespace Engine
