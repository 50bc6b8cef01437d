#pragma once
// Plain pictures one unit of the world wide (9.6 units, the width of the
// backgrounds) and of any height, for the tests of worlds and backgrounds.
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"

#include <memory>
#include <string>

namespace Testing {

// A white picture of the given height; one without height, as a damaged asset could give, for 0 or less.
inline std::shared_ptr<Engine::Sprite> Picture(float height, const std::string& name = {}) {
    if (height <= 0) return std::make_shared<Engine::Sprite>(Engine::Texture::Solid(2, 2, 0xffffffff), Engine::Rect{0, 0, 2, 0}, 1.0f);
    return Engine::Sprite::FromTexture(Engine::Texture::Solid(2, 2, 0xffffffff), {9.6f, height}, name);
}

} // namespace Testing
