// The menus' costs: one software-rendered frame of the whole game scene on
// the main menu over its scrolling background (600 x 800, goal 4 ms), and
// showing a menu through the switcher (hide, show, values passed, texts
// refreshed; goal 200 us).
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

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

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
    for (auto _ : state) {
        game.Frame();
        render->DrawPending();   // headless frames are drawn when asked for: every one here
    }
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

} // namespace

BENCHMARK_MAIN();
