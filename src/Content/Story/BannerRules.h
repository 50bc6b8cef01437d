#pragma once
// Which house banners the game's own ad network may show: drops the player
// does not own yet and worlds the climb has not reached yet. What a clicked
// banner shows in the game is the menus' to set (HouseAds::showAdvertised).
namespace Vostrel::Skyrung::Platform { class HouseAds; struct HouseAd; }
namespace Vostrel::Skyrung::Game { class SkinsContainer; }

namespace Vostrel::Skyrung::Content::Story {

class BannerRules {
public:
    BannerRules() = delete;
    // Sets the network's filter; `skins` is the scene's catalogue of worlds.
    // A drop bought or a higher climb stored has the network reconsider its
    // banner at once (HouseAds::Reconsider), for as long as the network lives.
    static void Apply(Platform::HouseAds& ads, const Game::SkinsContainer* skins);
    // Whether `ad` may be shown now: an unknown target never, and everything
    // while there are no stored values to ask.
    static bool MayShow(const Platform::HouseAd& ad, const Game::SkinsContainer* skins);
};

} // namespace Vostrel::Skyrung::Content::Story
