/*
 * Assembles services, gameplay and shop in one scene and steps it by hand at 1/60 s a frame, so
 * tests don't depend on real time. The constructor does all the wiring; afterwards a test stores
 * values through Data, shows the shop with Open and acts on it by widget name. Press and TextOf
 * both look widgets up through Named, which sees just what is shown. One log capture runs for the
 * fixture's whole life, and Reported reads and empties it.
 */
#include "App/Shop/ShopFixture.h"

#include "App/Shop/PersonShopItemView.h"
#include "App/Shop/ShopMenuController.h"
#include "Content/Gameplay/GameplayScene.h"
#include "Content/Launcher/EngineSetup.h"
#include "Content/Shop/ShopArt.h"
#include "Content/Shop/ShopMenu.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/FocusNavigation.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Ui/WidgetName.h"
#include "Game/GameController.h"
#include "Game/GameplayFixture.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"
#include "Library/Dialogs/DialogTemplates.h"
#include "Library/Dialogs/DialogsContainer.h"
#include "Library/L10n/LocaleHelper.h"
#include "Platform/GameServices.h"
#include "Support/TempDir.h"

#include <stdexcept>

namespace Testing {

using namespace Vostrel::Mossgard::Library;
using namespace Vostrel::Skyrung;

ShopFixture::ShopFixture(const std::filesystem::path& dataDir, bool render, const std::string& locale) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
    Engine::RuntimeOptions options;
    options.dataDir = dataDir;
    // A fixed seed, so that runs can be repeated.
    options.seed = 5;
    _runtime = std::make_unique<Engine::Runtime>(options);
    Engine::Assets::SetRoot(SourceDir() / "assets");
    if (render) Content::EngineSetup::AddModules(*_runtime, true);
    else {
        _runtime->AddModule<Engine::FocusNavigation>();
        _runtime->AddModule<Engine::PhysicsWorld>();
    }
    // Stored before the scene is loaded, because LocaleHelper is created in there.
    Engine::Preferences::SetString("LocaleHelper_key", locale);
    // Loaded once per process, by the first fixture, and shared by the later ones. It has to come
    // after SetRoot, which tells where the assets are.
    static const Content::Shop::ShopArt art = Content::Shop::ShopArt::Load();
    // Capturing starts before the scene loads, so the first call of Reported can also return what
    // start-up reported. Tests that want a clean slate call it once and ignore the result.
    _log = std::make_unique<Engine::LogCapture>();
    _runtime->GetScene().Load([&](Engine::Scene& scene) {
        auto& o = scene.CreateObject("StaticContainer");
        o.AddComponent<Data::SqliteManager>();
        o.AddComponent<Data::DataHelper>().goOnAfterReset = true;   // the game's rule for edited values
        auto& platform = o.AddComponent<Vostrel::Skyrung::Platform::GameServices>();
        platform.catalogFile = SourceDir() / "assets/GameServices/GameServices.json";
        // A plain pointer to a component of the same object, so the two go away together.
        o.AddComponent<Common::ServicesHelper>().plugin = &platform;
        o.AddComponent<L10n::LocaleHelper>(std::vector<std::string>{"en", "ru"}, std::vector<std::string>{"en", "ru"});
        o.AddComponent<Common::StaticContainer>();
        auto& dialogs = scene.CreateObject("Dialogs");
        dialogs.AddComponent<Dialogs::DialogsContainer>(&scene.KeepTemplate(Dialogs::DialogTemplates::CommonDialog()),
                                                        &scene.KeepTemplate(Dialogs::DialogTemplates::ProgressOverlay()),
                                                        &scene.KeepTemplate(Dialogs::DialogTemplates::Toast()));
        auto objects = Content::Gameplay::GameplayScene::Build(scene, GameplayFixture::PlainArt());
        scene.CreateObject("Game").AddComponent<Game::GameController>().SetComponents(objects.camera, objects.stack,
                                                                                      objects.person);
        _person = objects.person;
        auto& canvas = Engine::Canvas::Create(scene, "Menus");
        canvas.SetFollowCamera(true);
        auto& place = canvas.Object().CreateChild("Shop");
        place.AddComponent<Engine::LayoutRect>().SetFillParent(true);
        _shop = &Content::Shop::ShopMenu::Create(place, art);
        // The handler captures this, so the fixture has to stay at its address; copying is
        // deleted. It hides the shop without running a frame, unlike Close.
        _shop->SetBackHandler([this] { _shop->SetVisible(false); });
    });
    Frames(1);
}

