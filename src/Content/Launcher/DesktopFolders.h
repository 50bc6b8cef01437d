#pragma once
// The desktop's folders of an installed game: the preferences in the config
// folder, the log in the state folder, the saves in the data folder. Earlier
// versions kept the preferences in the data folder; the first start that
// finds them there moves them over.
#include "Engine/Core/Paths.h"

#include <filesystem>

namespace Vostrel::Skyrung::Content {

class DesktopFolders {
public:
    // Makes the config and state folders. Throws std::runtime_error naming the
    // folder when one cannot be made.
    static void Make(const Engine::Paths& paths);

    // Moves "preferences.json" of the data folder into the config folder, when
    // the two differ. A start killed at any point loses nothing: the file is
    // copied under a temporary name, synced and renamed into place, and only
    // then is the old one removed; a start that finds both removes the old one
    // when it is the same and keeps it aside ("preferences.json.moved-<UTC>")
    // when it is not. Returns the folder the preferences are to be read from:
    // the config folder, or the data folder when the move failed (said in the
    // log), so that no setting is lost for the run.
    static std::filesystem::path MoveOldPreferences(const Engine::Paths& paths);
};

} // namespace Vostrel::Skyrung::Content
