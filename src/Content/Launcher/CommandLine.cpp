/*
 * Turns the program's arguments into a LaunchOptions in one pass from left to right, and holds the
 * help text. Each flag either sets a switch or takes the argument after it as its value, with
 * counts going through one strict number parser. Anything unusable throws UsageError, so a caller
 * gets complete options or none. Rules that involve two flags are checked after the loop, which
 * leaves the order of flags free.
 */
#include "Content/Launcher/CommandLine.h"

#include "Library/L10n/DeviceLanguage.h"

#include <charconv>

namespace Vostrel::Skyrung::Content {
namespace {

// Reads the whole of `value` as an unsigned decimal number; `flag` is used only in the error
// message.
uint64_t ParseCount(const std::string& flag, const std::string& value) {
    uint64_t out = 0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, out);
    // Reaching `end` matters as much as the error code: for "12x" from_chars succeeds with 12 but
    // stops at the x. A minus sign is no part of an unsigned number, so "-5" fails, and a number
    // too large for 64 bits sets ec.
    if (value.empty() || ec != std::errc() || ptr != end)
        throw UsageError(flag + " takes a whole number of 0 or more, not '" + value + "'");
    return out;
}

} // namespace

// A flag given twice keeps its last value, so "--seed 1 --seed 2" runs with 2. --help does not end
// the loop: a bad option after it still throws.
LaunchOptions CommandLine::Parse(const std::vector<std::string>& args) {
    LaunchOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            // Another long option is not taken as a value, so "--data-dir --headless" is an error
            // rather than a folder named "--headless". An empty argument does pass, which is why
            // some flags below test for it.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) throw UsageError(a + " needs a value");
            // Moving `i` on here keeps the loop from reading the value as an option of its own.
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--autoplay-floors") {
            o.autoplayFloors = ParseCount(a, value());
            // The limit keeps the count within an int, to which the launcher casts it.
            if (*o.autoplayFloors > 1000000000) throw UsageError("--autoplay-floors takes at most 1000000000");
        }
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--data-dir") {
            o.dataDir = value();
            // An empty path in LaunchOptions means the default folder, so an empty argument has to
            // be refused here.
            if (o.dataDir.empty()) throw UsageError("--data-dir needs a folder");
        } else if (a == "--assets") {
            o.assetDir = value();
            if (o.assetDir.empty()) throw UsageError("--assets needs a folder");
        } else if (a == "--lang") {
            std::string code = value();
            o.language = Mossgard::Library::L10n::DeviceLanguage::LanguageOf(code);
            // The code is checked as typed too: a space or slash in it is refused even when
            // LanguageOf found a language.
            if (o.language.empty() || code.find_first_of(" /\\") != std::string::npos)
                throw UsageError("--lang takes a language code such as en or ru, not '" + code + "'");
        } else if (a == "--seed") o.seed = ParseCount(a, value());
        else if (a == "--frames") {
            o.frames = ParseCount(a, value());
        } else if (a == "--script") o.script = value();
        else if (a == "--record") {
            o.record = value();
            if (o.record.empty()) throw UsageError("--record needs a file");
        }
        else if (a == "--export-save") o.exportSave = value();
        else if (a == "--import-save") o.importSave = value();
        else throw UsageError("unknown option '" + a + "'");
    }
    // Tests whether a number was given, not its value, so "--autoplay-floors 0" needs --autoplay
    // as well.
    if (o.autoplayFloors && !o.autoplay) throw UsageError("--autoplay-floors needs --autoplay");
    if (!o.exportSave.empty() && !o.importSave.empty())
        throw UsageError("--export-save and --import-save cannot be used together");
    return o;
}

// The 1/60 s and the 20 to 300 floors are plain text here; a change to AutoplayMinFloors or
// AutoplayMaxFloors must be repeated by hand.
std::string CommandLine::HelpText() {
    return "Usage: skyrung [options]\n"
           "  --headless          no window and no sound; every frame is 1/60 s of game time\n"
           "  --data-dir DIR      where the save database, preferences and log live\n"
           "                      (default: $XDG_DATA_HOME/skyrung or ~/.local/share/skyrung)\n"
           "  --assets DIR        the game's asset folder (default: ../share/skyrung beside the\n"
           "                      program, or the build's assets folder beside it)\n"
           "  --lang CODE         the language for this run (en, ru); default: the desktop's\n"
           "                      (LC_ALL, LC_MESSAGES, LANG) unless one was chosen in the game\n"
           "  --seed N            seed every random source, so a run repeats exactly\n"
           "  --frames N          stop after N frames\n"
           "  --script FILE       timed input, one command a line: '2.5 tap X Y', '3 key back',\n"
           "                      '3 key NAME' (space up w escape p m f11 left right down tab enter),\n"
           "                      '3 pad BUTTON' (a b start up down left right),\n"
           "                      '4 focus lost', '4.2 focus gained', '5 screenshot out.png',\n"
           "                      '6 press main.play', '7 ui widgets.json', '9 quit'\n"
           "  --record FILE       write this session's input to FILE as a script that\n"
           "                      --script FILE plays back (headless) to the same frames;\n"
           "                      it begins with the seed, the version and the clock\n"
           "  --autoplay          a built-in player plays for you, through the menus too;\n"
           "                      each of its runs climbs 20 to 300 floors (drawn with\n"
           "                      the seed), then breaks\n"
           "  --autoplay-floors N every built-in player's run climbs N floors, then breaks;\n"
           "                      0 climbs without end\n"
           "  --export-save FILE  write every stored value as JSON to FILE and exit\n"
           "  --import-save FILE  replace the stored values with those of FILE and exit\n"
           "  --help              this text\n"
           "  --version           the version\n";
}

} // namespace Vostrel::Skyrung::Content
