#pragma once
// The advertising network as this build provides it: no network at all and
// nothing tracked. It serves "house" banners made from the game's own art (a
// drop waiting in the shop, a world further up the climb), one banner across
// the full width of the bottom of the view, drawn by the game on a canvas of
// its own above everything else. It answers like an SDK: a load is answered
// on the main thread one frame later, a loaded banner is refreshed with the
// next house ad every `refreshSeconds` of real time, and a click raises
// "opening", asks the game to show what the banner advertises, then raises
// "closed". House ads never leave the application.
//
// Settings:
// - `inventoryFile`: the house ads (HouseAdsInventory); empty: the asset
//   DefaultInventoryAsset.
// - `enabled`: false makes every load fail, as on a device without an ad
//   network. The environment variable SKYRUNG_ADS=off (or 0, false) does the
//   same; on (1, true) leaves the setting as it is; any other value is logged
//   once and ignored.
// - `filter`: which house ads may be shown now (all when unset).
// - `showAdvertised`: shows in the game what a clicked ad advertises; answers
//   whether there was something to show. Unset: nothing is shown.
//
// When what the filter lets through changes (a drop bought, a world reached),
// Reconsider() puts the change on the banner at once.
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Library/Common/IAdsPlugin.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Button;
class Canvas;
class GameObject;
class Image;
} // namespace Engine

namespace Vostrel::Skyrung::Platform {

// One house banner.
struct HouseAd {
    // A picture of the icon: an asset name, its centre and size in units of
    // the icon (its lower edge at y = 0, its centre line at x = 0, one unit tall).
    struct Part {
        std::string picture;
        Engine::Vec2 position;
        Engine::Vec2 size;
    };
    std::string id;
    std::string title;    // text keys
    std::string text;
    std::string target;   // what it advertises: "person:<Person>" or "world:<Skin>"
    std::vector<Part> parts;
};

class HouseAdsInventory {
public:
    HouseAdsInventory() = delete;
    // Reads {"refreshSeconds": n, "ads": [{"id", "title", "text", "target",
    // "parts": [{"picture", "x", "y", "width", "height"}]}]}. Fails with
    // std::runtime_error naming the file, the ad and what is wrong.
    struct Contents {
        float refreshSeconds = 30;
        std::vector<HouseAd> ads;
    };
    static Contents Load(const std::filesystem::path& file);
    static Contents Parse(const std::string& text, const std::string& source);
};

class HouseAds;

class HouseBanner final : public Library::Common::IBannerView {
public:
    HouseBanner(HouseAds& network, std::string adUnitId);
    ~HouseBanner() override;

    void LoadAd(const Library::Common::AdRequest& request) override;
    void Show() override;
    void Hide() override;

    const std::string& AdUnitId() const { return _adUnitId; }
    bool Loaded() const { return _ad.has_value(); }
    bool Shown() const { return _shown; }
    // The house ad on the banner, when one is loaded.
    const HouseAd* CurrentAd() const { return _ad ? &*_ad : nullptr; }
    // The banner widget, named "banner" (nullptr until the first ad is drawn).
    Engine::GameObject* Widget() const { return _widget; }
    // A press on the banner, as the player's.
    void Click();

private:
    friend class HouseAds;
    void Fill(const HouseAd& ad);
    void Refresh();

    HouseAds& _network;
    std::string _adUnitId;
    std::optional<HouseAd> _ad;
    bool _shown = false;
    Engine::Canvas* _canvas = nullptr;
    Engine::GameObject* _widget = nullptr;
    Engine::GameObject* _icon = nullptr;
    Engine::Connections _connections;
};

class HouseAds : public Engine::Component, public Library::Common::IAdsPlugin {
public:
    static constexpr const char* EnabledVariable = "SKYRUNG_ADS";
    static constexpr const char* DefaultInventoryAsset = "Ads/HouseAds.json";
    static constexpr const char* BannerName = "banner";
    static constexpr const char* BannerBackAsset = "Ads/banner_back.svg";
    // Above every other canvas of the game, as an SDK's view lies over the game's.
    static constexpr int BannerSortingLayer = 1000;

    HouseAds();
    ~HouseAds() override;

    std::string inventoryFile;
    bool enabled = true;
    std::function<bool(const HouseAd&)> filter;
    std::function<bool(const HouseAd&)> showAdvertised;

    void Initialize(const std::string& appId) override;
    Library::Common::IBannerView& CreateBannerView(const std::string& adUnitId, Library::Common::AdSize size,
                                                   Library::Common::AdPosition position) override;

    // Asks the filter again about the house ad on the banner: one it no longer
    // lets through gives way at once to the next that it does (raising
    // "loaded"), or, when none is left, the banner is emptied and hidden
    // (raising "failed to load"); the network's own refresh fills it again
    // when an ad passes later. Nothing happens before the first ad is drawn.
    void Reconsider();

    // The setting and the environment together.
    bool Enabled();
    const std::string& AppId() const { return _appId; }
    HouseBanner* Banner() const { return _banner.get(); }
    // The house ads as read (empty until the first load).
    const std::vector<HouseAd>& Inventory() const { return _inventory.ads; }

protected:
    void OnUpdate() override;

private:
    friend class HouseBanner;
    // Why a load cannot be served now, or nothing.
    std::optional<std::string> Refusal();
    // The next ad to show after `afterId` that passes the filter.
    std::optional<HouseAd> NextAd(const std::string& afterId);
    void Answer();
    // Draws `ad` on the banner and raises "loaded", or raises "failed to load" with why it cannot be drawn.
    void Put(const HouseAd& ad);

    std::string _appId;
    bool _initialized = false;
    bool _inventoryTried = false;
    std::string _inventoryError;
    HouseAdsInventory::Contents _inventory;
    std::unique_ptr<HouseBanner> _banner;
    bool _loadPending = false;
    int _pendingFrames = 0;
    double _refreshLeft = 0;
    std::string _prefetchedFor;   // the ad whose pictures were asked for ahead
    bool _environmentWarned = false;
};

} // namespace Vostrel::Skyrung::Platform
