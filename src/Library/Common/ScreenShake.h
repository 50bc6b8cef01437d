#pragma once
// The player's screen-shake setting: whether effects may move the camera
// (a break's shake). Stored in the preferences as "ScreenShake_enabled",
// on unless the player turned it off.
#include <string_view>

namespace Vostrel::Mossgard::Library::Common {

class ScreenShake {
public:
    static constexpr std::string_view PrefName = "ScreenShake_enabled";

    static bool IsEnabled();
    // Stores the setting at once.
    static void SetEnabled(bool enabled);
};

} // namespace Vostrel::Mossgard::Library::Common
