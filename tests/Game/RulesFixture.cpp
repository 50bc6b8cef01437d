/*
 * Boots a runtime on a temporary save folder, builds the stored services and the gameplay scene in
 * one load, and then hands the controller a story logic over copies of the catalogue's worlds.
 * Time moves as a test calls Frames. What the logic shows ends up in the recording panel, and the
 * results from the menus in _results. The scene's objects hold pointers to these members, so the
 * runtime has to be torn down before them.
 */
#include "Game/RulesFixture.h"

#include "App/Ui/Menus/MenusController.h"
#include "Content/Gameplay/GameplayScene.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Render/Sprite.h"
#include "Game/Block.h"
#include "Game/GameplayFixture.h"
#include "Game/SkinsContainer.h"
#include "Engine/Assets/Assets.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/StaticContainer.h"
#include "Platform/GameServices.h"
#include "Support/TempDir.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"
#include "Platform/StoredServices.h"

namespace Testing {

using namespace Vostrel::Skyrung;
using namespace Vostrel::Mossgard::Library;

RulesFixture::RulesFixture(float worldHeight, uint64_t seed, bool withServices) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
    Engine::Assets::SetRoot(SourceDir() / "assets");
    Engine::RuntimeOptions options;
    options.dataDir = _dir.Path();
    options.seed = seed;
    _runtime = std::make_unique<Engine::Runtime>(options);
    // The physics world is added before the scene loads, so it already exists when the scene's
    // bodies are made.
    _runtime->AddModule<Engine::PhysicsWorld>();
    auto art = GameplayFixture::PlainArt();
    _runtime->GetScene().Load([&](Engine::Scene& scene) {
        auto& container = scene.CreateObject("StaticContainer");
        container.AddComponent<Data::SqliteManager>();
        container.AddComponent<Data::DataHelper>().goOnAfterReset = true;   // the game's rule for edited values
        if (withServices) {
            auto& services = container.AddComponent<Platform::GameServices>();
            container.AddComponent<Common::ServicesHelper>().plugin = &services;
        }
        container.AddComponent<Common::StaticContainer>();
        _objects = Content::Gameplay::GameplayScene::Build(scene, art);
        auto& game = scene.CreateObject("Game");
        _controller = &game.AddComponent<Game::GameController>();
        _controller->SetComponents(_objects.camera, _objects.stack, _objects.person);
        auto& menus = game.AddComponent<App::Ui::Menus::MenusController>();
        menus.SetGameMenu(nullptr, &_panel);
        menus.OnResultShown.Add([this](int64_t score, int64_t progress) { _results.push_back({score, progress}); }).Release();
    });
    // The catalogue's worlds, each given one near back `worldHeight` tall, once.
    std::vector<std::shared_ptr<const Game::SkinItem>> skins;
    for (auto& item : _objects.skins->Skins()) {
        // Each world is copied before it is changed, which leaves the scene's own catalogue as it
        // was.
        auto copy = std::make_shared<Game::SkinItem>(*item);
        copy->SetNormalBacks({Engine::Sprite::FromTexture(Engine::Texture::Solid(2, 2, 0x202020ff), {9.6f, worldHeight})});
        // One picture shown for one cycle makes a section exactly `worldHeight` tall, so with the
        // default the second world begins 64 units above the first.
        copy->SetStoryCycles(1);
        skins.push_back(copy);
    }
    _column = std::make_shared<Game::StorySkinsSpritesList>(skins);
    _logic = std::make_unique<Game::StoryGameLogic>(_column);
    Frames(1);   // the controller subscribes before its first frame
    // The controller gets a plain pointer; the fixture keeps the ownership.
    _controller->SetGameLogic(_logic.get());
}

RulesFixture::~RulesFixture() {
    // Members are destroyed in reverse order, so left to itself the runtime would outlive
    // _results, _panel and _logic, which its objects still point to.
    _runtime.reset();
    // The time scale is global, and a test that slowed or stopped time would otherwise pass that
    // on to the next one.
    Engine::Time::SetTimeScale(1);
    Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
}

Game::Block& RulesFixture::MakeBlock(Engine::Vec2 position) {
    auto& copy = _runtime->GetScene().Instantiate(*_objects.blockSample);
    copy.SetActive(true);
    copy.SetPosition({position.x, position.y, 0});
    return *copy.GetComponent<Game::Block>();
}

void RulesFixture::Frames(int count) {
    // Steps are a fixed sixtieth of a second, so 60 frames make one second.
    for (int i = 0; i < count; ++i) _runtime->Frame(1.0f / 60);
}

} // namespace Testing
