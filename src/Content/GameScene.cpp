#include "Content/GameScene.h"

#include "Content/Feel/RunFeel.h"
#include "Content/Gameplay/GameplayAssets.h"
#include "Content/Gameplay/GameplayScene.h"
#include "App/Shop/ShopMenuController.h"
#include "Content/Menus/MenusScene.h"
#include "Content/Story/BannerRules.h"
#include "Content/Shop/ShopArt.h"
#include "Content/Shop/ShopMenu.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Audio/AudioModule.h"
#include "Engine/Audio/AudioOutput.h"
#include "Engine/Audio/SoundBank.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Game/SkyrungStaticContainer.h"
#include "Library/Common/AdsHelper.h"
#include "Library/Common/MusicPlayer.h"
#include "Library/Common/SceneData.h"
#include "Library/Common/SoundKey.h"
#include "Library/Common/SoundPlayer.h"
#include "Library/Common/ThreadHelper.h"
#include "Library/Dialogs/DialogTemplates.h"
#include "Library/Dialogs/DialogsContainer.h"
#include "Library/L10n/LocaleHelper.h"
#include "Platform/HouseAds.h"
#include "Platform/StoredServices.h"
#include "Game/GameStats.h"

#include <optional>

namespace Vostrel::Skyrung::Content {

using namespace Vostrel::Mossgard::Library;

void GameScene::Build(Engine::Scene& scene) { BuildIn(scene, {}); }

void GameScene::BuildIn(Engine::Scene& scene, const std::filesystem::path& dataFolder) {
    auto& container = scene.CreateObject("StaticContainer");
    container.AddComponent<Common::ThreadHelper>();
    container.AddComponent<Common::SceneData>();
    // The stored values (save.db in the data folder), the platform's game
    // services and the game's door to them.
    auto services = Platform::StoredServices<>::Add(container, {}, dataFolder);
    // The figures the achievements count, for their progress on the achievements screen.
    services.platform->figures = [](const std::string& figure) -> std::optional<int64_t> {
        if (figure == "highscore") return Game::GameStats::GetHighscore();
        if (figure == "height") return Game::GameStats::GetHighestStack();
        if (figure == "coins") return Game::GameStats::GetMoney();
        return std::nullopt;
    };
    // The banner at the bottom, served by the game's own house-ad network; the
    // ids come from assets/Ads/Ads.json (a file that cannot be read leaves them
    // empty, and every load then fails with the reason).
    auto& houseAds = container.AddComponent<Platform::HouseAds>();
    auto& ads = container.AddComponent<Skyrung::Library::Common::AdsHelper>();
    ads.plugin = &houseAds;
    try {
        ads.SetSettings(Skyrung::Library::Common::AdsSettings::Load(Engine::Assets::Resolve(AdsSettingsAsset)));
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("[GameScene] Build : the advertising settings are not usable: ") + e.what());
    }
    // Music and sound effects, with the clips synthesised from the recipes in assets/Audio.
    container.AddComponent<Common::MusicPlayer>().SetAudioClips(Engine::SoundBank::LoadAsset("Audio/music.json"));
    auto sounds = Engine::SoundBank::LoadAsset("Audio/sounds.json");
    // The effects are short and played the moment something happens: a sounding
    // output makes them ahead, off the frame that first plays each.
    if (auto* audio = Engine::AudioModule::Current()) audio->Output().MakeAhead(sounds);
    container.AddComponent<Common::SoundPlayer>().SetAudioClips(std::move(sounds));
    // The sound key flips both.
    container.AddComponent<Common::SoundKey>();
    // The texts: English and Russian from assets/Languages, chosen by the stored
    // choice or the device's language.
    container.AddComponent<L10n::LocaleHelper>(std::vector<std::string>{"en", "ru"}, std::vector<std::string>{"en", "ru"});
    container.AddComponent<Game::SkyrungStaticContainer>();

    // The playfield dressed in the game's art, and the menus and the flow of the game over it.
    auto art = Gameplay::GameplayAssets::Load();
    auto objects = Gameplay::GameplayScene::Build(scene, art);
    Story::BannerRules::Apply(houseAds, objects.skins);
    auto menus = Menus::MenusScene::Build(scene, objects);
    // The splash, the combo chip, the first runs' hints and the notices around the run's events.
    Feel::RunFeel::Build(scene, objects, menus, Engine::Assets::LoadSprite(Feel::RunFeel::SplashDrop, {0.4f, 0.4f}));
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
