/*
 * Each frame it compares the current menu with the one seen before, restarts a timer when it
 * changes, and once the timer has run for ReadTime queues the input that leaves that menu. It
 * returns false when there are no menus, no current menu or only the game panel.
 */
#include "Content/Autoplay/MenuPlayer.h"

#include "App/Ui/Menus/GameMenuController.h"
#include "App/Ui/Menus/IMenuController.h"
#include "App/Ui/Menus/MainMenuController.h"
#include "App/Ui/Menus/MenusController.h"
#include "App/Ui/Menus/PauseMenuController.h"
#include "App/Ui/Menus/RateMenuController.h"
#include "App/Ui/Menus/ResultMenuController.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/UiInspector.h"

namespace Vostrel::Skyrung::Content::Autoplay {

using App::Ui::Menus::IMenuController;
using App::Ui::Menus::MenusController;

void MenuPlayer::Press(Engine::Runtime& runtime, const std::string& widget) {
    auto point = Engine::UiInspector::PressPoint(runtime.GetScene(), widget);
    if (!point) return;   // not there yet, or still locked
    Engine::Input::PushPointer(Engine::PointerPhase::Down, *point);
    Engine::Input::PushPointer(Engine::PointerPhase::Up, *point);
    ++_presses;
}

bool MenuPlayer::BeforeFrame(Engine::Runtime& runtime) {
    auto* menus = runtime.GetScene().FindComponent<MenusController>();
    if (!menus) return false;
    IMenuController* menu = menus->CurrentMenu();
    // Unscaled time lets the wait run on even while the game's time scale is zero.
    double now = Engine::Time::UnscaledTime();
    if (menu != _menu) {
        _menu = menu;
        _menuSince = now;
        // Counted on the change of menu, so a result that stays up counts once. The count includes
        // the result on show: 1 to 4 restart, and 5 exits because 5 % 5 is 0.
        if (menu && menu == static_cast<IMenuController*>(menus->ResultMenu())) ++_results;
    }
    if (!menu || menu == static_cast<IMenuController*>(menus->GameMenu())) return false;
    if (now - _menuSince < ReadTime) return true;
    // A press is tried again on every frame until the menu changes, whereas the shop's Back key is
    // held to a 0.02 second window.
    if (menu == static_cast<IMenuController*>(menus->MainMenu())) Press(runtime, "main.play");
    else if (menu == static_cast<IMenuController*>(menus->RateMenu())) Press(runtime, "rate.close");
    else if (menu == static_cast<IMenuController*>(menus->PauseMenu())) Press(runtime, "pause.resume");
    else if (menu == static_cast<IMenuController*>(menus->ResultMenu()))
        Press(runtime, _results % ResultsPerVisitToMenu == 0 ? "result.exit" : "result.restart");
    else if (menu == menus->ShopMenu() && now - _menuSince < ReadTime + 0.02) {
        // The shop is not this player's business: back to the main menu.
        Engine::Input::PushKeyReleased(Engine::Key::Back);
    }
    return true;
}

} // namespace Vostrel::Skyrung::Content::Autoplay
