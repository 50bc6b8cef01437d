// The menus' costs: one software-rendered frame of the whole game scene on
// the main menu over its scrolling background (600 x 800, goal 4 ms), and
// showing a menu through the switcher (hide, show, values passed, texts
// refreshed; goal 200 us), and the frames of a break (the splash, the view
// shaking, the result card sliding in, "new best" in sparkles), drawn in
// software like the main menu's, with the allocations those frames make.
#include "App/Ui/Menus/IMenuController.h"
#include "App/Ui/Menus/MainMenuController.h"
#include "App/Ui/Menus/MenusController.h"
#include "Content/GameScene.h"
#include "Content/Launcher/EngineSetup.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/RenderModule.h"
#include "Engine/Ui/TextLabel.h"
#include "App/AppController.h"
#include "Game/GameStats.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"
#include "Library/View/LocalizedText.h"

#include "App/Ui/Menus/GameMenuController.h"
#include "App/Ui/ScalePop.h"
#include "App/Ui/Sparkles.h"
#include "Content/Feel/RunFeel.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Game/PersonController.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <filesystem>
#include <memory>
#include <random>

#include "CountingAllocator.h"

namespace {

using namespace Vostrel::Skyrung;

// The game's scene, headless, over a store in a folder of its own, standing on the main menu.
class Game {
public:
    Game() {
        Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
        _dir = std::filesystem::temp_directory_path() / ("skyrung-bench-menus-" + std::to_string(std::random_device{}()));
        Engine::RuntimeOptions options;
        options.dataDir = _dir;
        options.seed = 7;
        _runtime = std::make_unique<Engine::Runtime>(options);
        Engine::Assets::SetRoot(SKYRUNG_BENCH_SOURCE_DIR "/assets");
        Engine::Assets::SetCacheFolder(std::filesystem::temp_directory_path() / "skyrung-bench-menus-cache");
        Content::EngineSetup::AddModules(*_runtime, true);
        _runtime->GetScene().Load(Content::GameScene::Build);
        for (int i = 0; i < 10; ++i) Frame();
        menus = _runtime->GetScene().FindComponent<App::Ui::Menus::MenusController>();
    }
    ~Game() {
        _runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    void Frame() { _runtime->Frame(1.0f / 60); }
    Engine::Scene& scene() { return _runtime->GetScene(); }
    Engine::RenderModule* Render() { return _runtime->GetModule<Engine::RenderModule>(); }

    App::Ui::Menus::MenusController* menus = nullptr;

private:
    std::filesystem::path _dir;
    std::unique_ptr<Engine::Runtime> _runtime;
};

void BM_MainMenuFrame(benchmark::State& state) {
    Game game;
    auto* render = game.Render();
    long before = g_allocations.load(), frames = 0;
    for (auto _ : state) {
        game.Frame();
        render->DrawPending();   // headless frames are drawn when asked for: every one here
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.counters["drawn"] = static_cast<double>(render->FramesDrawn());
    state.counters["on_main_menu"] = game.menus->CurrentMenu() == game.menus->MainMenu() ? 1 : 0;
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

// Pause and result, then back to the main menu: each a hide, a show and its values.
void BM_ShowMenu(benchmark::State& state) {
    Game game;
    int64_t score = 0;
    int step = 0;
    for (auto _ : state) {
        switch (step++ % 3) {
        case 0: game.menus->ShowPauseMenu(++score, 7); break;
        case 1: game.menus->ShowGameMenu(); break;
        default: game.menus->ShowMainMenu(); break;
        }
    }
}
BENCHMARK(BM_ShowMenu)->Unit(benchmark::kMicrosecond);

// The main menu shown with new records each time, its three texts laid out and drawn into their textures.
void BM_ShowMainMenuWithNewTexts(benchmark::State& state) {
    Game game;
    auto* main = game.scene().FindComponent<App::Ui::Menus::MainMenuController>();
    auto* data = Vostrel::Mossgard::Library::Common::StaticContainer::DataHelper();
    const auto& w = main->GetWidgets();
    int64_t record = 1000;
    for (auto _ : state) {
        data->SetLong(Vostrel::Skyrung::Game::GameStats::HighscorePref, ++record);
        data->SetLong(Vostrel::Skyrung::Game::GameStats::MoneyPref, record * 7);
        game.menus->ShowPauseMenu(record, 3);
        game.menus->ShowMainMenu();
        benchmark::DoNotOptimize(w.highscoreText->Label()->RenderedTexture());
        benchmark::DoNotOptimize(w.progressText->Label()->RenderedTexture());
        benchmark::DoNotOptimize(w.moneyText->RenderedTexture());
    }
}
BENCHMARK(BM_ShowMainMenuWithNewTexts)->Unit(benchmark::kMicrosecond);

// A break every 45 frames during a run: the splash bursts, the view shakes and
// the result card slides in over it. "allocs/frame" counts the allocations of
// the frames between breaks (the break itself stores the records and writes
// the log). With the argument 0 the same frames run with every effect switched
// off (the watcher, the splash, the card's entrance animations): the two
// counts differ by what the effects allocate in a frame.
void BM_BreakFrame(benchmark::State& state) {
    Game game;
    auto& scene = game.scene();
    if (state.range(0) == 0) {
        for (auto* c : scene.FindComponents<Content::Feel::RunFeel>()) c->SetEnabled(false);
        for (auto* c : scene.FindComponents<Engine::ParticleSystem>()) c->SetEnabled(false);
        for (auto* c : scene.FindComponents<App::Ui::ScalePop>()) c->SetEnabled(false);
        for (auto* c : scene.FindComponents<App::Ui::SlideIn>()) c->SetEnabled(false);
        for (auto* c : scene.FindComponents<App::Ui::FadeIn>()) c->SetEnabled(false);
        for (auto* c : scene.FindComponents<App::Ui::Sparkles>()) c->SetEnabled(false);
    }
    auto* app = scene.FindComponent<App::AppController>();
    auto* panel = scene.FindComponent<App::Ui::Menus::GameMenuController>();
    auto* person = scene.FindComponent<Vostrel::Skyrung::Game::PersonController>();
    auto* render = game.Render();
    app->StartGame();
    for (int i = 0; i < 600 && !panel->Visible(); ++i) game.Frame();
    // Warm-up: one break, drawn to its end.
    person->OnBroke.Raise();
    for (int i = 0; i < 90; ++i) {
        game.Frame();
        render->DrawPending();
    }
    long between = 0, frames = 0, count = 0;
    for (auto _ : state) {
        bool breaks = count++ % 45 == 0;
        if (breaks) person->OnBroke.Raise();
        long before = g_allocations.load();
        game.Frame();
        render->DrawPending();
        if (!breaks) {
            between += g_allocations.load() - before;
            ++frames;
        }
    }
    state.counters["allocs/frame"] = frames ? static_cast<double>(between) / static_cast<double>(frames) : 0;
    state.counters["on_result"] = game.menus->CurrentMenu() == game.menus->ResultMenu() ? 1 : 0;
}
BENCHMARK(BM_BreakFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
