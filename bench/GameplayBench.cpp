// Frame cost and memory of the real game scene under a tall tower. The scene
// is the one the game runs (the services container with the save database in
// a temporary folder, the playfield, the story run with its panel, input
// routing, physics, silent audio, the renderer as the headless game has it),
// and the built-in player taps through the input router.
//
// Each tower is built in two parts: the player starts a run and lands the
// first block, then the rest of the floors are put straight onto the stack
// (no player could climb 10,000 floors: the blocks come faster with every
// floor), the character is placed on the top and the camera moved there. The
// blocks that then fly in keep the speed of the first floors, so the player
// goes on landing them while single frames are timed. The goal: a frame at
// 10,000 floors costs at most 1.2 times a frame at 100 floors, and the process
// stays under 120 MB resident at 10,000 floors.
//
// SKYRUNG_BENCH_SEED=<n> in the environment replaces the run's seed.
#include "Content/Autoplay/AutoPlayer.h"
#include "Content/GameScene.h"
#include "Content/Launcher/EngineSetup.h"
#include "App/Ui/Menus/MenusController.h"
#include "Content/Autoplay/MenuPlayer.h"
#include "Engine/Assets/AssetLocation.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vostrel::Skyrung;
using Clock = std::chrono::steady_clock;

constexpr float FrameSeconds = 1.0f / 60;
constexpr uint64_t DefaultSeed = 5;
// Game time the first landing may take before the set-up counts as stuck.
constexpr int StartLimitFrames = 60 * 60;
// Frames after the build before the timing: the character settles on the top.
constexpr int SettleFrames = 120;
// Frames timed: ten seconds of play, a dozen blocks flown in and landed on.
constexpr int TimedFrames = 600;

// Resident set of the process, in MB.
double ResidentMB() {
    long total = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &total, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the allocator has handed out and not had back, in MB.
double HeapMB() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

uint64_t SeedFromEnvironment() {
    if (const char* text = std::getenv("SKYRUNG_BENCH_SEED")) return std::strtoull(text, nullptr, 10);
    return DefaultSeed;
}

// The game scene with a tower of a given height and the built-in player on it.
class Tower {
public:
    Tower(uint64_t seed, int floors) : _seed(seed) {
        Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
        char pattern[] = "/tmp/skyrung-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder for the save database");
        _dataDir = pattern;
        Engine::RuntimeOptions options;
        options.seed = seed;
        options.dataDir = _dataDir;
        options.headless = true;
        _runtime = std::make_unique<Engine::Runtime>(options);
        // The build's asset folder, as the game beside this program's folder finds it.
        auto program = Engine::AssetLocation::ProgramFile().parent_path().parent_path() / "skyrung";
        Engine::Assets::SetRoot(Engine::AssetLocation::Find({}, program, "skyrung"));
        Engine::Assets::SetCacheFolder(_dataDir / "cache");
        Content::EngineSetup::AddModules(*_runtime, true);
        _runtime->GetScene().Load(Content::GameScene::Build);
        auto& scene = _runtime->GetScene();
        _stack = scene.FindComponent<Game::StackController>();
        _person = scene.FindComponent<Game::PersonController>();
        _camera = scene.FindComponent<Game::CameraController>();
        _menus = scene.FindComponent<App::Ui::Menus::MenusController>();
        if (!_stack || !_person || !_camera || !_menus) throw std::runtime_error("the game scene lacks its gameplay");
        _resultsShown = _menus->OnResultShown.Add([this](int64_t, int64_t) { ++_results; });
        _ok = LandFirstBlock() && Build(floors);
        for (int i = 0; _ok && i < SettleFrames; ++i) Frame();
        _ok = _ok && Intact();
        _built = {ResidentMB(), HeapMB()};
    }

    ~Tower() {
        _player.reset();
        _runtime.reset();
        Engine::Time::SetTimeScale(1);
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }

    // One frame as the game runs it: the player looks and taps (on the main
    // menu it presses play), then the engine frame.
    void Frame() {
        if (!_menuPlayer.BeforeFrame(*_runtime)) _player->BeforeFrame(*_runtime);
        _runtime->Frame(FrameSeconds);
    }

    bool Ok() const { return _ok; }
    int Floors() const { return static_cast<int>(_stack->StackBlocks().size()); }
    bool Intact() const { return !_person->Broken() && _results == 0; }
    std::string Describe() const {
        return "seed " + std::to_string(_seed) + ": the character broke or the run restarted at " +
               std::to_string(Floors()) + " floors";
    }
    Engine::Runtime& Runtime() { return *_runtime; }
    const Game::StackController& Stack() const { return *_stack; }
    double BuiltResidentMB() const { return _built.first; }
    double BuiltHeapMB() const { return _built.second; }

private:
    // The player starts the run and lands the first block.
    bool LandFirstBlock() {
        for (int i = 0; i < StartLimitFrames; ++i) {
            Frame();
            const auto& blocks = _stack->StackBlocks();
            if (!Intact()) return false;
            if (!blocks.empty() && blocks.back()->StopApplied() && !_camera->Moving()) return true;
        }
        return false;
    }

    // The rest of the floors straight onto the stack, with the character and
    // the camera moved up by the height added.
    bool Build(int floors) {
        float before = _stack->StackBlocks().back()->Top();
        float x = _stack->StackBlocks().back()->Object().Position().x;
        while (Floors() < floors) _stack->PlaceOnTop(x);
        float rise = _stack->StackBlocks().back()->Top() - before;
        Engine::Vec3 p = _person->Object().Position();
        if (auto* body = _person->GetComponent<Engine::Rigidbody>()) body->SetPosition({p.x, p.y + rise});
        _person->Object().SetPosition({p.x, p.y + rise, p.z});
        _camera->MoveCamera(_camera->CurrY() + rise, 0);
        return true;
    }

    uint64_t _seed;
    std::filesystem::path _dataDir;
    std::unique_ptr<Engine::Runtime> _runtime;
    std::unique_ptr<Content::Autoplay::AutoPlayer> _player = std::make_unique<Content::Autoplay::AutoPlayer>();
    Game::StackController* _stack = nullptr;
    Game::PersonController* _person = nullptr;
    Game::CameraController* _camera = nullptr;
    Content::Autoplay::MenuPlayer _menuPlayer;
    App::Ui::Menus::MenusController* _menus = nullptr;
    Engine::Connection _resultsShown;
    int _results = 0;
    std::pair<double, double> _built{0, 0};
    bool _ok = false;
};

