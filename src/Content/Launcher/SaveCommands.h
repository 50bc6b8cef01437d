#pragma once
// The save tools of the command line: --export-save writes every stored value
// (hashes included) as one JSON snapshot; --import-save checks a snapshot
// completely and then replaces every stored value with its records. Both work
// on the data folder's save database and leave the game's scene alone.
#include <filesystem>

namespace Vostrel::Skyrung::Content {

struct LaunchOptions;

class SaveCommands {
public:
    // Runs the tool the options ask for; the process exit status (0 done, 1 failed).
    static int Run(const LaunchOptions& options);
    static int Export(const std::filesystem::path& dataDir, const std::filesystem::path& file);
    static int Import(const std::filesystem::path& dataDir, const std::filesystem::path& file);
};

} // namespace Vostrel::Skyrung::Content
