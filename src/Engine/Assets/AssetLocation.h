#pragma once
// Where the game's asset folder is. In order: the folder given on the command
// line (--assets DIR); the installed layout, <program folder>/../share/<app>;
// the build's layout, <program folder>/assets (the build links it to the
// source tree's assets). The first of the last two that exists is taken. A
// folder that is missing, not a folder or unreadable is an AssetError with
// one line naming it.
#include "Engine/Assets/AssetError.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class AssetLocation {
public:
    AssetLocation() = delete;

    // The running program's own file (/proc/self/exe), or empty when it cannot be read.
    static std::filesystem::path ProgramFile();
    // The places looked at for `app`'s assets next to `program`, in order.
    static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& program, const std::string& app);
    // The asset folder: `chosen` when given, else the first candidate that
    // exists. Throws AssetError when the folder cannot be used.
    static std::filesystem::path Find(const std::filesystem::path& chosen, const std::filesystem::path& program,
                                      const std::string& app);
    // Throws AssetError unless `folder` is a readable folder.
    static void Check(const std::filesystem::path& folder);
};

} // namespace Engine
