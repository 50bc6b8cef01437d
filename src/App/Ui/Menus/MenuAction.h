#pragma once
// Binds a menu's action to a button: a click runs it only when the scene's
// menu switcher lets a player's action through in this frame, so that two
// presses in one frame act once.
#include "Engine/Core/Delegate.h"
#include "Engine/Core/Event.h"

namespace Engine {
class Button;
class Component;
} // namespace Engine

namespace Vostrel::Skyrung::App::Ui::Menus {

class MenuAction {
public:
    MenuAction() = delete;
    // Logs an error naming `owner` when there is no button.
    static Engine::Connection Bind(Engine::Button* button, const Engine::Component& owner,
                                   Engine::Delegate<void()> action);
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
