/*
 * Builds the playfield in code and gathers its components in one GameplayObjects value. The
 * builders add objects to the scene and leave pointers there that later builders read, which fixes
 * the order of the calls in Build: the camera before the touch area and the backgrounds, the floor
 * and the block sample before the stack, the person before the touch area. The art comes in
 * already loaded, and BuildWorlds turns it into one skin item per catalogue world. Find collects
 * the components again from a scene that is already built.
 */
#include "Content/Gameplay/GameplayScene.h"

#include "Game/Ui/GameMovingObject.h"
#include "Content/Gameplay/GameplayArt.h"
#include "Content/Gameplay/GameplayLayout.h"
#include "Content/Gameplay/WorldCatalogue.h"
#include "Engine/Animation/SkeletonAnimation.h"
#include "Engine/Core/Scene.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Game/Block.h"
#include "Game/CameraController.h"
#include "Game/PersonController.h"
#include "Game/PersonTouch.h"
#include "Game/PersonTrigger.h"
#include "Game/SkinsContainer.h"
#include "Game/MainMenuBackground.h"
#include "Game/StackController.h"
#include "Game/StoryNormalBackground.h"
#include "Game/StoryParallaxBackground.h"

#include <stdexcept>
#include <string>

namespace Vostrel::Skyrung::Content::Gameplay {

namespace {

using Layout = GameplayLayout;

// Drawing order on the playfield: floor and blocks, then the character, then the hint.
constexpr int TowerOrder = 0;
constexpr int PersonOrder = 10;
constexpr int HintOrder = 20;
// Effects draw last, over the hint as well.
constexpr int EffectOrder = 30;

Engine::Color SkyBlue() { return {0.55f, 0.78f, 0.95f, 1}; }

void BuildCamera(Engine::Scene& scene, GameplayObjects& out) {
    auto& camera = scene.CreateObject("Camera");
    camera.SetPosition(Layout::Camera);
    out.view = &camera.AddComponent<Engine::Camera>();
    out.view->SetBackground(SkyBlue());
    out.camera = &camera.AddComponent<Game::CameraController>();
}

void BuildFloor(Engine::Scene& scene, const GameplayArt& art, GameplayObjects& out) {
    for (int i = 0; i < Layout::FloorTileCount; ++i) {
        auto& tile = scene.CreateObject("Floor " + std::to_string(i + 1));
        // Tiles lie edge to edge, one block width apart: centres at -4.4, -2.2, 0, 2.2 and 4.4, so
        // the floor is centred and covers -5.5 to 5.5.
        tile.SetPosition(Layout::FirstFloorTile + Engine::Vec3(static_cast<float>(i) * Layout::BlockSize.x, 0, 0));
        auto& renderer = tile.AddComponent<Engine::SpriteRenderer>(art.floorTile);
        renderer.SetSortingOrder(TowerOrder);
        // A collider without a body: the floor stands still unless moved by code.
        tile.AddComponent<Engine::BoxCollider>(Layout::BlockSize);
        tile.AddComponent<Game::Ui::GameMovingObject>();
        out.floors.push_back(&renderer);
    }
}

void BuildBlockSample(Engine::Scene& scene, const GameplayArt& art, GameplayObjects& out) {
    // The sample is built outside the running scene and handed over as a template at the end; the
    // scene then owns it, and blockSample is a plain pointer to it.
    auto sample = Engine::GameObject::CreateDetached("Block");
    // The sample wears the first world's first picture. If that world has none, at(0) throws here,
    // before BuildWorlds reaches its own check.
    auto& renderer = sample->AddComponent<Engine::SpriteRenderer>(art.blocks[0].at(0));
    renderer.SetSortingOrder(TowerOrder);
    // A kinematic body is moved by code and not pushed by contacts, so the character landing on a
    // block does not shove it.
    auto& body = sample->AddComponent<Engine::Rigidbody>(Engine::BodyType::Kinematic);
    body.SetGravityScale(0);
    sample->AddComponent<Engine::BoxCollider>(Layout::BlockSize);
    sample->AddComponent<Game::Block>();
    out.blockSample = &scene.KeepTemplate(std::move(sample));
}

void BuildStack(Engine::Scene& scene, GameplayObjects& out) {
    auto& stack = scene.CreateObject("Stack");
    out.stack = &stack.AddComponent<Game::StackController>();
    out.stack->SetBlockSample(out.blockSample);
    // The stack holds the floor list from here on, and Find reads it back from there.
    out.stack->SetFloors(out.floors);
}

// Both of the character's animations go through here, so they share one skeleton data and one
// drawing order above the tower.
Engine::SkeletonAnimation& AddSkeleton(Engine::GameObject& object, const GameplayArt& art) {
    auto& skeleton = object.AddComponent<Engine::SkeletonAnimation>(art.character);
    skeleton.SetSortingOrder(PersonOrder);
    return skeleton;
}

void BuildPerson(Engine::Scene& scene, const GameplayArt& art, GameplayObjects& out) {
    auto& person = scene.CreateObject("Person");
    person.SetPosition(Layout::Person);
    auto& body = person.AddComponent<Engine::Rigidbody>(Engine::BodyType::Dynamic);
    body.SetMass(Layout::PersonMass);
    body.SetGravityScale(Layout::PersonGravityScale);
    // Only vertical movement stays free: a block hitting the side can neither push the character
    // off the centre line nor tip it over.
    body.SetConstraints(Engine::Freeze::PositionX | Engine::Freeze::Rotation);
    auto& bodyBox = person.AddComponent<Engine::BoxCollider>(Layout::PersonBody, Layout::PersonBodyOffset);

    auto& triggerObject = scene.CreateObject("Trigger", &person);
    // The trigger uses the body's offset, so both boxes are centred 0.55 above the feet. The body
    // reaches from 0 to 1.1 and the trigger from -0.05 to 1.15, which lets it touch things just
    // below the feet.
    triggerObject.AddComponent<Engine::BoxCollider>(Layout::PersonTrigger, Layout::PersonBodyOffset, true);
    auto& trigger = triggerObject.AddComponent<Game::PersonTrigger>();

    auto& living = scene.CreateObject("GameAnimation", &person);
    auto& gameAnimation = AddSkeleton(living, art);
    auto& crashed = scene.CreateObject("BrokeAnimation", &person);
    auto& brokeAnimation = AddSkeleton(crashed, art);
    // Both animations stand at the same place under the person, so one has to start switched off
    // or two characters would show at once.
    crashed.SetActive(false);

    auto& help = scene.CreateObject("Help", &person);
    help.SetLocalPosition(Layout::TapHint);
    auto& hint = help.AddComponent<Engine::SpriteRenderer>(art.tapHint);
    hint.SetSortingOrder(HintOrder);
    // The hint is a child of the person, so its place is relative to the character; it starts
    // hidden, and the controller gets the object through SetHelp.
    help.SetActive(false);

    auto& controller = person.AddComponent<Game::PersonController>();
    controller.SetHelp(&help);
    controller.SetTrigger(&trigger);
    controller.SetCollider(&bodyBox);
    controller.SetGameAnimation(&gameAnimation);
    controller.SetBrokeAnimation(&brokeAnimation);
    out.person = &controller;
}

void BuildTouchArea(Engine::Scene& scene, GameplayObjects& out) {
    auto& area = scene.CreateObject("TouchArea");
    // The area starts centred on the camera's own start position and is as large as the view, so a
    // tap anywhere on the first screen falls inside it.
    area.SetPosition(Layout::Camera);
    out.touch = &area.AddComponent<Game::PersonTouch>();
    out.touch->SetCameraController(out.camera);
    out.touch->SetPersonController(out.person);
    out.touch->SetSize(Layout::TouchArea);
}

void BuildWorlds(Engine::Scene& scene, const GameplayArt& art, GameplayObjects& out) {
    const auto& worlds = WorldCatalogue::Worlds();
    std::vector<Game::SkinsContainer::SkinItemPtr> items;
    // Art slot i belongs to catalogue world i, the order in which GameplayAssets::Load fills the
    // slots, so the catalogue has to fit into GameplayArt::WorldCount.
    for (size_t i = 0; i < worlds.size(); ++i) {
        const auto& world = worlds[i];
        // Block pictures are the one thing a world must have here; empty background lists and a
        // null transition are passed on as they are.
        if (art.blocks[i].empty())
            throw std::invalid_argument("[GameplayScene] Build : the world " + world.folder + " has no block pictures");
        // The effect every precise stack in this world shows a copy of; copies start hidden.
        auto effect = Engine::GameObject::CreateDetached("Effect " + world.folder);
        // A copy of the catalogue's settings, so that the world's spark picture can be filled in
        // without changing the catalogue.
        Engine::ParticleSettings settings = world.effect;
        settings.sprite = art.sparks[i];
        auto& particles = effect->AddComponent<Engine::ParticleSystem>(settings);
        particles.SetSortingOrder(EffectOrder);
        effect->SetActive(false);
        // The scene takes over the effect, and keeping it as a template is what keeps `particles`
        // valid for the skin item below.
        scene.KeepTemplate(std::move(effect));

        auto item = std::make_shared<Game::SkinItem>();
        item->SetSkin(world.skin);
        item->SetBlocks(art.blocks[i]);
        item->SetStoryCycles(world.storyCycles);
        item->SetNormalBacks(art.backgrounds[i].normal);
        item->SetNormalBackTransition(art.backgrounds[i].transition);
        item->SetParallaxBacks(art.backgrounds[i].parallax);
        item->SetParticleEffect(&particles);
        items.push_back(std::move(item));
    }
    auto& skins = scene.CreateObject("Skins");
    out.skins = &skins.AddComponent<Game::SkinsContainer>(std::move(items));
}

// A background object at depth `z` with `count` child renderers; the first
// child's local depth is `firstZ`.
Engine::GameObject& BackgroundObject(Engine::Scene& scene, const char* name, float z, int count, float firstZ) {
    auto& o = scene.CreateObject(name);
    o.SetPosition({0, 0, z});
    for (int i = 0; i < count; ++i) {
        auto& child = scene.CreateObject(std::string(name) + " " + std::to_string(i + 1), &o);
        // Only the first child gets its own depth. With z = 10 and firstZ = 1, as for the near
        // story layer, the first picture lies at 11 and the others at 10, so the first draws
        // behind them.
        child.SetLocalPosition({0, 0, i == 0 ? firstZ : 0.0f});
        auto& renderer = child.AddComponent<Engine::SpriteRenderer>();
        renderer.SetSortingLayer(Layout::BackgroundSortingLayer);
    }
    return o;
}

// The backgrounds are built switched on, so that their creation step finds
// their renderers and follows the camera; the flow switches them as it needs.
void BuildBackgrounds(Engine::Scene& scene, GameplayObjects& out) {
    // The number of renderers comes from the component's own Count, so the children made here
    // match what the component is written for.
    auto& far = BackgroundObject(scene, "StoryFarBack", Layout::StoryFarBackZ, Game::StoryParallaxBackground::Count, 0);
    out.storyFarBack = &far.AddComponent<Game::StoryParallaxBackground>();
    out.storyFarBack->SetCameraController(out.camera);
    auto& near = BackgroundObject(scene, "StoryNormalBack", Layout::StoryNormalBackZ,
                                  Game::StoryNormalBackground::Count, Layout::StoryNormalBackWholeZ);
    out.storyNormalBack = &near.AddComponent<Game::StoryNormalBackground>();
    out.storyNormalBack->SetCameraController(out.camera);

    auto& menuFar = BackgroundObject(scene, "MenuParallaxBack", Layout::MenuParallaxBackZ, Layout::MenuBackRenderers, 0);
    out.menuParallaxBack = &menuFar.AddComponent<Game::MainMenuBackground>();
    out.menuParallaxBack->SetCameraController(out.camera);
    // The far layer moves at half the near one's speed: in 10 seconds it scrolls 4 units and the
    // near one 8, which gives the impression of depth.
    out.menuParallaxBack->SetSpeed(Layout::MenuParallaxBackSpeed);
    auto& menuNear = BackgroundObject(scene, "MenuNormalBack", Layout::MenuNormalBackZ, Layout::MenuBackRenderers, 0);
    out.menuNormalBack = &menuNear.AddComponent<Game::MainMenuBackground>();
    out.menuNormalBack->SetCameraController(out.camera);
    out.menuNormalBack->SetSpeed(Layout::MenuNormalBackSpeed);
}

// The two menu backgrounds have the same component type, so a search by type could not tell them
// apart. They are found by object name instead, and the names passed in must match those in
// BuildBackgrounds. The result is null when the object is not there.
Game::MainMenuBackground* MenuBackground(const Engine::Scene& scene, const char* name) {
    auto* o = scene.FindObject(name);
    return o ? o->GetComponent<Game::MainMenuBackground>() : nullptr;
}

} // namespace

GameplayObjects GameplayScene::Build(Engine::Scene& scene, const GameplayArt& art) {
    // Checked before anything is created, so a failure here leaves the scene untouched. The check
    // of each world's block pictures comes later, when part of the playfield already exists.
    if (!art.floorTile || !art.tapHint || !art.character)
        throw std::invalid_argument("[GameplayScene] Build : the floor tile, the tap hint and the character are needed");
    GameplayObjects out;
    BuildCamera(scene, out);
    BuildFloor(scene, art, out);
    BuildBlockSample(scene, art, out);
    BuildStack(scene, out);
    BuildPerson(scene, art, out);
    BuildTouchArea(scene, out);
    BuildWorlds(scene, art, out);
    BuildBackgrounds(scene, out);
    return out;
}

// Creates nothing. The block sample is not looked up, so blockSample stays null, and a caller that
// needs it has to keep the value returned by Build.
GameplayObjects GameplayScene::Find(const Engine::Scene& scene) {
    GameplayObjects out;
    out.camera = scene.FindComponent<Game::CameraController>();
    out.view = scene.FindComponent<Engine::Camera>();
    out.stack = scene.FindComponent<Game::StackController>();
    out.person = scene.FindComponent<Game::PersonController>();
    out.touch = scene.FindComponent<Game::PersonTouch>();
    out.skins = scene.FindComponent<Game::SkinsContainer>();
    // The scene has other sprite renderers besides the floor's, so the tiles are taken from the
    // stack; without a stack the list stays empty.
    if (out.stack) out.floors = out.stack->Floors();
    out.storyNormalBack = scene.FindComponent<Game::StoryNormalBackground>();
    out.storyFarBack = scene.FindComponent<Game::StoryParallaxBackground>();
    out.menuNormalBack = MenuBackground(scene, "MenuNormalBack");
    out.menuParallaxBack = MenuBackground(scene, "MenuParallaxBack");
    return out;
}

} // namespace Vostrel::Skyrung::Content::Gameplay
