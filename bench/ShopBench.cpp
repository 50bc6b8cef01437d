// The shop's costs: opening it the first time (ten pages made from the page
// template, each with its skeleton, set up and started; the goal is at most
// 20 ms), opening it again (at most 1 ms), and one physics step of the page
// scroller with ten pages while it snaps and scales them (at most 5 µs, with
// no allocation; the allocations per step are counted).
#include "App/Shop/PageScrollRect.h"
#include "App/Shop/PageScroller.h"
#include "App/Shop/ShopMenuController.h"
#include "Content/Shop/ShopArt.h"
#include "Content/Shop/ShopMenu.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/RenderModule.h"
#include "Engine/Render/SoftwareBackend.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"
#include "Library/Dialogs/DialogTemplates.h"
#include "Library/Dialogs/DialogsContainer.h"
#include "Library/L10n/LocaleHelper.h"
#include "Platform/GameServices.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

// Every allocation of the process is counted; memory comes from malloc, so free
// is the matching release (the compiler cannot see that pairing).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace Vostrel::Mossgard::Library;
using namespace Vostrel::Skyrung;

std::filesystem::path SourceDir() {
    const char* root = std::getenv("SKYRUNG_SOURCE_DIR");
    return root && *root ? std::filesystem::path(root) : std::filesystem::path(SKYRUNG_BENCH_SOURCE_DIR);
}

const Content::Shop::ShopArt& Art() {
    static const Content::Shop::ShopArt art = [] {
        Engine::Assets::SetRoot(SourceDir() / "assets");
        return Content::Shop::ShopArt::Load();
    }();
    return art;
}

// A runtime over a fresh data folder with the game's services and the hidden shop.
class ShopScene {
public:
    explicit ShopScene(bool render) {
        Engine::Log::SetStderrLevel(Engine::LogLevel::Error);
        std::string pattern = (std::filesystem::temp_directory_path() / "skyrung-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        _dir = pattern;
        Engine::RuntimeOptions options;
        options.dataDir = _dir;
        options.seed = 1;
        _runtime = std::make_unique<Engine::Runtime>(options);
        if (render) _runtime->AddModule<Engine::RenderModule>(std::make_unique<Engine::SoftwareBackend>());
        const auto& art = Art();
        _runtime->GetScene().Load([&](Engine::Scene& scene) {
            auto& o = scene.CreateObject("StaticContainer");
            o.AddComponent<Data::SqliteManager>();
            o.AddComponent<Data::DataHelper>();
            auto& platform = o.AddComponent<Platform::GameServices>();
            platform.catalogFile = SourceDir() / "assets/GameServices/GameServices.json";
            o.AddComponent<Common::ServicesHelper>().plugin = &platform;
            o.AddComponent<L10n::LocaleHelper>(std::vector<std::string>{"en", "ru"}, std::vector<std::string>{"en", "ru"});
            o.AddComponent<Common::StaticContainer>();
            scene.CreateObject("Dialogs").AddComponent<Dialogs::DialogsContainer>(
                &scene.KeepTemplate(Dialogs::DialogTemplates::CommonDialog()),
                &scene.KeepTemplate(Dialogs::DialogTemplates::ProgressOverlay()),
                &scene.KeepTemplate(Dialogs::DialogTemplates::Toast()));
            auto& canvas = Engine::Canvas::Create(scene, "Menus");
            auto& place = canvas.Object().CreateChild("Shop");
            place.AddComponent<Engine::LayoutRect>().SetFillParent(true);
            shop = &Content::Shop::ShopMenu::Create(place, art);
        });
        Frame();
    }
    ~ShopScene() {
        _runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    void Frame() { _runtime->Frame(1.0f / 60); }
    // Draws the last frame (headless frames are drawn only when asked for).
    void Draw() {
        if (auto* render = _runtime->GetModule<Engine::RenderModule>()) render->DrawPending();
    }

    App::Shop::ShopMenuController* shop = nullptr;

private:
    std::filesystem::path _dir;
    std::unique_ptr<Engine::Runtime> _runtime;
};

// From the switcher's SetVisible(true) to the end of the first frame: the
// pages are made, set up and started; with `drawn`, that frame is also drawn
// by the software renderer (its texts rendered for the first time).
void OpenFirstTime(benchmark::State& state, bool drawn) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<ShopScene>(drawn);
        state.ResumeTiming();
        scene->shop->SetVisible(true);
        scene->Frame();
        if (drawn) scene->Draw();
        state.PauseTiming();
        if (scene->shop->Pages().size() != 10) state.SkipWithError("the shop has no ten pages");
        scene.reset();
        state.ResumeTiming();
    }
}
void BM_ShopFirstOpening(benchmark::State& state) { OpenFirstTime(state, false); }
BENCHMARK(BM_ShopFirstOpening)->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_ShopFirstOpeningDrawn(benchmark::State& state) { OpenFirstTime(state, true); }
BENCHMARK(BM_ShopFirstOpeningDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);

// Hiding and showing it again (the pages stay as they are).
void BM_ShopReopening(benchmark::State& state) {
    ShopScene scene(false);
    scene.shop->SetVisible(true);
    scene.Frame();
    for (auto _ : state) {
        scene.shop->SetVisible(false);
        scene.shop->SetVisible(true);
    }
}
BENCHMARK(BM_ShopReopening)->Unit(benchmark::kMicrosecond);

// A scroller of ten pages whose physics step the benchmark calls itself.
class SteppedScroller : public App::Shop::PageScroller {
public:
    void Step() { OnPhysicsStep(); }
};

void BM_ScrollerPhysicsStep(benchmark::State& state) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::Error);
    Engine::Runtime runtime;
    SteppedScroller* scroller = nullptr;
    runtime.GetScene().Load([&](Engine::Scene& scene) {
        auto& canvas = Engine::Canvas::Create(scene, "Canvas", {9.6f, 12.8f});
        auto& view = Engine::LayoutRect::AddElement(canvas.Object(), "View", {9.6f, 8}, {0.5f, 0.5f}, {0.5f, 0.5f}, {});
        auto& rect = view.Object().AddComponent<App::Shop::PageScrollRect>();
        auto& content = Engine::LayoutRect::AddElement(view.Object(), "Pages", {9.6f, 8}, {0.5f, 0.5f}, {0.5f, 0.5f}, {});
        rect.SetContent(&content);
        for (int i = 0; i < 10; ++i) {
            auto& page = Engine::LayoutRect::AddElement(content.Object(), "Page", {9.6f, 8}, {0, 0.5f}, {0.5f, 0.5f}, {});
            Engine::LayoutRect::AddElement(page.Object(), "Visual", {9.6f, 8}, {0.5f, 0.5f}, {0.5f, 0.5f}, {})
                .Object()
                .AddComponent<Engine::Image>();
        }
        scroller = &content.Object().AddComponent<SteppedScroller>();
    });
    scroller->OnChildrensUpdated();
    scroller->SetPosition(0);
    scroller->ScrollToPosition(9);
    long before = g_allocations.load();
    int64_t steps = 0;
    for (auto _ : state) {
        if (!scroller->Moving()) scroller->ScrollToPosition(scroller->GetCurrentPage() == 9 ? 0 : 9);
        scroller->Step();
        ++steps;
    }
    state.counters["allocations_per_step"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(steps ? steps : 1);
}
BENCHMARK(BM_ScrollerPhysicsStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
