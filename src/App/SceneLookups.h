#pragma once
// The scene's one menu switcher, application controller and game controller,
// as the menus reach them: each is looked up here and nowhere else. Null when
// the component is in no scene or the scene has none.
namespace Engine { class Component; }
namespace Vostrel::Skyrung::Game { class GameController; }
namespace Vostrel::Skyrung::App::Ui::Menus { class MenusController; }

namespace Vostrel::Skyrung::App {

class AppController;

Ui::Menus::MenusController* FindMenus(const Engine::Component& from);
AppController* FindAppController(const Engine::Component& from);
Game::GameController* FindGameController(const Engine::Component& from);

} // namespace Vostrel::Skyrung::App
