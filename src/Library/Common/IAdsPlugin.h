#pragma once
// What AdsHelper asks of the advertising SDK: initialise it, make a banner
// view, build a request and load it, show or hide the banner. The banner's
// events are raised on the main thread, each with the banner as sender.
#include "Engine/Core/Event.h"

#include <map>
#include <string>
#include <vector>

namespace Vostrel::Skyrung::Library::Common {

// Full screen width, the height the SDK chooses for the device.
enum class AdSize { SmartBanner };
enum class AdPosition { Bottom };

// An ad request; the game's requests carry no keywords, test devices or extras.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
    std::map<std::string, std::string> extras;
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
    std::string Message;
};

class IBannerView {
public:
    virtual ~IBannerView() = default;

    // An ad has arrived and fills the banner.
    Engine::Event<IBannerView&, const AdEventArgs&> OnAdLoaded;
    // No ad could be loaded; the message says why.
    Engine::Event<IBannerView&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    // The player opened the ad.
    Engine::Event<IBannerView&, const AdEventArgs&> OnAdOpening;
    // The player came back from the ad.
    Engine::Event<IBannerView&, const AdEventArgs&> OnAdClosed;
    // The ad is taking the player out of the application.
    Engine::Event<IBannerView&, const AdEventArgs&> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class IAdsPlugin {
public:
    virtual ~IAdsPlugin() = default;
    // Fire and forget.
    virtual void Initialize(const std::string& appId) = 0;
    // The banner stays the plug-in's; it lives as long as the plug-in.
    virtual IBannerView& CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
};

} // namespace Vostrel::Skyrung::Library::Common
