/*
 * Derives a world's position count and heights from its picture lists, counting the transition
 * picture once, outside the cycles.
 */
#include "Game/SkinItem.h"

#include "Engine/Render/Sprite.h"

namespace Vostrel::Skyrung::Game {

int32_t SkinItem::StoryPositionsCount() const {
    // Three normal pictures, 2 cycles and a transition give 2 * 3 + 1 = 7.
    return _storyCycles * static_cast<int32_t>(_normalBacks.size()) + (_normalBackTransition ? 1 : 0);
}

float SkinItem::SumHeights(const SpriteList& sprites) {
    float sum = 0;
    // Each entry is dereferenced, so the lists must hold no null pictures; an empty list sums to
    // 0.
    for (const auto& sprite : sprites) sum += sprite->Size().y;
    return sum;
}

float SkinItem::StoryNormalHeight() const { return SumHeights(_normalBacks) * static_cast<float>(_storyCycles); }

float SkinItem::StoryFullHeight() const {
    float height = StoryNormalHeight();
    if (_normalBackTransition) height += _normalBackTransition->Size().y;
    return height;
}

float SkinItem::StoryParallaxHeight() const {
    return SumHeights(_parallaxBacks) * static_cast<float>(_storyCycles);
}

} // namespace Vostrel::Skyrung::Game
