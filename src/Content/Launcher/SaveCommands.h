#pragma once
// The save tools of the command line: --export-save writes every stored value
// (hashes included) as one JSON snapshot; --import-save checks a snapshot
// completely and then replaces every stored value with its records, in one
// transaction: all of the snapshot is stored or nothing is. The snapshot also
// carries the game services' leaderboards and achievement progress. Both work
// on the data folder's save database, under the data folder's lock (never
// while a game runs with the folder), and leave the game's scene alone.
#include <filesystem>

namespace Engine { class Paths; }

namespace Vostrel::Skyrung::Content {

struct LaunchOptions;

class SaveCommands {
public:
    // Runs the tool the options ask for; the process exit status (0 done, 1 failed).
    static int Run(const LaunchOptions& options, const Engine::Paths& paths);
    static int Export(const Engine::Paths& paths, const std::filesystem::path& file);
    static int Import(const Engine::Paths& paths, const std::filesystem::path& file);
};

} // namespace Vostrel::Skyrung::Content
