/*
 * Ties a texture region to a world size, derived from a pixel density or given outright for a
 * whole texture.
 */
#include "Engine/Render/Sprite.h"

#include <stdexcept>

namespace Engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect region, float pixelsPerUnit, Vec2 pivot, std::string name)
    : _texture(std::move(texture)), _region(region), _pivot(pivot), _name(std::move(name)) {
    if (!_texture) throw std::invalid_argument("a sprite needs a texture");
    if (pixelsPerUnit <= 0) throw std::invalid_argument("pixels per unit must be positive");
    _size = {region.width / pixelsPerUnit, region.height / pixelsPerUnit};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, Vec2 worldSize, std::string name) {
    // Checked here because Width() is called before the constructor's own check can run.
    if (!texture) throw std::invalid_argument("a sprite needs a texture");
    if (worldSize.x <= 0 || worldSize.y <= 0) throw std::invalid_argument("a sprite needs a positive size");
    Rect region{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    // The density comes from the width alone: a 100 x 50 texture at 2 x 2 gives 50, so the
    // constructor computes 2 x 1.
    auto sprite = std::make_shared<Sprite>(texture, region, region.width / worldSize.x, Vec2{0.5f, 0.5f}, std::move(name));
    // Puts the requested height back, stretching the picture if the proportions differ.
    sprite->_size = worldSize;
    return sprite;
}

} // namespace Engine
