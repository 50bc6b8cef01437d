#pragma once
// What the menu switcher asks of every full-screen menu: to show or hide itself,
// and to react to the back key while it is the menu on screen.
namespace Vostrel::Skyrung::App::Ui::Menus {

class IMenuController {
public:
    virtual ~IMenuController() = default;
    // Shows or hides the menu; a menu may refresh its texts on showing and cancel
    // its animations on hiding.
    virtual void SetVisible(bool visible) = 0;
    // The back key was released while this menu is on screen.
    virtual void OnBackKey() = 0;
};

} // namespace Vostrel::Skyrung::App::Ui::Menus
