#pragma once
// A region of a texture with its size in world units and its pivot.
#include "Engine/Core/Math.h"
#include "Engine/Render/Texture.h"

#include <memory>
#include <string>

namespace Engine {

class Sprite {
public:
    // `region` in texture pixels (x, y from the top-left); `pixelsPerUnit` sets the world size.
    Sprite(std::shared_ptr<Texture> texture, Rect region, float pixelsPerUnit, Vec2 pivot = {0.5f, 0.5f},
           std::string name = {});
    // The whole texture shown at `worldSize`.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, Vec2 worldSize,
                                               std::string name = {});

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    const Rect& Region() const { return _region; }
    // Size in world units at scale 1.
    Vec2 Size() const { return _size; }
    // Pivot as a fraction of the size, (0, 0) the lower-left corner.
    Vec2 Pivot() const { return _pivot; }
    const std::string& Name() const { return _name; }

private:
    std::shared_ptr<Texture> _texture;
    Rect _region;
    Vec2 _size;
    Vec2 _pivot;
    std::string _name;
};

} // namespace Engine
