// What the page around the browser build calls into the game.
#include "Engine/Core/Input.h"

#include <emscripten.h>

extern "C" {

// The browser's back gesture or back button: the game's back key.
EMSCRIPTEN_KEEPALIVE void skyrung_web_back() { Engine::Input::PushKeyReleased(Engine::Key::Back); }

}
