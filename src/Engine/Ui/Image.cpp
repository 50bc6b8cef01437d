/*
 * Draws a sprite over the element's world rectangle and tests hits against the same rectangle,
 * optionally down to the pixel. Both paths read the object's scale, so a mirrored image is also
 * hit where it is seen.
 */
#include "Engine/Ui/Image.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Ui/LayoutRect.h"

#include <algorithm>

namespace Engine {

void Image::SetNativeSize() {
    if (!_sprite) return;
    if (auto* r = Rect()) r->SetSize(_sprite->Size());
}

void Image::SetAlphaHitThreshold(float threshold) { _alphaHitThreshold = Clamp01(threshold); }

float Image::AlphaAt(Vec2 world) const {
    auto* r = Rect();
    if (!r || !r->Contains(world)) return 0;
    float alpha = GetColor().a;
    if (!_sprite) return Clamp01(alpha);
    Vec2 uv = r->WorldToNormalized(world);
    Vec3 s = Object().LossyScale();
    // A negative scale mirrors the picture, so the lookup is mirrored too.
    if (s.x < 0) uv.x = 1 - uv.x;
    if (s.y < 0) uv.y = 1 - uv.y;
    const auto& tex = *_sprite->GetTexture();
    const auto& reg = _sprite->Region();
    // Texture rows run from the top.
    int px = static_cast<int>(reg.x + std::clamp(uv.x, 0.0f, 0.9999f) * reg.width);
    // The clamps keep the point inside the region: with x 10 and width 20, a uv.x of 1 gives
    // column 29, not 30, which may belong to a neighbour.
    int py = static_cast<int>(reg.y + (1 - std::clamp(uv.y, 0.0001f, 1.0f)) * reg.height);
    px = std::clamp(px, 0, tex.Width() - 1);
    py = std::clamp(py, 0, tex.Height() - 1);
    // Alpha is the lowest byte of the pixel word.
    float pixelAlpha = static_cast<float>(tex.Pixel(px, py) & 0xFF) / 255.0f;
    return Clamp01(pixelAlpha * alpha);
}

bool Image::HitTest(Vec2 world) const {
    auto* r = Rect();
    if (!r || !r->Contains(world)) return false;
    // Must come first: at threshold 0 even a transparent pixel counts as hit.
    if (_alphaHitThreshold <= 0) return true;
    return AlphaAt(world) >= _alphaHitThreshold;
}

void Image::CollectQuads(RenderList& list, const CanvasDrawContext& context) const {
    auto* r = Rect();
    if (!r) return;
    Engine::Rect w = r->WorldRect();
    if (w.width <= 0 || w.height <= 0) return;
    RenderItem item;
    item.sprite = _sprite.get();
    item.center = w.Center();
    item.size = {w.width, w.height};
    Vec3 s = Object().LossyScale();
    item.flipX = s.x < 0;
    item.flipY = s.y < 0;
    item.color = DrawColor();
    if (item.color.a <= 0) return;
    item.layer = context.layer;
    item.order = context.order;
    item.depth = context.depth;
    list.Add(item);
}

} // namespace Engine
