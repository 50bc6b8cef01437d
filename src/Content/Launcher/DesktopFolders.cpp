/*
 * Prepares the config and state folders and brings the preferences file over from the data folder.
 * A folder that cannot be made is an exception, while a failed move is only a logged warning, with
 * the data folder returned as the place to read from.
 */
#include "Content/Launcher/DesktopFolders.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/SafeFiles.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace Vostrel::Skyrung::Content {

void DesktopFolders::Make(const Engine::Paths& paths) {
    for (const auto& folder : {paths.ConfigDir(), paths.StateDir()}) {
        std::string error;
        if (!Engine::SafeFiles::MakePrivateFolder(folder, error))
            throw std::runtime_error("cannot use the folder " + folder.string() + ": " + error);
    }
}

std::filesystem::path DesktopFolders::MoveOldPreferences(const Engine::Paths& paths) {
    // With one shared folder the old and new paths name the same file. Without this return the
    // file would be compared with itself, found equal and removed as a leftover.
    if (paths.ConfigDir() == paths.DataDir()) return paths.ConfigDir();
    const auto old = paths.DataDir() / Engine::Preferences::FileName;
    const auto moved = paths.ConfigDir() / Engine::Preferences::FileName;
    std::string text, error;
    switch (Engine::SafeFiles::ReadRegularFile(old, Engine::Preferences::MaxFileBytes, text, error)) {
    // Nothing to move, which is also the case on each start after a finished move.
    case Engine::SafeFiles::ReadResult::Missing: return paths.ConfigDir();
    case Engine::SafeFiles::ReadResult::Failed:
        Engine::Log::Warning("[DesktopFolders] the old preferences cannot be moved (" + error +
                             "); they stay in " + paths.DataDir().string() + " and are read from there");
        return paths.DataDir();
    case Engine::SafeFiles::ReadResult::Ok: break;
    }
    std::error_code ec;
    if (Engine::SafeFiles::Exists(moved, error)) {
        // An earlier start moved them and was stopped before removing the old file.
        std::string now, why;
        // A file in the config folder that cannot be read counts as different, so the old text is
        // removed only when an equal copy was really read back.
        if (Engine::SafeFiles::ReadRegularFile(moved, Engine::Preferences::MaxFileBytes, now, why) ==
                Engine::SafeFiles::ReadResult::Ok &&
            now == text) {
            std::filesystem::remove(old, ec);
        } else {
            auto aside = Engine::Paths::KeptAsideName(old, "moved");
            std::filesystem::rename(old, aside, ec);
            Engine::Log::Warning("[DesktopFolders] the data folder held other preferences than '" + moved.string() +
                                 "'; they are kept as '" + aside.string() + "'");
        }
        // When both files exist the one in the config folder wins, whatever the old one held.
        return paths.ConfigDir();
    }
    // Written whole under another name, synced and renamed into place; only then is the old one removed.
    if (!Engine::SafeFiles::ReplaceFile(moved, text, Engine::SafeFiles::PrivateFileMode, error)) {
        Engine::Log::Warning("[DesktopFolders] cannot move the preferences into " + paths.ConfigDir().string() + " (" +
                             error + "); they are read from " + paths.DataDir().string());
        // The old file has not been touched at this point, so the data folder still has the full
        // preferences.
        return paths.DataDir();
    }
    // An error here is ignored: the new file is already in place, and a later start that finds
    // both sorts them out above.
    std::filesystem::remove(old, ec);
    Engine::Log::Info("[DesktopFolders] the preferences moved from " + old.string() + " to " + moved.string());
    return paths.ConfigDir();
}

} // namespace Vostrel::Skyrung::Content
