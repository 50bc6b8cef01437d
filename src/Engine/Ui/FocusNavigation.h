#pragma once
// The keys' part of the frame's input step (add it after the window's module
// and before the input router). While a shown FocusNavigator takes the keys
// (a menu), the moves go to it and a tap or Enter presses its focused button;
// otherwise (during play) a tap, and the Up arrow, is a press and release of
// the keyboard's own pointer at the middle of the view, just as a finger's
// tap there would be. During play the pause key is also turned into the back
// key (the game panel pauses on it); in a menu it stays the pause key, for the
// menu to read (the pause menu resumes on it). Keys it uses are taken from the
// frame's input; the others (back, the sound switch, fullscreen, and without a
// navigator the moves and Enter) stay for their readers.
#include "Engine/Core/Math.h"
#include "Engine/Core/Module.h"

namespace Engine {

class FocusNavigation : public Module {
public:
    // The pointer id of the keyboard's taps (fingers count from 1, the mouse is 0).
    static constexpr int KeyPointer = 1000;
    // Where the keyboard taps, in view pixels.
    static constexpr Vec2 TapPoint{300, 400};

    // Each runtime starts in play's rule for the pause key.
    FocusNavigation() { SetPauseActsAsBack(true); }

    void ProcessInput() override;

    // Whether, with no navigator shown, the pause key is turned into the back
    // key: true during play (the default); the game sets it false while a
    // screen without a navigator but not play is shown (the shop), where the
    // pause key means nothing.
    static void SetPauseActsAsBack(bool acts);
    static bool PauseActsAsBack();

private:
    static void Tap();
};

} // namespace Engine
