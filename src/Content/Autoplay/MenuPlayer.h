#pragma once
// The built-in player's way through the menus, as a player goes: play on the
// main menu, close on the rate prompt, resume on the pause menu, and restart
// on the result menu once it unlocks, except that every fifth result it goes
// back to the main menu and plays from there. It presses a menu's button a
// moment after the menu came up (a press is a pointer down and up at the
// button's centre); during a run the climbing player taps.
#include <cstdint>
#include <string>

namespace Engine { class Runtime; }
namespace Vostrel::Skyrung::App::Ui::Menus {
class IMenuController;
class MenusController;
} // namespace Vostrel::Skyrung::App::Ui::Menus

namespace Vostrel::Skyrung::Content::Autoplay {

class MenuPlayer {
public:
    // Seconds a menu stays up before the player presses on it.
    static constexpr double ReadTime = 0.6;
    // Every this many results the player leaves to the main menu.
    static constexpr int ResultsPerVisitToMenu = 5;

    // True when a menu other than the game panel is current (the climbing player rests then).
    bool BeforeFrame(Engine::Runtime& runtime);

    uint64_t Presses() const { return _presses; }
    int Results() const { return _results; }

private:
    void Press(Engine::Runtime& runtime, const std::string& widget);

    App::Ui::Menus::IMenuController* _menu = nullptr;
    double _menuSince = 0;
    int _results = 0;
    uint64_t _presses = 0;
};

} // namespace Vostrel::Skyrung::Content::Autoplay
