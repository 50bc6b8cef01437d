/*
 * Reads and writes the setting straight through the engine's preferences, with no copy kept here.
 */
#include "Library/Common/ScreenShake.h"

#include <string>

#include "Engine/Core/Preferences.h"

namespace Vostrel::Mossgard::Library::Common {

bool ScreenShake::IsEnabled() {
    // Any stored number but 0 counts as on.
    return Engine::Preferences::GetInt(std::string(PrefName), 1) != 0;
}

void ScreenShake::SetEnabled(bool enabled) {
    Engine::Preferences::SetInt(std::string(PrefName), enabled ? 1 : 0);
    Engine::Preferences::Save();
}

} // namespace Vostrel::Mossgard::Library::Common
