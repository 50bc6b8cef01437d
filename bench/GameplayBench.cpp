// Frame cost and memory of a long climb: the built-in player climbs the real
// gameplay (real art, Box2D, no rendering) to 1,000 floors in one run, with the
// new floors of the save points, and single frames are then timed while the
// tower stands at 1,000 floors (the target is at most 150 µs a frame, and less
// than 100 MB resident at 1,000 floors, growing linearly with the tower).
//
// The climb is played once per process and kept for the timed frames; the
// resident memory at 250, 500, 750 and 1,000 floors is taken on the way up.
// SKYRUNG_BENCH_SEED=<n> in the environment replaces the run's seed.
#include "Content/Autoplay/AutoPlayer.h"
#include "Content/Gameplay/DirectRun.h"
#include "Content/Gameplay/GameplayAssets.h"
#include "Content/Gameplay/GameplayObjects.h"
#include "Content/Gameplay/GameplayScene.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Game/Block.h"
#include "Game/PersonController.h"
#include "Game/StackController.h"
#include "Game/StoryData.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vostrel::Skyrung;
using Clock = std::chrono::steady_clock;

constexpr float FrameSeconds = 1.0f / 60;
constexpr int TargetFloors = 1000;
constexpr std::array<int, 4> CheckpointFloors{250, 500, 750, 1000};
// Game time the climb may take before it counts as stuck (about 1,050 s are needed).
constexpr float ClimbLimitSeconds = 2400;
constexpr uint64_t DefaultSeed = 5;
// Frames timed at the top: ten seconds of play, a dozen blocks flown in and landed on.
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

struct Checkpoint {
    int floors = 0;
    double residentMB = 0;
    double heapMB = 0;
};

// The gameplay scene with the run and the built-in player, climbed once.
class Climb {
public:
    explicit Climb(uint64_t seed) : _seed(seed) {
        Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
        _start = {0, ResidentMB(), HeapMB()};
        Engine::RuntimeOptions options;
        options.seed = seed;
        _runtime = std::make_unique<Engine::Runtime>(options);
        _world = &_runtime->AddModule<Engine::PhysicsWorld>();
        auto art = Content::Gameplay::GameplayAssets::Load();
        _runtime->GetScene().Load([&](Engine::Scene& scene) {
            _objects = Content::Gameplay::GameplayScene::Build(scene, art);
            _run = &Content::Gameplay::DirectRun::Attach(scene, _objects);
        });
        // The new floor of every save point, as the story logic builds it. This
        // listener comes before the run's own, so the run has not counted the block yet.
        _objects.stack->OnStackUp.Add([this](Game::Block* block, bool) {
            if (Game::StoryData::IsSavePoint(_run->StacksThisRun() + 1)) {
                _objects.stack->SetFloorAroundBlock(*block);
                ++_savePoints;
            }
        }).Release();
        auto* person = _objects.person;
        _player = std::make_unique<Content::Autoplay::AutoPlayer>(
            [person](Engine::Runtime&) { person->TryJump(); });
        _built = {0, ResidentMB(), HeapMB()};
    }

    ~Climb() {
        _player.reset();
        _runtime.reset();
        Engine::Time::SetTimeScale(1);
    }

    // Plays until the tower has `floors` floors; false on a break, a second run or the time limit.
    bool ClimbTo(int floors) {
        auto began = Clock::now();
        size_t next = 0;
        while (next < CheckpointFloors.size() && CheckpointFloors[next] <= Floors()) ++next;
        while (Floors() < floors) {
            if (!Intact()) break;
            if (static_cast<float>(_climbFrames) * FrameSeconds > ClimbLimitSeconds) break;
            Frame();
            ++_climbFrames;
            while (next < CheckpointFloors.size() && CheckpointFloors[next] <= Floors()) {
                _checkpoints.push_back({Floors(), ResidentMB(), HeapMB()});
                ++next;
            }
        }
        _climbWallSeconds += std::chrono::duration<double>(Clock::now() - began).count();
        return Floors() >= floors && Intact();
    }

    // One frame as the game runs it: the player looks and taps, then the engine frame.
    void Frame() {
        _player->BeforeFrame(*_runtime);
        _runtime->Frame(FrameSeconds);
    }

    int Floors() const { return _run->StacksThisRun(); }
    bool Intact() const { return !_objects.person->Broken() && _run->RunsStarted() <= 1; }
    std::string Describe() const {
        return "seed " + std::to_string(_seed) + ": the character broke or the run restarted at " +
               std::to_string(Floors()) + " floors after " + std::to_string(_climbFrames) + " frames";
    }

