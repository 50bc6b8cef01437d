/*
 * Finds the scene's shared controllers for a component by searching the scene it belongs to.
 * Nothing is cached: each call searches again, so a result reflects the scene as it is at that
 * moment.
 */
#include "App/SceneLookups.h"

#include "App/AppController.h"
#include "App/Ui/Menus/MenusController.h"
#include "Engine/Core/Scene.h"
#include "Game/GameController.h"

namespace Vostrel::Skyrung::App {

Ui::Menus::MenusController* FindMenus(const Engine::Component& from) {
    auto* scene = from.GetScene();
    return scene ? scene->FindComponent<Ui::Menus::MenusController>() : nullptr;
}

AppController* FindAppController(const Engine::Component& from) {
    auto* scene = from.GetScene();
    return scene ? scene->FindComponent<AppController>() : nullptr;
}

Game::GameController* FindGameController(const Engine::Component& from) {
    auto* scene = from.GetScene();
    return scene ? scene->FindComponent<Game::GameController>() : nullptr;
}

} // namespace Vostrel::Skyrung::App
