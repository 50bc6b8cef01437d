#pragma once
// A background that scrolls down without end behind the main menu: a strip of
// sprite renderers that travels with the camera and cycles its pictures
// through the view. The pictures sit edge to edge in one cycle as tall as all
// of them together; a picture whose top has fallen below the view re-enters
// above the others.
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

class MainMenuBackground : public Engine::Component {
public:
    MainMenuBackground() = default;

    // Designer's settings: the camera to follow and the scrolling speed (units per second, 0 or more).
    void SetCameraController(CameraController* cameraController) { _cameraController = cameraController; }
    void SetSpeed(float speed) { _speed = speed; }
    float Speed() const { return _speed; }

    // Shows `sprites` in order, one per renderer (the renderers left over are
    // switched off, pictures beyond the renderers are dropped), and places them
    // at once. The scroll goes on from where it was. Fails with
    // std::invalid_argument for a missing picture or one without height.
    void Setup(const std::vector<std::shared_ptr<Engine::Sprite>>& sprites);
    // Follows the camera: the object moves to the camera's height.
    void OnCameraPositionChanged(float cameraY);
    // Places the pictures for the current offset.
    void OnMoved();

    float MoveY() const { return _moveY; }
    void SetMoveY(float moveY) { _moveY = moveY; }
    float Height() const { return _height; }
    const std::vector<Engine::SpriteRenderer*>& SpriteRenderers() const { return _spriteRenderers; }
    const std::vector<Engine::SpriteRenderer*>& ActiveSpriteTransforms() const { return _activeSpriteTransforms; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    bool _farReported = false;   // a height beyond the layout was logged; quiet until a good one
    void FindRenderers();

    CameraController* _cameraController = nullptr;
    float _speed = 0;
    std::vector<Engine::SpriteRenderer*> _spriteRenderers;
    std::vector<Engine::SpriteRenderer*> _activeSpriteTransforms;
    Engine::Vec3 _initPosition{};
    Engine::Vec3 _spriteInitPosition{};
    float _height = 0;
    float _moveY = 0;
    bool _found = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Game
