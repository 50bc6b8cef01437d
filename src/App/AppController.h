#pragma once
// Runs the application between the main menu and a run. At start-up it fixes
// the frame rate, fits the interface to tall screens, lets the menus' canvas
// travel with the camera, builds the column of story positions and sets up
// the story backgrounds; before the first frame it plays the music, performs
// the one-time stored-data migration, installs the story rules in the game
// controller and shows the main menu above the climb. Afterwards the menus
// ask it to show the main menu and to start a run.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"

#include <memory>

namespace Engine {
class Canvas;
class GameObject;
} // namespace Engine

namespace Vostrel::Skyrung::Game {
class CameraController;
class GameController;
class MainMenuBackground;
class StoryNormalBackground;
class StoryParallaxBackground;
class SkinItem;
class SkinsContainer;
class StoryGameLogic;
class StorySkinsSpritesList;
} // namespace Vostrel::Skyrung::Game

namespace Vostrel::Skyrung::App::Ui::Menus { class MenusController; }

namespace Vostrel::Skyrung::App {

using Game::CameraController;
using Game::GameController;
using Game::MainMenuBackground;
using Game::StoryNormalBackground;
using Game::StoryParallaxBackground;
using Game::SkinItem;
using Game::SkinsContainer;
using Game::StoryGameLogic;
using Game::StorySkinsSpritesList;

class AppController : public Engine::Component {
public:
    static constexpr const char* SetBlueDropAsDefault = "blue_applied_";
    static constexpr const char* StartCountPref = "start_count_";
    // The camera's speed on its way from the menu down to the climb, units per second.
    static constexpr float StartCameraSpeed = 8.0f;
    // Screens taller than this (height / width) get the smaller canvas.
    static constexpr float TallScreenRatio = 2.0f;
    static constexpr float TallScreenCanvasScale = 0.85f;

    AppController();
    ~AppController() override;

    // The designer's references.
    void SetComponents(GameController* gameController, CameraController* cameraController, SkinsContainer* skins,
                       Engine::Canvas* canvas);
    // The menu switcher it shows the main menu on and hides the menus with (may be left out).
    void SetMenus(Ui::Menus::MenusController* menus) { _menus = menus; }
    // The two story layers and the two menu backgrounds: set up here, and
    // switched on and off between the menus and a run (any may be left out).
    void SetBackgrounds(StoryNormalBackground* storyNormalBack, StoryParallaxBackground* storyFarBack,
                        MainMenuBackground* menuNormalBack, MainMenuBackground* menuParallaxBack);
    float MenuCameraOffset() const { return _menuCameraOffset; }
    void SetMenuCameraOffset(float offset) { _menuCameraOffset = offset; }
    // The screen's size in pixels, as the platform reports it (600 x 800 unless set).
    void SetScreenSize(Engine::Vec2 pixels) { _screenSize = pixels; }

    void ShowMainMenu();
    void StartGame();
    void SetMenuBackSkin(const SkinItem& skinItem);

    // True from StartGame until the camera has arrived and the run has started.
    bool Descending() const { return _descending; }
    const std::shared_ptr<StorySkinsSpritesList>& SkinsSpritesList() const { return _skinsSpritesList; }
    StoryGameLogic* GameLogic() const { return _storyGameLogic.get(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    // A run that begins while the window is away starts paused.
    void OnApplicationFocus(bool focused) override { _away = !focused; }
    void OnApplicationPause(bool paused) override { _away = paused; }

private:
    void MigrateOnce();
    void SetBackgroundsForMenu(bool menu);
    void OnCameraArrived();

    GameController* _gameController = nullptr;
    Ui::Menus::MenusController* _menus = nullptr;
    CameraController* _cameraController = nullptr;
    float _menuCameraOffset = 6;
    SkinsContainer* _skinsContainer = nullptr;
    StoryNormalBackground* _storyNormalBack = nullptr;
    StoryParallaxBackground* _storyFarBack = nullptr;
    Engine::Canvas* _canvas = nullptr;
    MainMenuBackground* _menuNormalBack = nullptr;
    MainMenuBackground* _menuParallaxBack = nullptr;
    Engine::Vec3 _initCanvasPosition{};
    std::shared_ptr<StorySkinsSpritesList> _skinsSpritesList;
    std::unique_ptr<StoryGameLogic> _storyGameLogic;
    Engine::Vec2 _screenSize{600, 800};
    bool _descending = false;
    bool _away = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App
