#pragma once
// The near layer of the climb: three sprite renderers that show the column of
// near pictures exactly where the column puts them. On every camera move the
// three renderers are dressed with the picture at the bottom of the view and
// the two above it. A picture that is the whole background at its place goes
// to the layer's depth; one with a far layer behind it goes to depth 0.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Game/SkinItem.h"

#include <memory>
#include <vector>

namespace Engine { class SpriteRenderer; }

namespace Vostrel::Skyrung::Game {

class CameraController;
class StorySkinsSpritesList;

class StoryNormalBackground : public Engine::Component {
public:
    using SkinItemPtr = std::shared_ptr<const SkinItem>;
    static constexpr int Count = 3;

    StoryNormalBackground() = default;

    // Designer's setting: the camera to follow.
    void SetCameraController(CameraController* cameraController) { _cameraController = cameraController; }

    // Takes the climb's worlds and the shared column, and lays the layer out at
    // once for the camera's height. Fails with std::invalid_argument, naming
    // the world, for a world without near pictures or a picture without height.
    void Setup(std::vector<SkinItemPtr> skins, std::shared_ptr<const StorySkinsSpritesList> skinsSpritesList);
    // Lays the layer out for a camera at `cameraY`; a height that is not finite
    // (or beyond the column's limit) places nothing and logs one error.
    void OnCameraPositionChanged(float cameraY);

    const std::vector<Engine::SpriteRenderer*>& SpriteRenderers() const { return _spriteRenderers; }
    float Z() const { return _z; }

protected:
    void OnCreate() override;

private:
    void FindRenderers();

    CameraController* _cameraController = nullptr;
    std::vector<Engine::SpriteRenderer*> _spriteRenderers;
    std::vector<SkinItemPtr> _skins;
    std::shared_ptr<const StorySkinsSpritesList> _storySkinsSprites;
    float _z = 0;
    bool _zRead = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Game