    uint64_t Seed() const { return _seed; }
    const Content::Gameplay::GameplayObjects& Objects() const { return _objects; }
    const Engine::PhysicsWorld& World() const { return *_world; }
    Engine::Runtime& Runtime() { return *_runtime; }
    const Checkpoint& Start() const { return _start; }
    const Checkpoint& Built() const { return _built; }
    const std::vector<Checkpoint>& Checkpoints() const { return _checkpoints; }
    uint64_t ClimbFrames() const { return _climbFrames; }
    double ClimbWallSeconds() const { return _climbWallSeconds; }
    int SavePoints() const { return _savePoints; }

private:
    uint64_t _seed;
    std::unique_ptr<Engine::Runtime> _runtime;
    Engine::PhysicsWorld* _world = nullptr;
    Content::Gameplay::GameplayObjects _objects;
    Content::Gameplay::DirectRun* _run = nullptr;
    std::unique_ptr<Content::Autoplay::AutoPlayer> _player;
    Checkpoint _start, _built;
    std::vector<Checkpoint> _checkpoints;
    uint64_t _climbFrames = 0;
    double _climbWallSeconds = 0;
    int _savePoints = 0;
};

// Kept between benchmark calls and repetitions; dropped before the process ends.
std::unique_ptr<Climb> climb;
bool climbed = false;

Climb& ClimbedTower() {
    if (!climb) {
        climb = std::make_unique<Climb>(SeedFromEnvironment());
        climbed = climb->ClimbTo(TargetFloors);
    }
    return *climb;
}

std::string MB(int floors, const char* what) { return what + std::to_string(floors) + "_MB"; }

// Single frames (the player's look and tap, physics steps, gameplay components,
// routines) with the tower at 1,000 floors; the climb itself is untimed.
void BM_FrameAtThousandFloors(benchmark::State& state) {
    Climb& c = ClimbedTower();
    if (!climbed) {
        state.SkipWithError(c.Describe().c_str());
        return;
    }
    const int floorsBefore = c.Floors();
    std::vector<double> frameMicros;
    frameMicros.reserve(static_cast<size_t>(state.max_iterations));
    bool broke = false;
    for (auto _ : state) {
        auto began = Clock::now();
        c.Frame();
        frameMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - began).count());
        if (!c.Intact()) {
            broke = true;
            break;
        }
    }
    if (broke) {
        state.SkipWithError(("the character broke during the timed frames at " + std::to_string(c.Floors()) +
                             " floors")
                                .c_str());
        return;
    }

    std::sort(frameMicros.begin(), frameMicros.end());
    auto at = [&](double q) {
        return frameMicros.empty() ? 0.0
                                   : frameMicros[std::min(frameMicros.size() - 1,
                                                          static_cast<size_t>(q * static_cast<double>(frameMicros.size())))];
    };
    state.counters["seed"] = static_cast<double>(c.Seed());
    state.counters["floors_start"] = floorsBefore;
    state.counters["floors"] = c.Floors();
    state.counters["bodies"] = static_cast<double>(c.World().BodyCount());
    state.counters["components"] = static_cast<double>(c.Runtime().GetScene().ComponentCount());
    state.counters["frame_p50_us"] = at(0.50);
    state.counters["frame_p99_us"] = at(0.99);
    state.counters["frame_max_us"] = frameMicros.empty() ? 0.0 : frameMicros.back();
    state.counters["speed"] = c.Objects().stack->SpeedMultiplier();
    state.counters["save_points"] = c.SavePoints();
    state.counters["climb_frames"] = static_cast<double>(c.ClimbFrames());
    state.counters["climb_game_s"] = static_cast<double>(c.ClimbFrames()) * FrameSeconds;
    state.counters["climb_wall_s"] = c.ClimbWallSeconds();
    state.counters["rss_start_MB"] = c.Start().residentMB;
    state.counters["rss_built_MB"] = c.Built().residentMB;
    state.counters["heap_built_MB"] = c.Built().heapMB;
    for (const auto& point : c.Checkpoints()) {
        state.counters[MB(point.floors, "rss_")] = point.residentMB;
        state.counters[MB(point.floors, "heap_")] = point.heapMB;
    }
    // Growth per floor between the first and the last checkpoint.
    if (c.Checkpoints().size() >= 2) {
        const auto& first = c.Checkpoints().front();
        const auto& last = c.Checkpoints().back();
        double floors = last.floors - first.floors;
        state.counters["rss_KB_per_floor"] = (last.residentMB - first.residentMB) * 1024.0 / floors;
        state.counters["heap_KB_per_floor"] = (last.heapMB - first.heapMB) * 1024.0 / floors;
    }
    state.counters["rss_MB"] = ResidentMB();
    state.counters["heap_MB"] = HeapMB();
}
BENCHMARK(BM_FrameAtThousandFloors)->Iterations(TimedFrames)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    climb.reset();
    return 0;
}