// Single frames (the player's look and tap, input routing, physics steps,
// gameplay components, routines, the renderer's pass) on a tower of
// state.range(0) floors; building the tower is untimed.
void BM_FrameOnTower(benchmark::State& state) {
    const int floors = static_cast<int>(state.range(0));
    const double rssBefore = ResidentMB();
    auto tower = std::make_unique<Tower>(SeedFromEnvironment(), floors);
    if (!tower->Ok()) {
        state.SkipWithError(tower->Describe().c_str());
        return;
    }
    std::vector<double> frameMicros;
    frameMicros.reserve(TimedFrames);
    bool broke = false;
    for (auto _ : state) {
        auto began = Clock::now();
        tower->Frame();
        frameMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - began).count());
        if (!tower->Intact()) {
            broke = true;
            break;
        }
    }
    if (broke) {
        state.SkipWithError(("the character broke during the timed frames: " + tower->Describe()).c_str());
        return;
    }
    std::vector<double> sorted = frameMicros;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
        return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
    };
    double sum = 0;
    for (double m : sorted) sum += m;
    auto& scene = tower->Runtime().GetScene();
    state.counters["floors"] = tower->Floors();
    state.counters["components"] = static_cast<double>(scene.ComponentCount());
    state.counters["updated"] = static_cast<double>(scene.UpdateCount());
    state.counters["bodies"] = static_cast<double>(tower->Runtime().GetModule<Engine::PhysicsWorld>()->BodyCount());
    state.counters["frame_mean_us"] = sorted.empty() ? 0.0 : sum / static_cast<double>(sorted.size());
    state.counters["frame_p50_us"] = at(0.50);
    state.counters["frame_p90_us"] = at(0.90);
    state.counters["frame_p99_us"] = at(0.99);
    state.counters["frame_max_us"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["speed"] = tower->Stack().SpeedMultiplier();
    state.counters["rss_before_MB"] = rssBefore;
    state.counters["rss_built_MB"] = tower->BuiltResidentMB();
    state.counters["heap_built_MB"] = tower->BuiltHeapMB();
    state.counters["rss_MB"] = ResidentMB();
    state.counters["heap_MB"] = HeapMB();
}
BENCHMARK(BM_FrameOnTower)->Arg(100)->Arg(10000)->Iterations(TimedFrames)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
