#pragma once
// One world of the climb as the designer sets it up: its background pictures
// and how often they repeat, the picture leading in from the world below, the
// far layer, the pictures the blocks wear and the effect of precise stacks.
// Nothing changes after the scene is built; the heights are summed on demand.
#include "Game/Skin.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class Sprite;
class ParticleSystem;
} // namespace Engine

namespace Vostrel::Skyrung::Game {

class SkinItem {
public:
    using SpritePtr = std::shared_ptr<Engine::Sprite>;
    using SpriteList = std::vector<SpritePtr>;

    SkinItem() = default;

    // The designer's values.
    void SetSkin(Game::Skin skin) { _skin = skin; }
    void SetStoryCycles(int32_t cycles) { _storyCycles = cycles; }
    void SetNormalBacks(SpriteList backs) { _normalBacks = std::move(backs); }
    void SetNormalBackTransition(SpritePtr transition) { _normalBackTransition = std::move(transition); }
    void SetParallaxBacks(SpriteList backs) { _parallaxBacks = std::move(backs); }
    void SetBlocks(SpriteList blocks) { _blocks = std::move(blocks); }
    void SetParticleEffect(Engine::ParticleSystem* effect) { _particleEffect = effect; }

    Game::Skin Skin() const { return _skin; }
    // Read-only views of the designer's lists: no reader can change the
    // catalogue, and reading one allocates nothing (the backgrounds read them
    // on every camera move).
    const SpriteList& NormalBacks() const { return _normalBacks; }
    // nullptr when the world has no transition picture.
    const SpritePtr& NormalBackTransition() const { return _normalBackTransition; }
    const SpriteList& ParallaxBacks() const { return _parallaxBacks; }
    const SpriteList& Blocks() const { return _blocks; }
    int32_t StoryCycles() const { return _storyCycles; }

    // Background positions the world takes up in the climb.
    int32_t StoryPositionsCount() const;
    // Heights in world units, the sum of the pictures' heights times the cycles.
    float StoryNormalHeight() const;
    float StoryFullHeight() const;
    float StoryParallaxHeight() const;

    Engine::ParticleSystem* ParticleEffect() const { return _particleEffect; }

private:
    static float SumHeights(const SpriteList& sprites);

    Game::Skin _skin = Game::Skin::Hell;
    int32_t _storyCycles = 1;
    SpriteList _normalBacks;
    SpritePtr _normalBackTransition;
    SpriteList _parallaxBacks;
    SpriteList _blocks;
    Engine::ParticleSystem* _particleEffect = nullptr;
};

} // namespace Vostrel::Skyrung::Game
