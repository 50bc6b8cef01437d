#include "Content/GameScene.h"

#include "Content/Gameplay/GameplayAssets.h"
#include "Content/Gameplay/GameplayScene.h"
#include "App/Shop/ShopMenuController.h"
#include "Content/Menus/MenusScene.h"
#include "Content/Shop/ShopArt.h"
#include "Content/Shop/ShopMenu.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Audio/SoundBank.h"
#include "Engine/Core/Scene.h"
#include "Game/SkyrungStaticContainer.h"
#include "Library/Common/MusicPlayer.h"
#include "Library/Common/SceneData.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/SoundKey.h"
#include "Library/Common/SoundPlayer.h"
#include "Library/Common/ThreadHelper.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"
#include "Library/Dialogs/DialogTemplates.h"
#include "Library/Dialogs/DialogsContainer.h"
#include "Library/L10n/LocaleHelper.h"
#include "Platform/GameServices.h"

namespace Vostrel::Skyrung::Content {

using namespace Vostrel::Mossgard::Library;

void GameScene::Build(Engine::Scene& scene) {
    auto& container = scene.CreateObject("StaticContainer");
    container.AddComponent<Common::ThreadHelper>();
    container.AddComponent<Common::SceneData>();
    // The stored values: the SQLite access component (save.db in the data
    // folder) first, then DataHelper, which opens the store over it at creation.
    container.AddComponent<Data::SqliteManager>();
    container.AddComponent<Data::DataHelper>();
    // The platform's game services and the game's door to them.
    auto& gameServices = container.AddComponent<Platform::GameServices>();
    container.AddComponent<Common::ServicesHelper>().plugin = &gameServices;
    // Music and sound effects, with the clips synthesised from the recipes in assets/Audio.
    container.AddComponent<Common::MusicPlayer>().SetAudioClips(Engine::SoundBank::LoadAsset("Audio/music.json"));
    container.AddComponent<Common::SoundPlayer>().SetAudioClips(Engine::SoundBank::LoadAsset("Audio/sounds.json"));
    // The sound key flips both.
    container.AddComponent<Common::SoundKey>();
    // The texts: English and Russian from assets/Languages, chosen by the stored
    // choice or the device's language.
    container.AddComponent<L10n::LocaleHelper>(std::vector<std::string>{"en", "ru"}, std::vector<std::string>{"en", "ru"});
    container.AddComponent<Game::SkyrungStaticContainer>();

    // The playfield dressed in the game's art, and the menus and the flow of the game over it.
    auto objects = Gameplay::GameplayScene::Build(scene, Gameplay::GameplayAssets::Load());
    auto menus = Menus::MenusScene::Build(scene, objects);
    // The shop in its place on the menus' canvas, reached by the switcher through the menu contract.
    auto& shop = Shop::ShopMenu::Create(*menus.shopPlace, Shop::ShopArt::Load());
    Menus::MenusScene::SetShopMenu(menus, &shop);
    // Dialogs and toasts over everything (the shop's toasts among them).
    scene.CreateObject("Dialogs").AddComponent<Dialogs::DialogsContainer>(
        &scene.KeepTemplate(Dialogs::DialogTemplates::CommonDialog()),
        &scene.KeepTemplate(Dialogs::DialogTemplates::ProgressOverlay()),
        &scene.KeepTemplate(Dialogs::DialogTemplates::Toast()));
}

} // namespace Vostrel::Skyrung::Content
