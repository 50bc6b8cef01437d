#pragma once
// The menus of the scene, built in code over the gameplay objects: the
// canvas every menu is drawn on (it travels with the camera), the six menu
// places with the main menu, the settings, the game panel, the pause and result menus and
// the rate prompt in them (the shop's place is filled through SetShopMenu),
// the menu switcher, the game controller and the application controller.
// Every menu starts hidden; the application controller shows the main menu
// before the first frame.
#include "Content/Gameplay/GameplayObjects.h"

#include <string>

namespace Engine {
class Canvas;
class GameObject;
class Scene;
} // namespace Engine
namespace Vostrel::Skyrung::Game {
class GameController;
class SkinsContainer;
} // namespace Vostrel::Skyrung::Game
namespace Vostrel::Skyrung::App { class AppController; }
namespace Vostrel::Skyrung::App::Ui::Menus {
class GameMenuController;
class IMenuController;
class MainMenuController;
class MenusController;
class PauseMenuController;
class RateMenuController;
class ResultMenuController;
class SettingsMenuController;
} // namespace Vostrel::Skyrung::App::Ui::Menus

namespace Vostrel::Skyrung::Content::Menus {

struct MenusObjects {
    Engine::Canvas* canvas = nullptr;
    Game::GameController* game = nullptr;
    App::AppController* app = nullptr;
    App::Ui::Menus::MenusController* menus = nullptr;
    App::Ui::Menus::MainMenuController* mainMenu = nullptr;
    App::Ui::Menus::GameMenuController* gameMenu = nullptr;
    App::Ui::Menus::PauseMenuController* pauseMenu = nullptr;
    App::Ui::Menus::ResultMenuController* resultMenu = nullptr;
    App::Ui::Menus::RateMenuController* rateMenu = nullptr;
    App::Ui::Menus::SettingsMenuController* settingsMenu = nullptr;
    // The place for the shop's own objects: a full-view element of the canvas, below the other menus.
    Engine::GameObject* shopPlace = nullptr;
    Game::SkinsContainer* skins = nullptr;
};

class MenusScene {
public:
    // Asset folder of the menus' pictures.
    static constexpr const char* ArtFolder = "Menus/";

    static MenusObjects Build(Engine::Scene& scene, const Gameplay::GameplayObjects& gameplay);
    // Hands the switcher its shop (nullptr: the shop button does nothing but log).
    static void SetShopMenu(const MenusObjects& menus, App::Ui::Menus::IMenuController* shopMenu);
    // What a pressed banner shows, while the main menu is on screen: the shop
    // for a drop, that world behind the main menu for a world. Anywhere else
    // (during a run, on another menu) nothing, so a run is never left by a banner.
    static bool ShowAdvertised(const MenusObjects& menus, const std::string& target);
};

} // namespace Vostrel::Skyrung::Content::Menus
