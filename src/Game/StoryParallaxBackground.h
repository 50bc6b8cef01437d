#pragma once
// The far layer of the climb: each world's far pictures behind its near ones,
// as a strip that climbs more slowly than the camera. Inside a world's run of
// near pictures (from B, H tall) the strip, P tall, rests at B while the view
// is below B, then climbs at (H - P + 12.8) / H of the camera's speed so that
// its top meets the top of the view when the view reaches the top of the run,
// and is held with its top at B + H from there. Three renderers go to the
// lowest far pictures that reach into the view; those left over are switched
// off.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Game/SkinItem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine { class SpriteRenderer; }

namespace Vostrel::Skyrung::Game {

class CameraController;
class StorySkinsSpritesList;

class StoryParallaxBackground : public Engine::Component {
public:
    using SkinItemPtr = std::shared_ptr<const SkinItem>;
    static constexpr int Count = 3;

    StoryParallaxBackground() = default;

    void SetCameraController(CameraController* cameraController) { _cameraController = cameraController; }

    // As the near layer's: takes the worlds and the column and lays out at once.
    void Setup(std::vector<SkinItemPtr> skins, std::shared_ptr<const StorySkinsSpritesList> skinsSpritesList);
    void OnCameraPositionChanged(float cameraY);

    // Where the strip of a section starts: s = B + (H - P + 12.8) (v - B) / H,
    // held between B and B + H - P; v is the bottom of the view.
    static float StripStart(float v, float b, float h, float p);

    const std::vector<Engine::SpriteRenderer*>& SpriteRenderers() const { return _spriteRenderers; }
    float Z() const { return _z; }

protected:
    void OnCreate() override;

private:
    void FindRenderers();

    CameraController* _cameraController = nullptr;
    std::vector<Engine::SpriteRenderer*> _spriteRenderers;
    std::vector<SkinItemPtr> _skins;
    std::shared_ptr<const StorySkinsSpritesList> _skinsSprites;
    float _z = 0;
    // Kept between moves so that a layout allocates nothing once they have grown.
    std::vector<int32_t> _positions;
    std::vector<int32_t> _sections;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Game
