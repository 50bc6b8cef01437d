/*
 * Builds the complete game for one test and drives it by queued input and frames of fixed length.
 * The constructor points the engine's process-wide log, assets and clock at test settings, loads
 * the scene, collects pointers to its menus and runs one frame; the destructor puts the log and
 * clock back. Input helpers queue events first and then run a frame, so their effect can be
 * checked as soon as they return. PlayToRun and BreakRun chain these helpers and watch the current
 * menu to know when a stage of the game is reached.
 */
#include "App/Ui/MenusFixture.h"

#include "App/Ui/Menus/GameMenuController.h"
#include "App/Ui/Menus/MainMenuController.h"
#include "App/Ui/Menus/MenusController.h"
#include "App/Ui/Menus/PauseMenuController.h"
#include "App/Ui/Menus/RateMenuController.h"
#include "App/Ui/Menus/ResultMenuController.h"
#include "Content/GameScene.h"
#include "Content/Launcher/EngineSetup.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Ui/UiInspector.h"
#include "App/AppController.h"
#include "Game/GameController.h"
#include "Game/PersonController.h"
#include "Game/SkinsContainer.h"

#include <stdexcept>

namespace Testing {

using namespace Vostrel::Skyrung;

MenusFixture::MenusFixture(std::function<void()> beforeStart, Engine::Vec2 screen) : _dir("skyrung-menus") {
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Engine::RuntimeOptions options;
    options.dataDir = _dir.Path();
    options.seed = 7;
    _runtime = std::make_unique<Engine::Runtime>(options);
    Engine::Log::SetFile(_dir / "skyrung.log");
    Engine::Assets::SetRoot(SourceDir() / "assets");
    // Pictures drawn once for every test of the program.
    Engine::Assets::SetCacheFolder(std::filesystem::temp_directory_path() / "skyrung-menus-test-cache");
    Content::EngineSetup::AddModules(*_runtime, true);
    // The clock moves with the frames, as in a headless run of the game.
    Engine::Time::SetUtcClock([] { return 638000000000000000LL + static_cast<int64_t>(Engine::Time::UnscaledTime() * 1e7); });
    _runtime->GetScene().Load([&](Engine::Scene& scene) {
        Content::GameScene::Build(scene);
        _menus.menus = scene.FindComponent<App::Ui::Menus::MenusController>();
        scene.FindComponent<App::AppController>()->SetScreenSize(screen);
    });
    // These pointers belong to the scene, so they are good only while the runtime lives.
    auto& scene = _runtime->GetScene();
    _menus.app = scene.FindComponent<App::AppController>();
    _menus.game = scene.FindComponent<Game::GameController>();
    // A scene can hold several canvases, so this one is picked by its object's name; with no match
    // the pointer is left as it was.
    for (auto* canvas : scene.FindComponents<Engine::Canvas>())
        if (canvas->Object().Name() == "Menus") _menus.canvas = canvas;
    _menus.skins = scene.FindComponent<Game::SkinsContainer>();
    _menus.mainMenu = scene.FindComponent<App::Ui::Menus::MainMenuController>();
    _menus.gameMenu = scene.FindComponent<App::Ui::Menus::GameMenuController>();
    _menus.pauseMenu = scene.FindComponent<App::Ui::Menus::PauseMenuController>();
    _menus.resultMenu = scene.FindComponent<App::Ui::Menus::ResultMenuController>();
    _menus.rateMenu = scene.FindComponent<App::Ui::Menus::RateMenuController>();
    // The scene is loaded but has not run a frame, so values stored here are in place when the
    // first frame reads them. An empty function is skipped, since calling one throws.
    if (beforeStart) beforeStart();
    Frames(1);
}

MenusFixture::~MenusFixture() {
    // The runtime goes first, while its clock and log file are still set. The settings after it
    // are static and would otherwise carry over into the next test of the process.
    _runtime.reset();
    Engine::Time::SetUtcClock({});
    Engine::Log::SetFile({});
    Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
}

void MenusFixture::Frames(int count) {
    // The step is fixed whatever the machine's speed: 60 frames make one second of game time, and
    // a count of zero runs nothing.
    for (int i = 0; i < count; ++i) _runtime->Frame(1.0f / 60);
}

bool MenusFixture::CanPress(const std::string& widget) {
    return Engine::UiInspector::PressPoint(_runtime->GetScene(), widget).has_value();
}

bool MenusFixture::Press(const std::string& widget, int times) {
    auto point = Engine::UiInspector::PressPoint(_runtime->GetScene(), widget);
    // No frame runs on this path, so a refused press leaves the game's time where it was.
    if (!point) return false;
    // The point is found once, before the first press, so with `times` at 2 the queue gets down,
    // up, down, up at one spot, even if the first press would hide the widget.
    for (int i = 0; i < times; ++i) {
        Engine::Input::PushPointer(Engine::PointerPhase::Down, *point);
        Engine::Input::PushPointer(Engine::PointerPhase::Up, *point);
    }
    Frames(1);
    return true;
}

// Unlike Press, this looks for no widget: the events go to whatever lies at the point.
void MenusFixture::Tap(float x, float y) {
    Engine::Input::PushPointer(Engine::PointerPhase::Down, {x, y});
    Engine::Input::PushPointer(Engine::PointerPhase::Up, {x, y});
    Frames(1);
}

void MenusFixture::Back() {
    Engine::Input::PushKeyReleased(Engine::Key::Back);
    Frames(1);
}

std::string MenusFixture::Text(const std::string& widget) {
    // The first shown widget of that name wins. A shown label with no text also gives "", so the
    // result alone does not tell it from a hidden one.
    for (const auto& w : Engine::UiInspector::VisibleWidgets(_runtime->GetScene()))
        if (w.name == widget) return w.text;
    return "";
}

void MenusFixture::PlayToRun() {
    if (!Press("main.play")) throw std::runtime_error("main.play cannot be pressed");
    auto* menus = _menus.menus;
    auto* panel = static_cast<App::Ui::Menus::IMenuController*>(_menus.gameMenu);
    // The limit of 30 seconds is 1800 frames of game time, with the menu checked before each frame
    // and once after the last. A throw ends the whole test, where a fatal assertion would only
    // leave this helper.
    if (!RunUntil([&] { return menus->CurrentMenu() == panel; }, 30))
        throw std::runtime_error("the run did not start");
}

void MenusFixture::BreakRun() {
    Tap(300, 400);
    auto* menus = _menus.menus;
    auto* panel = static_cast<App::Ui::Menus::IMenuController*>(_menus.gameMenu);
    // Any change away from the panel ends the wait, so the rate prompt may be current afterwards
    // instead of the result menu. If the panel is not current at the start, this succeeds at once
    // without a run.
    if (!RunUntil([&] { return menus->CurrentMenu() != panel; }, 30))
        throw std::runtime_error("the character did not break");
}

} // namespace Testing
