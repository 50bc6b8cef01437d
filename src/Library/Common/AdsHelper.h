#pragma once
// One advertising banner at the bottom of the screen for the whole life of the
// application: before the first frame the SDK is initialised with the
// application id, the banner is made with the ad unit id and asked for an
// ad, and it is shown. Its five events only write a log line; a failed load
// is not retried (the SDK refreshes by itself). The SDK is reached through
// the plug-in the scene sets in `plugin`; without one there is no banner.
//
// The ids are settings of the build, read from a settings file
// (AdsSettings::Load) by whoever builds the scene.
#include "Engine/Core/Component.h"
#include "Library/Common/IAdsPlugin.h"

#include <filesystem>
#include <string>

namespace Vostrel::Skyrung::Library::Common {

// The ids of the game at the ad network.
struct AdsSettings {
    std::string androidAppId;
    std::string iosAppId;
    std::string bannerAdUnitId;

    // Reads a JSON object with the texts "androidAppId" and "bannerAdUnitId"
    // (and "iosAppId", unused here: kept when well formed, else left empty
    // without an error). Application ids have the form "<publisher>~<number>",
    // ad unit ids "<publisher>/<number>", the publisher part made of letters,
    // digits and dashes. Fails with std::runtime_error naming the file and
    // what is wrong.
    static AdsSettings Load(const std::filesystem::path& file);
    static AdsSettings Parse(const std::string& text, const std::string& source);
    static bool IsAppId(const std::string& id);
    static bool IsAdUnitId(const std::string& id);
};

class AdsHelper : public Engine::Component {
public:
    // The banner's zone on the 600 x 800 reference view: the full width and
    // this many pixels at the bottom (in world units, BannerHeight). Buttons,
    // texts, the character and the incoming blocks stay out of it.
    static constexpr float BannerReferencePixels = 60;
    static constexpr float BannerHeight = BannerReferencePixels / 62.5f;

    AdsHelper() = default;

    // Settings: the SDK plug-in (not owned) and the ids.
    IAdsPlugin* plugin = nullptr;
    void SetSettings(const AdsSettings& settings);
    const std::string& AndroidAdsAppId() const { return _androidAdsAppId; }
    const std::string& IosAdsAppId() const { return _iosAdsAppId; }
    const std::string& AdUnitId() const { return _adUnitId; }

    // The banner, once requested.
    IBannerView* BannerView() const { return _bannerView; }

    void HandleOnAdLoaded(IBannerView& sender, const AdEventArgs& args);
    void HandleOnAdFailedToLoad(IBannerView& sender, const AdFailedToLoadEventArgs& args);
    void HandleOnAdOpened(IBannerView& sender, const AdEventArgs& args);
    void HandleOnAdClosed(IBannerView& sender, const AdEventArgs& args);
    void HandleOnAdLeavingApplication(IBannerView& sender, const AdEventArgs& args);

protected:
    void OnStart() override;

private:
    void RequestBanner();
    void SetBannerVisible(bool bannerVisible);

    std::string _androidAdsAppId;
    std::string _iosAdsAppId;
    std::string _adUnitId;
    IBannerView* _bannerView = nullptr;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::Library::Common
