/*
 * Connects a button's click to an action that first has to pass the menu switcher's check.
 */
#include "App/Ui/Menus/MenuAction.h"

#include "App/SceneLookups.h"
#include "App/Ui/Menus/MenusController.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"

namespace Vostrel::Skyrung::App::Ui::Menus {

Engine::Connection MenuAction::Bind(Engine::Button* button, const Engine::Component& owner,
                                    Engine::Delegate<void()> action) {
    if (!button) {
        Engine::Log::Error("[" + owner.TypeName() + "] a button of '" + owner.Object().Name() + "' is missing");
        return {};
    }
    // The handler keeps the owner's address, so the returned connection must not outlive the
    // owner.
    const Engine::Component* from = &owner;
    return button->OnClick.Add([from, action] {
        auto* menus = FindMenus(*from);
        // In a scene with no menu switcher the action runs unchecked.
        if (menus && !menus->TakeAction()) return;
        action();
    });
}

} // namespace Vostrel::Skyrung::App::Ui::Menus
