#pragma once
// The command line of the skyrung executable.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vostrel::Skyrung::Content {

struct LaunchOptions {
    bool headless = false;
    bool autoplay = false;
    // Floors each built-in player's run stacks before it lets the character
    // break; 0 climbs without end; unset: lengths drawn from AutoplayRunLengths.
    std::optional<uint64_t> autoplayFloors;
    bool help = false;
    bool version = false;
    std::filesystem::path dataDir;          // empty: the player's data folder
    std::filesystem::path assetDir;         // empty: found next to the program
    std::string language;                   // empty: the device's; else a language code ("ru")
    std::optional<uint64_t> seed;
    std::optional<uint64_t> frames;
    std::filesystem::path script;
    std::filesystem::path record;           // empty: the session's input is not recorded
    std::filesystem::path exportSave;
    std::filesystem::path importSave;
};

// A command line that cannot be used; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommandLine {
public:
    // The built-in player's run lengths, unless --autoplay-floors says otherwise.
    static constexpr int AutoplayMinFloors = 20;
    static constexpr int AutoplayMaxFloors = 300;

    // Reads the arguments after the program name.
    static LaunchOptions Parse(const std::vector<std::string>& args);
    static std::string HelpText();
};

} // namespace Vostrel::Skyrung::Content
