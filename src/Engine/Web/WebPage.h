#pragma once
// What the browser build tells the page around it (web/site/page.js).

namespace Engine::Web {

// The game has ended with `status` (the page says so and writes the saves out).
void GameEnded(int status);

} // namespace Engine::Web
