#include "Content/Launcher/CommandLine.h"

#include "Library/L10n/DeviceLanguage.h"

#include <algorithm>
#include <charconv>

#include <getopt.h>

namespace Vostrel::Skyrung::Content {
namespace {

uint64_t ParseCount(const std::string& flag, const std::string& value) {
    uint64_t out = 0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, out);
    if (value.empty() || ec != std::errc() || ptr != end)
        throw UsageError(flag + " takes a whole number of 0 or more, not '" + value + "'");
    return out;
}

} // namespace

LaunchOptions CommandLine::Parse(const std::vector<std::string>& args) {
    // getopt_long reads a C argument vector; it permutes only the pointers, so
    // the strings stay in `copies`.
    std::vector<std::string> copies;
    copies.reserve(args.size() + 1);
    copies.emplace_back("skyrung");
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());

    enum Flag {
        Headless = 1000, Autoplay, AutoplayFloors, Version, Verbose, DataDir, Assets, Lang, Seed, Frames,
        Script, Record, ExportSave, ImportSave
    };
    static const option Long[] = {
        {"headless", no_argument, nullptr, Headless},
        {"autoplay", no_argument, nullptr, Autoplay},
        {"autoplay-floors", required_argument, nullptr, AutoplayFloors},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, Version},
        {"verbose", no_argument, nullptr, Verbose},
        {"data-dir", required_argument, nullptr, DataDir},
        {"assets", required_argument, nullptr, Assets},
        {"lang", required_argument, nullptr, Lang},
        {"seed", required_argument, nullptr, Seed},
        {"frames", required_argument, nullptr, Frames},
        {"script", required_argument, nullptr, Script},
        {"record", required_argument, nullptr, Record},
        {"export-save", required_argument, nullptr, ExportSave},
        {"import-save", required_argument, nullptr, ImportSave},
        {nullptr, 0, nullptr, 0},
    };

    LaunchOptions o;
    // getopt keeps its place in globals: 0 starts it afresh (GNU), and its own
    // messages are off so that every error is said once, in our words.
    optind = 0;
    opterr = 0;
    for (;;) {
        int index = -1;
        const int c = getopt_long(argc, argv.data(), ":h", Long, &index);
        if (c == -1) break;
        // The option as written, for messages: "--frames" of "--frames=x". It
        // is the element before optind, or the one before its separate value.
        const bool separateValue = optarg && optind >= 2 && optarg == argv[optind - 1];
        const int at = std::clamp(optind - (separateValue ? 2 : 1), 1, argc - 1);
        std::string written = argv[at];
        const bool hadValue = written.rfind("--", 0) == 0 && written.find('=') != std::string::npos;
        if (hadValue) written.resize(written.find('='));
        if (c == '?') {
            if (written.rfind("--", 0) != 0) throw UsageError("unknown option '-" + std::string(1, char(optopt)) + "'");
            if (optopt && hadValue) throw UsageError(written + " takes no value");
            throw UsageError("unknown option '" + written + "'");
        }
        if (c == ':') throw UsageError(written + " needs a value");
        const std::string flag = index >= 0 ? std::string("--") + Long[index].name : written;
        // A separate value that looks like an option ("--script --headless")
        // is a forgotten value, as before; "--script=--x" names a file.
        std::string value = optarg ? optarg : "";
        if (separateValue && value.rfind("--", 0) == 0) throw UsageError(flag + " needs a value");
        switch (c) {
        case Headless: o.headless = true; break;
        case Autoplay: o.autoplay = true; break;
        case AutoplayFloors:
            o.autoplayFloors = ParseCount(flag, value);
            if (*o.autoplayFloors > 1000000000) throw UsageError("--autoplay-floors takes at most 1000000000");
            break;
        case 'h': o.help = true; break;
        case Version: o.version = true; break;
        case Verbose: o.verbose = true; break;
        case DataDir:
            o.dataDir = value;
            if (o.dataDir.empty()) throw UsageError("--data-dir needs a folder");
            break;
        case Assets:
            o.assetDir = value;
            if (o.assetDir.empty()) throw UsageError("--assets needs a folder");
            break;
        case Lang:
            o.language = Mossgard::Library::L10n::DeviceLanguage::LanguageOf(value);
            if (o.language.empty() || value.find_first_of(" /\\") != std::string::npos)
                throw UsageError("--lang takes a language code such as en or ru, not '" + value + "'");
            break;
        case Seed: o.seed = ParseCount(flag, value); break;
        case Frames: o.frames = ParseCount(flag, value); break;
        case Script: o.script = value; break;
        case Record:
            o.record = value;
            if (o.record.empty()) throw UsageError("--record needs a file");
            break;
        case ExportSave: o.exportSave = value; break;
        case ImportSave: o.importSave = value; break;
        default: throw UsageError("unknown option '" + written + "'");
        }
    }
    // The game takes no operands; "--" alone only ends the options.
    if (optind < argc) throw UsageError("unexpected argument '" + std::string(argv[optind]) + "'");
    if (o.autoplayFloors && !o.autoplay) throw UsageError("--autoplay-floors needs --autoplay");
    if (!o.exportSave.empty() && !o.importSave.empty())
        throw UsageError("--export-save and --import-save cannot be used together");
    return o;
}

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
           "  --verbose           show the log's info lines on the terminal too (it shows\n"
           "                      warnings and errors; the log file keeps every line)\n"
           "  -h, --help          this text\n"
           "  --version           the version, copyright and licence\n"
           "Options take their value as '--frames 10' or '--frames=10'; '--' ends the options.\n";
}

std::string CommandLine::VersionText() {
    return std::string("skyrung ") + SKYRUNG_VERSION + "\n"
           "Copyright (c) 2026 The Skyrung developers\n"
           "The program is under the MIT licence; the game's art, sounds and texts under\n"
           "CC BY 4.0 (https://creativecommons.org/licenses/by/4.0/).\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

} // namespace Vostrel::Skyrung::Content
