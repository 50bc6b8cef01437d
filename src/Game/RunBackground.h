#pragma once
// A scrolling strip of equally tall pictures with a parallax factor: at 1 the
// pictures stand still in the scene, at 0 they travel with the camera, in
// between they slide down the screen at that fraction of the camera's
// climbing speed, wrapping so that the view stays covered. Part of the
// background kit; the game's flow does not set one up.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <memory>
#include <vector>

namespace Engine {
class Sprite;
class SpriteRenderer;
} // namespace Engine

namespace Vostrel::Skyrung::Game {

class CameraController;

class RunBackground : public Engine::Component {
public:
    RunBackground() = default;

    void SetCameraController(CameraController* cameraController) { _cameraController = cameraController; }

    // Shows the pictures, one per active renderer, and places them for the
    // camera's height. Fails with std::invalid_argument for a missing picture
    // or one without height, and for a factor that is not finite.
    void Setup(const std::vector<std::shared_ptr<Engine::Sprite>>& sprites, float parllax);
    void OnCameraPositionChanged(float cameraY);

    float Parllax() const { return _parllax; }
    float ItemHeight() const { return _itemHeight; }
    float FullHeight() const { return _fullHeight; }
    const std::vector<Engine::GameObject*>& ActiveSpriteTransforms() const { return _activeSpriteTransforms; }

protected:
    void OnCreate() override;

private:
    bool _farReported = false;   // a height beyond the layout was logged; quiet until a good one
    void FindRenderers();

    CameraController* _cameraController = nullptr;
    float _parllax = 0;
    std::vector<Engine::SpriteRenderer*> _spriteRenderers;
    std::vector<Engine::GameObject*> _activeSpriteTransforms;
    float _itemHeight = 0;
    float _fullHeight = 0;
    float _z = 0;
    bool _found = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Game
