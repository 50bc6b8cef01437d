#include "Content/Launcher/Launcher.h"

#include "Content/Autoplay/AutoPlayer.h"
#include "Content/Autoplay/MenuPlayer.h"
#include "Content/GameScene.h"
#include "Content/Launcher/CommandLine.h"
#include "Content/Launcher/EngineSetup.h"
#include "Content/Launcher/SaveCommands.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Driver.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/UiInspector.h"

#include <csignal>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>

namespace Vostrel::Skyrung::Content {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int signal) { g_stopSignal = signal; }

} // namespace

int Launcher::Main(const std::vector<std::string>& args) {
    LaunchOptions options;
    std::vector<Engine::ScriptCommand> script;
    try {
        options = CommandLine::Parse(args);
        if (options.help) {
            std::cout << CommandLine::HelpText();
            return 0;
        }
        if (options.version) {
            std::cout << "skyrung " << SKYRUNG_VERSION << "\n";
            return 0;
        }
        if (!options.script.empty()) script = Engine::Script::Load(options.script);
    } catch (const UsageError& e) {
        std::cerr << "skyrung: " << e.what() << " (see --help)\n";
        return 2;
    } catch (const Engine::ScriptError& e) {
        std::cerr << "skyrung: " << e.what() << "\n";
        return 2;
    }

    // The save tools need no window and leave without starting the game.
    if (!options.exportSave.empty() || !options.importSave.empty()) return SaveCommands::Run(options);

    try {
        Engine::RuntimeOptions rto;
        rto.dataDir = options.dataDir.empty() ? Engine::DefaultDataDir("skyrung") : options.dataDir;
        rto.seed = options.seed;
        rto.headless = options.headless;
        Engine::Runtime runtime(rto);
        Engine::Log::SetFile(rto.dataDir / "skyrung.log");
        // Headless, the clock moves with the frames (1/60 s each) from the moment
        // of the start, so timed screens (the result menu's countdown) run as in play.
        if (options.headless) {
            int64_t start = Engine::Time::UtcNowTicks();
            Engine::Time::SetUtcClock([start] {
                return start + static_cast<int64_t>(Engine::Time::UnscaledTime() * 10000000.0);
            });
        }

        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);

        Engine::Assets::SetRoot(SKYRUNG_ASSET_DIR);
        Engine::Assets::SetCacheFolder(rto.dataDir / "cache");
        EngineSetup::AddModules(runtime, options.headless);
        runtime.GetScene().Load(GameScene::Build);

        Engine::DriverOptions drive;
        drive.script = std::move(script);
        drive.maxFrames = options.frames;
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
        Autoplay::AutoPlayer player;
        Autoplay::MenuPlayer menuPlayer;
        if (options.autoplayFloors) player.SetRunLength(static_cast<int>(*options.autoplayFloors));
        else player.SetRunLengths(CommandLine::AutoplayMinFloors, CommandLine::AutoplayMaxFloors, options.seed ? *options.seed : std::random_device{}());
        drive.beforeFrame = [&](Engine::Runtime& rt) {
            if (g_stopSignal) rt.Quit();
            if (options.autoplay && !menuPlayer.BeforeFrame(rt)) player.BeforeFrame(rt);
        };
        auto result = options.headless ? Engine::Driver::RunHeadless(runtime, drive)
                                       : Engine::Driver::RunRealTime(runtime, drive);
        Engine::Log::Info("[Launcher] frames run : " + std::to_string(result.frames));
        int status = result.commandsOk ? 0 : 1;
        if (!result.stoppedBy.empty()) {
            std::cerr << "skyrung: " << (options.script.string()) << ": " << result.stoppedBy << "\n";
            status = 3;
        }
        // Closing the scene writes the queued saves before the process ends.
        runtime.GetScene().Clear();
        Engine::Time::SetUtcClock({});
        Engine::Log::SetFile({});
        return status;
    } catch (const std::exception& e) {
        std::cerr << "skyrung: " << e.what() << "\n";
        return 1;
    }
}

} // namespace Vostrel::Skyrung::Content