// The scene is cleared while its runtime still exists, and the log capture goes last so that it
// outlives both. The time scale and the stderr level belong to the process, so they are set to
// their usual values for the next test.
ShopFixture::~ShopFixture() {
    _runtime->GetScene().Clear();
    _runtime.reset();
    _log.reset();
    Engine::Time::SetTimeScale(1);
    Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
}

Data::DataHelper& ShopFixture::Data() { return *Common::StaticContainer::DataHelper(); }

Engine::Canvas& ShopFixture::ShopCanvas() { return *_shop->Object().GetComponentInParent<Engine::Canvas>(); }

void ShopFixture::Open() {
    _shop->SetVisible(true);
    Frames(1);
}

void ShopFixture::Close() {
    _shop->SetVisible(false);
    Frames(1);
}

// Game time advances by exactly count steps: 30 frames are half a second. Zero or a negative count
// runs nothing.
void ShopFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) _runtime->Frame(1.0f / 60);
}

// Depth-first search from the shop's root. An inactive object is skipped with everything below it,
// so nullptr also means "exists but hidden". Children are taken from the end of the stack, so when
// two shown siblings share a name the later one is found.
Engine::GameObject* ShopFixture::Named(const std::string& name) {
    std::vector<Engine::GameObject*> stack{&_shop->Object()};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        if (auto* widget = o->GetComponent<Engine::WidgetName>(); widget && widget->Name() == name) return o;
        for (auto* c : o->Children()) stack.push_back(c);
    }
    return nullptr;
}

// Takes two frames, one with the pointer down and one after its release. The point is computed
// once, before the first frame, so a widget that is still moving may have left it by the release.
// A name that isn't shown throws, which fails the test instead of tapping nothing.
void ShopFixture::Press(const std::string& name) {
    auto* o = Named(name);
    if (!o) throw std::runtime_error("no shown widget named " + name);
    Engine::Vec2 at = o->GetComponent<Engine::LayoutRect>()->WorldRect().Center();
    auto& canvas = ShopCanvas();
    canvas.PointerDown(0, at);
    Frames(1);
    canvas.PointerUp(0, at);
    Frames(1);
}

// A hidden widget gives "(not shown)" and a shown one without a label gives "", so the two can be
// told apart in a failed check.
std::string ShopFixture::TextOf(const std::string& name) {
    auto* o = Named(name);
    if (!o) return "(not shown)";
    auto* label = o->GetComponentInChildren<Engine::TextLabel>();
    return label ? label->Text() : "";
}

// Asks the dialogs container, because toasts live outside the shop's tree and Named can't reach
// them.
std::string ShopFixture::Toast() {
    auto* dialogs = _runtime->GetScene().FindComponent<Dialogs::DialogsContainer>();
    auto* toast = dialogs ? dialogs->CurrentToast() : nullptr;
    if (!toast || !toast->ActiveInHierarchy()) return "";
    auto* label = toast->GetComponentInChildren<Engine::TextLabel>();
    return label ? label->Text() : "";
}

// Keeps the lines that begin with head and cuts out the text up to the next quote:
// id='AchievementHelloDirtdrop' gives AchievementHelloDirtdrop. Clearing drops the other captured
// lines too, so anything else a test wants from this log must be read first.
std::vector<std::string> ShopFixture::Reported() {
    std::vector<std::string> ids;
    const std::string head = "[ServicesHelper] SendUpAchiev : id='";
    for (auto& line : _log->Lines())
        if (line.text.rfind(head, 0) == 0)
            ids.push_back(line.text.substr(head.size(), line.text.find('\'', head.size()) - head.size()));
    _log->Clear();
    return ids;
}

// The index is checked by at; a negative i turns into a huge size_t and fails that check as well.
App::Shop::PersonShopItemView& ShopFixture::Page(int i) { return *_shop->Pages().at(static_cast<size_t>(i)); }

bool ShopFixture::Screenshot(const std::filesystem::path& file) {
    std::string error;
    return _runtime->Screenshot(file, error);
}

} // namespace Testing
