// What the page around the browser build calls into the game, and what the game tells it.
#include "Engine/Web/WebPage.h"

#include "Engine/Core/Input.h"

#include <emscripten.h>

extern "C" {

// The browser's back gesture or back button: the game's back key.
EMSCRIPTEN_KEEPALIVE void skyrung_web_back() { Engine::Input::PushKeyReleased(Engine::Key::Back); }

}

namespace {

EM_JS(void, skyrung_web_game_ended, (int status), {
    if (Module["onGameEnded"]) Module["onGameEnded"](status);
});

} // namespace

namespace Engine::Web {

void GameEnded(int status) { skyrung_web_game_ended(status); }

} // namespace Engine::Web
