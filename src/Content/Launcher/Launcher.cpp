#include "Content/Launcher/Launcher.h"

#include "Content/Autoplay/AutoPlayer.h"
#include "Content/Autoplay/MenuPlayer.h"
#include "Content/GameScene.h"
#include "Content/Launcher/CommandLine.h"
#include "Content/Launcher/DataFolderLock.h"
#include "Content/Launcher/DesktopFolders.h"
#include "Content/Launcher/EngineSetup.h"
#include "Content/Launcher/SaveCommands.h"
#include "Content/Launcher/StorageNotice.h"
#include "Engine/Assets/AssetLocation.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Driver.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Paths.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/ScriptRecorder.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/FontLibrary.h"
#include "Engine/Ui/UiInspector.h"
#include "Library/L10n/DeviceLanguage.h"
#include "Library/L10n/LocaleHelper.h"

#include <csignal>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>

#ifdef __EMSCRIPTEN__
#include "Engine/Web/WebPage.h"
#endif

namespace Vostrel::Skyrung::Content {
namespace {

// In the browser the frame loop outlives Main (the page calls each frame after
// Main has returned, its stack given back): what the loop uses lives as long
// as the page there.
#ifdef __EMSCRIPTEN__
#define SKYRUNG_LOOP_STATE static
#else
#define SKYRUNG_LOOP_STATE
#endif

volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int signal) { g_stopSignal = signal; }

// Signals that end the game the orderly way: the frame loop stops and the
// scene is cleared, so every queued save reaches the disk first.
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Earlier versions kept the drawn pictures in the data folder; they are
// rebuilt in the cache folder, so the old ones only take up room. Only the
// cache's own files are removed, and the folder when nothing else is in it.
void RemoveOldCache(const std::filesystem::path& dataDir) {
    std::error_code ec;
    auto old = dataDir / Engine::Paths::OldCacheFolderName;
    if (!std::filesystem::is_directory(old, ec)) return;
    for (auto it = std::filesystem::directory_iterator(old, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        auto name = it->path().filename().string();
        if (it->is_regular_file(ec) && (name.ends_with(".raster") || name.find(".raster.tmp") != std::string::npos))
            std::filesystem::remove(it->path(), ec);
    }
    std::filesystem::remove(old, ec);   // only when empty
}

// Writes --help or --version to stdout; a failed write (a full disk, a closed
// pipe) is said on stderr and ends with status 1, so scripts see it.
int WriteUsageText(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "skyrung: cannot write to the standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// The command line, its script and what a recorded script says of its
// session. Sets `status` and returns false when the process ends here:
// --help, --version, a bad option or script line (2), or no memory (1).
bool ReadCommandLine(const std::vector<std::string>& args, LaunchOptions& options,
                     std::vector<Engine::ScriptCommand>& script, Engine::RecordingHeader& replay, int& status) {
    try {
        options = CommandLine::Parse(args);
        // The terminal shows warnings and errors; --verbose the info lines too.
        // The log file keeps every line either way.
        Engine::Log::SetStderrLevel(options.verbose ? Engine::LogLevel::Info : Engine::LogLevel::Warning);
        if (options.help) {
            status = WriteUsageText(CommandLine::HelpText());
            return false;
        }
        if (options.version) {
            status = WriteUsageText(CommandLine::VersionText());
            return false;
        }
        if (!options.script.empty()) {
            script = Engine::Script::Load(options.script);
            replay = Engine::ScriptRecorder::ReadHeaderOf(options.script);
        }
        if (replay.recorded) {
            if (replay.version != SKYRUNG_VERSION)
                std::cerr << "skyrung: " << options.script.string() << " was recorded by version " << replay.version
                          << " and this is version " << SKYRUNG_VERSION << ": it may play differently\n";
            // The recording's seed unless another is asked for.
            if (!options.seed) options.seed = replay.seed;
        }
        // A recorded session is seeded, so that its replay draws the same numbers.
        if (!options.record.empty() && !options.seed) options.seed = std::random_device{}();
        return true;
    } catch (const UsageError& e) {
        std::cerr << "skyrung: " << e.what() << " (see --help)\n";
    } catch (const Engine::ScriptError& e) {
        std::cerr << "skyrung: " << e.what() << "\n";
    } catch (const std::exception& e) {
        // Out of memory and the like: said, never an abort.
        std::cerr << "skyrung: cannot start: " << e.what() << "\n";
        status = 1;
        return false;
    }
    status = 2;
    return false;
}

// The asset folder, and the fonts shipped in it. False (said in one line) when there is none.
bool FindAssetFolder(const LaunchOptions& options, Engine::Paths& paths) {
    try {
        paths.SetAssetDir(Engine::AssetLocation::Find(options.assetDir, Engine::AssetLocation::ProgramFile(), "skyrung"));
    } catch (const Engine::AssetError& e) {
        std::cerr << "skyrung: " << e.what() << "\n";
        return false;
    }
    Engine::FontLibrary::SetFontFile(Engine::FontStyle::Regular, paths.AssetDir() / "Fonts" / "DejaVuSans.ttf");
    Engine::FontLibrary::SetFontFile(Engine::FontStyle::Bold, paths.AssetDir() / "Fonts" / "DejaVuSans-Bold.ttf");
    return true;
}

// The config and state folders, the log in the state folder, and the
// preferences of an earlier version moved into the config folder; the
// returned options name the folders the runtime uses.
Engine::RuntimeOptions PrepareFolders(const LaunchOptions& options, const Engine::Paths& paths) {
    DesktopFolders::Make(paths);
    Engine::Log::SetFile(paths.LogFile());
    Engine::RuntimeOptions rto;
    rto.dataDir = paths.DataDir();
    rto.configDir = DesktopFolders::MoveOldPreferences(paths);
    rto.seed = options.seed;
    rto.headless = options.headless;
    return rto;
}

// Headless and while recording, the clock moves with the frames (1/60 s
// each), so timed screens (the result menu's countdown) run as in play.
// It starts where a replayed recording's did, at a fixed instant with a
// seed (so stored dates repeat), else at the moment of the start. A
// recording is written from then on; the returned recorder, when there is one.
std::unique_ptr<Engine::ScriptRecorder> StartFrameClock(Engine::Runtime& runtime, const LaunchOptions& options,
                                                        const Engine::RecordingHeader& replay) {
    std::unique_ptr<Engine::ScriptRecorder> recorder;
    if (!options.headless && options.record.empty()) return recorder;
    int64_t start = replay.clock                       ? *replay.clock
                    : options.headless && options.seed ? Engine::SeededStartTicks
                                                       : Engine::Time::UtcNowTicks();
    Engine::Time::SetUtcClock([start] {
        return start + static_cast<int64_t>(Engine::Time::UnscaledTime() * 10000000.0);
    });
    if (!options.record.empty()) {
        recorder = std::make_unique<Engine::ScriptRecorder>(
            options.record, Engine::RecordingHeader{true, SKYRUNG_VERSION, options.seed, start});
        recorder->Attach(runtime);
    }
    return recorder;
}

// The texts' language: the one asked for on the command line, else the
// player's choice, else the desktop's (which a choice that cannot be used falls back to).
void ChooseLanguage(Engine::Runtime& runtime, const std::string& language) {
    runtime.deviceLanguageHandler = [] { return Mossgard::Library::L10n::DeviceLanguage::FromEnvironment(); };
    Mossgard::Library::L10n::LocaleHelper::SetRunLanguage(language);
}

// The assets, the engine's modules and the game's scene.
void LoadGame(Engine::Runtime& runtime, const Engine::Paths& paths, bool headless) {
    Engine::Assets::SetRoot(paths.AssetDir());
    Engine::Assets::SetCacheFolder(paths.CacheDir());
    RemoveOldCache(paths.DataDir());
    EngineSetup::AddModules(runtime, headless);
    runtime.GetScene().Load([dataDir = paths.DataDir()](Engine::Scene& scene) {
        GameScene::BuildIn(scene, dataDir);
        StorageNotice::Attach(scene);
    });
}

// How the frames are driven: the script, the frame limit, the recorder, the
// named widgets for `press` and `ui`, the stop signals and the built-in players.
Engine::DriverOptions MakeDriverOptions(const LaunchOptions& options, std::vector<Engine::ScriptCommand> script,
                                        Engine::ScriptRecorder* recorder, Autoplay::AutoPlayer& player,
                                        Autoplay::MenuPlayer& menuPlayer) {
    Engine::DriverOptions drive;
    drive.script = std::move(script);
    drive.maxFrames = options.frames;
    drive.recorder = recorder;
    drive.widgetPressPoint = [](Engine::Runtime& rt, const std::string& name) {
        return Engine::UiInspector::PressPoint(rt.GetScene(), name);
    };
    drive.writeWidgets = [](Engine::Runtime& rt, const std::filesystem::path& file, std::string& error) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << Engine::UiInspector::ToJson(Engine::UiInspector::VisibleWidgets(rt.GetScene()));
        out.close();
        if (!out) error = "cannot write " + file.string();
        return static_cast<bool>(out);
    };
    if (options.autoplayFloors) player.SetRunLength(static_cast<int>(*options.autoplayFloors));
    else player.SetRunLengths(CommandLine::AutoplayMinFloors, CommandLine::AutoplayMaxFloors,
                              options.seed ? *options.seed : std::random_device{}());
    drive.beforeFrame = [autoplay = options.autoplay, &player, &menuPlayer](Engine::Runtime& rt) {
        if (g_stopSignal) rt.Quit();
        if (autoplay && !menuPlayer.BeforeFrame(rt)) player.BeforeFrame(rt);
    };
    return drive;
}

// Closing the scene writes the queued saves before the process ends.
void CloseGame(Engine::Runtime& runtime) {
    runtime.GetScene().Clear();
    Engine::Time::SetUtcClock({});
    Mossgard::Library::L10n::LocaleHelper::SetRunLanguage("");
    Engine::Log::SetFile({});
}

// After the frames: finishes the recording and closes the game; the exit
// status: 0, 1 when a script command failed or the recording could not be
// written, 3 when a script line could not be carried out (said on stderr).
int FinishRun(Engine::Runtime& runtime, const LaunchOptions& options, const Engine::DriverOptions& drive,
              const Engine::DriverResult& result) {
    Engine::Log::Info("[Launcher] frames run : " + std::to_string(result.frames));
    int status = result.commandsOk ? 0 : 1;
    if (drive.recorder) {
        try {
            drive.recorder->Finish(result.frames);
            Engine::Log::Info("[Launcher] recorded " + std::to_string(result.frames) + " frames to " +
                              options.record.string());
        } catch (const Engine::RecordingError& e) {
            std::cerr << "skyrung: " << e.what() << "\n";
            Engine::Log::Error(std::string("[Launcher] ") + e.what());
            status = 1;
        }
    }
    if (!result.stoppedBy.empty()) {
        std::cerr << "skyrung: " << (options.script.string()) << ": " << result.stoppedBy << "\n";
        status = 3;
    }
    CloseGame(runtime);
    return status;
}


} // namespace

int Launcher::Main(const std::vector<std::string>& args) {
    SKYRUNG_LOOP_STATE LaunchOptions options;
    std::vector<Engine::ScriptCommand> script;
    Engine::RecordingHeader replay;   // what a recorded script says of its session
    if (int status = 0; !ReadCommandLine(args, options, script, replay, status)) return status;

    SKYRUNG_LOOP_STATE Engine::Paths paths("skyrung", options.dataDir);
    // The save tools need no window and leave without starting the game; their log is in the state folder.
    if (!options.exportSave.empty() || !options.importSave.empty()) {
        try {
            DesktopFolders::Make(paths);
        } catch (const std::exception& e) {
            std::cerr << "skyrung: " << e.what() << "\n";
            return 1;
        }
        return SaveCommands::Run(options, paths);
    }
    if (!FindAssetFolder(options, paths)) return 1;

    try {
        // One process owns the data folder for its whole life.
        SKYRUNG_LOOP_STATE DataFolderLock lock(paths.LockFile(), paths.DataDir());
        SKYRUNG_LOOP_STATE Engine::Runtime runtime(PrepareFolders(options, paths));
        SKYRUNG_LOOP_STATE auto recorder = StartFrameClock(runtime, options, replay);
        ChooseLanguage(runtime, options.language);
        for (int signal : StopSignals) std::signal(signal, OnStopSignal);
        LoadGame(runtime, paths, options.headless);

        SKYRUNG_LOOP_STATE Autoplay::AutoPlayer player;
        SKYRUNG_LOOP_STATE Autoplay::MenuPlayer menuPlayer;
        SKYRUNG_LOOP_STATE Engine::DriverOptions drive =
            MakeDriverOptions(options, std::move(script), recorder.get(), player, menuPlayer);
#ifdef __EMSCRIPTEN__
        // In the browser the frame loop returns at once and ends later; the page is told then.
        drive.finished = [](const Engine::DriverResult& result) {
            Engine::Web::GameEnded(FinishRun(runtime, options, drive, result));
        };
#endif
        auto result = options.headless ? Engine::Driver::RunHeadless(runtime, drive)
                                       : Engine::Driver::RunRealTime(runtime, drive);
        const int status = FinishRun(runtime, options, drive, result);
#ifdef __EMSCRIPTEN__
        Engine::Web::GameEnded(status);   // a headless run in the page has ended here
#endif
        return status;
    } catch (const Engine::RecordingError& e) {
        std::cerr << "skyrung: " << e.what() << "\n";
        return 1;
    } catch (const DataFolderBusy& e) {
        std::cerr << "skyrung: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "skyrung: " << e.what() << "\n";
        return 1;
    }
}

} // namespace Vostrel::Skyrung::Content
