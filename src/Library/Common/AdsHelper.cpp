/*
 * Loads and checks the advertising ids, then runs the banner with them. Load reads the file and
 * hands its text to Parse, which returns settings only when both required ids are well formed and
 * throws otherwise. SetSettings copies them into the helper, and OnStart passes them to the
 * plug-in, so the settings have to be set before the component starts. The banner pointer stays
 * null until RequestBanner has run.
 */
#include "Library/Common/AdsHelper.h"

#include "Engine/Core/Log.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Vostrel::Skyrung::Library::Common {

namespace {

bool IsPublisher(const std::string& text) {
    if (text.empty()) return false;
    // The character is taken as unsigned because std::isalnum is undefined for negative values
    // other than EOF.
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '-') return false;
    return true;
}

bool IsNumber(const std::string& text) {
    // At most 18 digits, so an accepted number always fits a signed 64-bit integer.
    if (text.empty() || text.size() > 18) return false;
    for (unsigned char c : text)
        if (!std::isdigit(c)) return false;
    return true;
}

// Splits at the separator, which must occur exactly once. With '~', "ab-1~25" gives "ab-1" and
// "25" and passes; "~25" fails on its empty publisher and "ab-1~2~5" on the second separator.
bool IsId(const std::string& id, char separator) {
    auto at = id.find(separator);
    if (at == std::string::npos || id.find(separator, at + 1) != std::string::npos) return false;
    return IsPublisher(id.substr(0, at)) && IsNumber(id.substr(at + 1));
}

// Checks presence and type before reading, so that either problem is reported with the source and
// the key rather than as a JSON library exception.
std::string Text(const nlohmann::json& object, const char* key, const std::string& source) {
    auto it = object.find(key);
    if (it == object.end()) throw std::runtime_error(source + ": the setting \"" + key + "\" is missing");
    if (!it->is_string()) throw std::runtime_error(source + ": the setting \"" + key + "\" is not a text");
    return it->get<std::string>();
}

} // namespace

bool AdsSettings::IsAppId(const std::string& id) { return IsId(id, '~'); }
bool AdsSettings::IsAdUnitId(const std::string& id) { return IsId(id, '/'); }

AdsSettings AdsSettings::Parse(const std::string& text, const std::string& source) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Rethrown as the type the other checks use, so a caller has one kind of error to catch.
        throw std::runtime_error(source + ": not valid JSON (" + e.what() + ")");
    }
    if (!json.is_object()) throw std::runtime_error(source + ": the settings must be a JSON object");
    AdsSettings s;
    s.androidAppId = Text(json, "androidAppId", source);
    s.bannerAdUnitId = Text(json, "bannerAdUnitId", source);
    if (!IsAppId(s.androidAppId))
        throw std::runtime_error(source + ": '" + s.androidAppId + "' is not an application id (publisher~number)");
    // The iOS id is not used on this platform: kept when it is well formed,
    // and never the reason the banner is off.
    if (auto ios = json.find("iosAppId"); ios != json.end() && ios->is_string() && IsAppId(ios->get<std::string>()))
        s.iosAppId = ios->get<std::string>();
    if (!IsAdUnitId(s.bannerAdUnitId))
        throw std::runtime_error(source + ": '" + s.bannerAdUnitId + "' is not an ad unit id (publisher/number)");
    return s;
}

AdsSettings AdsSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": the advertising settings cannot be read");
    std::ostringstream bytes;
    // An empty file gives an empty text, which Parse rejects as invalid JSON.
    bytes << in.rdbuf();
    return Parse(bytes.str(), file.string());
}

void AdsHelper::SetSettings(const AdsSettings& settings) {
    _androidAdsAppId = settings.androidAppId;
    _iosAdsAppId = settings.iosAppId;
    _adUnitId = settings.bannerAdUnitId;
}

// RequestBanner uses the plug-in without a check of its own, so a missing one has to end the start
// here. The banner must also be requested before it is shown, since SetBannerVisible does nothing
// but log while there is no view.
void AdsHelper::OnStart() {
    if (!plugin) {
        Engine::Log::Warning("[AdsHelper] Start : no advertising plug-in is set; there is no banner");
        return;
    }
    plugin->Initialize(_androidAdsAppId);
    RequestBanner();
    SetBannerVisible(true);
}

void AdsHelper::RequestBanner() {
    _bannerView = &plugin->CreateBannerView(_adUnitId, AdSize::SmartBanner, AdPosition::Bottom);
    // The handlers are attached before LoadAd so that an event raised during that call is not
    // missed. The connections are collected in _connections, a member of this helper, because the
    // handlers are bound to it.
    _connections += _bannerView->OnAdLoaded.Add({this, &AdsHelper::HandleOnAdLoaded});
    _connections += _bannerView->OnAdFailedToLoad.Add({this, &AdsHelper::HandleOnAdFailedToLoad});
    _connections += _bannerView->OnAdOpening.Add({this, &AdsHelper::HandleOnAdOpened});
    _connections += _bannerView->OnAdClosed.Add({this, &AdsHelper::HandleOnAdClosed});
    _connections += _bannerView->OnAdLeavingApplication.Add({this, &AdsHelper::HandleOnAdLeavingApplication});
    _bannerView->LoadAd(AdRequest{});
    Engine::Log::Info("RequestBanner");
}

void AdsHelper::SetBannerVisible(bool bannerVisible) {
    Engine::Log::Info("SetBannerVisible");
    if (!_bannerView) return;
    if (bannerVisible) {
        Engine::Log::Info(" _bannerView.Show();");
        _bannerView->Show();
    } else {
        _bannerView->Hide();
    }
}

void AdsHelper::HandleOnAdLoaded(IBannerView&, const AdEventArgs&) { Engine::Log::Info("HandleAdLoaded event received"); }

void AdsHelper::HandleOnAdFailedToLoad(IBannerView&, const AdFailedToLoadEventArgs& args) {
    Engine::Log::Info("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void AdsHelper::HandleOnAdOpened(IBannerView&, const AdEventArgs&) { Engine::Log::Info("HandleAdOpened event received"); }

void AdsHelper::HandleOnAdClosed(IBannerView&, const AdEventArgs&) { Engine::Log::Info("HandleAdClosed event received"); }

void AdsHelper::HandleOnAdLeavingApplication(IBannerView&, const AdEventArgs&) {
    Engine::Log::Info("HandleAdLeavingApplication event received");
}

} // namespace Vostrel::Skyrung::Library::Common
