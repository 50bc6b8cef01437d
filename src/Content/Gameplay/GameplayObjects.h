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
class StoryNormalBackground;
class StoryParallaxBackground;
class MainMenuBackground;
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
    // The two story layers behind the tower and the two menu backgrounds, all
    // following the camera; none has pictures until it is set up.
    Game::StoryNormalBackground* storyNormalBack = nullptr;
    Game::StoryParallaxBackground* storyFarBack = nullptr;
    Game::MainMenuBackground* menuNormalBack = nullptr;
    Game::MainMenuBackground* menuParallaxBack = nullptr;
};

} // namespace Vostrel::Skyrung::Content::Gameplay
