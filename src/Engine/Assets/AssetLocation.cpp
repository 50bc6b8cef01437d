/*
 * Picks the asset folder and checks that it can be listed before handing it out. A chosen folder
 * is final; otherwise the first existing candidate beside the program decides, and if Check
 * refuses that one the search ends with its error instead of trying the next.
 */
#include "Engine/Assets/AssetLocation.h"

#include <dirent.h>

namespace Engine {

std::filesystem::path AssetLocation::ProgramFile() {
    std::error_code ec;
    auto file = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : file;
}

std::vector<std::filesystem::path> AssetLocation::Candidates(const std::filesystem::path& program,
                                                              const std::string& app) {
    if (program.empty()) return {};
    std::filesystem::path folder = program.parent_path();
    // For /opt/game/bin/play and the app "play" these are /opt/game/share/play and
    // /opt/game/bin/assets. The ".." is folded in the text alone, without looking at the disk.
    return {(folder / ".." / "share" / app).lexically_normal(), folder / "assets"};
}

void AssetLocation::Check(const std::filesystem::path& folder) {
    std::error_code ec;
    // Follows links, so a link to a folder passes.
    auto status = std::filesystem::status(folder, ec);
    if (ec || !std::filesystem::exists(status))
        throw AssetError("the asset folder " + folder.string() + " does not exist");
    if (!std::filesystem::is_directory(status))
        throw AssetError("the asset folder " + folder.string() + " is not a folder");
    // Listing it proves it can be read (a folder without read rights lists nothing).
    DIR* dir = opendir(folder.c_str());
    if (!dir) throw AssetError("the asset folder " + folder.string() + " cannot be read");
    closedir(dir);
}

std::filesystem::path AssetLocation::Find(const std::filesystem::path& chosen, const std::filesystem::path& program,
                                          const std::string& app) {
    if (!chosen.empty()) {
        Check(chosen);
        // Made absolute so that a later change of working directory does not move it.
        return std::filesystem::absolute(chosen).lexically_normal();
    }
    auto candidates = Candidates(program, app);
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(c, ec)) {
            Check(c);
            return c;
        }
    }
    std::string looked;
    for (const auto& c : candidates) looked += (looked.empty() ? "" : " or ") + c.string();
    // Only an empty `program` leaves no candidates to list.
    if (looked.empty()) throw AssetError("the game's assets cannot be found: the program's own folder is unknown; use --assets DIR");
    throw AssetError("the game's assets cannot be found in " + looked + "; use --assets DIR");
}

} // namespace Engine
