#pragma once
// The gameplay scene's components, as the scene builder wired them.
#include <vector>

namespace Engine {
class Camera;
class GameObject;
class SpriteRenderer;
} // namespace Engine

namespace Vostrel::Skyrung::Game {
class CameraController;
class PersonController;
class PersonTouch;
class SkinsContainer;
class StackController;
} // namespace Vostrel::Skyrung::Game

namespace Vostrel::Skyrung::Content::Gameplay {

struct GameplayObjects {
    Engine::Camera* view = nullptr;
    Game::CameraController* camera = nullptr;
    Game::StackController* stack = nullptr;
    Game::PersonController* person = nullptr;
    Game::PersonTouch* touch = nullptr;
    Game::SkinsContainer* skins = nullptr;
    Engine::GameObject* blockSample = nullptr;
    std::vector<Engine::SpriteRenderer*> floors;
};

} // namespace Vostrel::Skyrung::Content::Gameplay
