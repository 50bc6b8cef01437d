/*
 * Serves banners made from the game's own pictures, picked in turn from a JSON list. LoadAd only
 * marks a load as pending; OnUpdate later hands it to Answer, which checks for a refusal, takes
 * the next ad the filter passes, has the banner draw it and raises loaded or failed. From the
 * first drawing on, OnUpdate also runs the refresh clock and puts up the following ad through Put.
 * The network owns the banner, and each holds state the other uses: the banner sets the pending
 * flag, and the network reads and clears the banner's current ad. Initialize must come before a
 * load can succeed.
 */
#include "Platform/HouseAds.h"

#include "Engine/Assets/Assets.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/WidgetName.h"
#include "Engine/Ui/TextLabel.h"
#include "Library/Common/AdsHelper.h"
#include "Library/View/LocalizedText.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Vostrel::Skyrung::Platform {

namespace {

using Library::Common::AdEventArgs;
using Library::Common::AdFailedToLoadEventArgs;
using Library::Common::AdsHelper;
using Library::Common::AdsSettings;

// The banner's look: a dark band with the icon on the left and two lines of text.
constexpr Engine::Vec2 IconSize{1.5f, 0.8f};
// How long before a refresh the next ad's pictures are asked for.
constexpr double PrefetchAheadSeconds = 5;
// The icon spans 0.25 to 1.75 (it is 1.5 wide), so text starting at 2.0 keeps a gap of 0.25.
// Changing the icon's width or place means moving TextLeft too.
constexpr float IconLeft = 0.25f;
constexpr float TextLeft = 2.0f;
constexpr float TextWidth = 6.0f;
constexpr Engine::Color TitleColor{1, 0.93f, 0.6f, 1};
constexpr Engine::Color LineColor{0.92f, 0.95f, 1, 1};
constexpr Engine::Color TagColor{0.75f, 0.8f, 0.9f, 1};
constexpr Engine::Color TextOutline{0.02f, 0.03f, 0.08f, 0.7f};

// Three outcomes: on, off, or nothing for a value it does not know, so a caller can tell a
// mistyped setting from a real "off". Case does not matter: "OFF" gives false.
std::optional<bool> ParseSwitch(std::string value) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char beyond ASCII can have.
    for (auto& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value == "on" || value == "1" || value == "true") return true;
    if (value == "off" || value == "0" || value == "false") return false;
    return std::nullopt;
}

// The reference points into `object`, so it holds only as long as that JSON value lives. `where`
// is the start of the error message and says which file and ad is at fault.
const nlohmann::json& Field(const nlohmann::json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw std::runtime_error(where + ": \"" + key + "\" is missing");
    return *it;
}

std::string TextField(const nlohmann::json& object, const char* key, const std::string& where) {
    const auto& value = Field(object, key, where);
    if (!value.is_string() || value.get<std::string>().empty())
        throw std::runtime_error(where + ": \"" + key + "\" must be a text that is not empty");
    return value.get<std::string>();
}

// With `positive` set, zero is refused as well as negatives: a width of 0 fails, while an x of
// -0.5, read without it, passes.
float NumberField(const nlohmann::json& object, const char* key, const std::string& where, bool positive) {
    const auto& value = Field(object, key, where);
    if (!value.is_number()) throw std::runtime_error(where + ": \"" + key + "\" must be a number");
    float v = value.get<float>();
    // The finite check comes after the conversion to float, so it also catches a JSON number too
    // large for a float that has turned into infinity.
    if (!std::isfinite(v) || (positive && v <= 0))
        throw std::runtime_error(where + ": \"" + key + "\" must be a " + (positive ? "positive " : "") + "number");
    return v;
}

// The label starts with no text. Fill later finds the LocalizedText on the same object and gives
// it a text key, so the two components have to stay together.
Engine::TextLabel& Label(Engine::GameObject& parent, const char* name, Engine::Vec2 size, Engine::Vec2 anchor,
                         Engine::Vec2 pivot, Engine::Vec2 position, float fontSize, Engine::FontStyle style,
                         Engine::HorizontalAlign align, Engine::Color color) {
    auto& o = Engine::LayoutRect::AddElement(parent, name, size, anchor, pivot, position).Object();
    auto& label = o.AddComponent<Engine::TextLabel>("", fontSize, style);
    label.SetAlignment(align, Engine::VerticalAlign::Middle);
    label.SetWrap(false);
    label.SetBestFit(true, fontSize * 0.6f);
    label.SetColor(color);
    label.SetEffect(Engine::TextEffect::Shadow, TextOutline, 0.025f);
    o.AddComponent<Mossgard::Library::View::LocalizedText>();
    return label;
}

} // namespace

// All or nothing: the first mistake throws, and the ads read up to then are dropped with
// `contents`. Callers therefore get a list with at least one ad, and each ad in it has a unique id
// and at least one part.
HouseAdsInventory::Contents HouseAdsInventory::Parse(const std::string& text, const std::string& source) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Rethrown as runtime_error so that a syntax error carries the source's name like the
        // other failures here.
        throw std::runtime_error(source + ": not valid JSON (" + e.what() + ")");
    }
    if (!json.is_object()) throw std::runtime_error(source + ": the house ads must be a JSON object");
    Contents contents;
    // Must be above zero because the refresh clock is reset to this value; at zero a refresh would
    // be due on every frame.
    contents.refreshSeconds = NumberField(json, "refreshSeconds", source, true);
    const auto& ads = Field(json, "ads", source);
    if (!ads.is_array() || ads.empty()) throw std::runtime_error(source + ": \"ads\" must be a list of house ads");
    for (size_t i = 0; i < ads.size(); ++i) {
        const auto& a = ads[i];
        // Until the id is known an ad is named by its index from 0; afterwards messages read like
        // "house ad 2 ('shop')".
        std::string where = source + ": house ad " + std::to_string(i);
        if (!a.is_object()) throw std::runtime_error(where + " is not an object");
        HouseAd ad;
        ad.id = TextField(a, "id", where);
        where += " ('" + ad.id + "')";
        // NextAd finds its place in the list by id, so ids must differ. With a, b, a, c it would
        // go on from the last a each time, showing a and c in turn and never b.
        for (const auto& known : contents.ads)
            if (known.id == ad.id) throw std::runtime_error(where + ": the id is used twice");
        ad.title = TextField(a, "title", where);
        ad.text = TextField(a, "text", where);
        ad.target = TextField(a, "target", where);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The name behind the prefix is taken as it is.
        if (ad.target.rfind("person:", 0) != 0 && ad.target.rfind("world:", 0) != 0)
            throw std::runtime_error(where + ": the target must be \"person:<name>\" or \"world:<name>\"");
        const auto& parts = Field(a, "parts", where);
        if (!parts.is_array() || parts.empty()) throw std::runtime_error(where + ": \"parts\" must be a list of pictures");
        for (const auto& p : parts) {
            if (!p.is_object()) throw std::runtime_error(where + ": a part is not an object");
            HouseAd::Part part;
            part.picture = TextField(p, "picture", where);
            part.position = {NumberField(p, "x", where, false), NumberField(p, "y", where, false)};
            part.size = {NumberField(p, "width", where, true), NumberField(p, "height", where, true)};
            ad.parts.push_back(part);
        }
        contents.ads.push_back(std::move(ad));
    }
    return contents;
}

HouseAdsInventory::Contents HouseAdsInventory::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Thrown before parsing, so an unreadable file is not reported as bad JSON.
    if (!in) throw std::runtime_error(file.string() + ": the house ads cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return Parse(bytes.str(), file.string());
}

// The banner.

HouseBanner::HouseBanner(HouseAds& network, std::string adUnitId) : _network(network), _adUnitId(std::move(adUnitId)) {}

HouseBanner::~HouseBanner() = default;

void HouseBanner::LoadAd(const Library::Common::AdRequest& /*request*/) {
    // Answered on the main thread one frame later, as a network answers.
    _network._loadPending = true;
    _network._pendingFrames = 1;
}

// Before the first ad there is no canvas; the wish is kept in `_shown` and Fill applies it. A
// banner that has a canvas but no ad stays hidden.
void HouseBanner::Show() {
    _shown = true;
    if (_canvas) _canvas->Object().SetActive(_ad.has_value());
}

// The ad is kept, and the refresh clock does not look at `_shown`, so a hidden banner still moves
// on to later ads.
void HouseBanner::Hide() {
    _shown = false;
    if (_canvas) _canvas->Object().SetActive(false);
}

void HouseBanner::Click() {
    if (!_ad) return;
    // A copy, because the handlers called below may change the banner's ad, for example through
    // Reconsider, while the id and target are still needed for the log.
    HouseAd ad = *_ad;
    OnAdOpening.Raise(*this, AdEventArgs{});
    bool shown = _network.showAdvertised && _network.showAdvertised(ad);
    Engine::Log::Info("[HouseAds] Click : '" + ad.id + "' advertises " + ad.target +
                      (shown ? ", shown in the game" : ", nothing to show in the game"));
    // Raised whether or not the game had something to show, so each "opening" is followed by its
    // "closed".
    OnAdClosed.Raise(*this, AdEventArgs{});
}

// The canvas, band and labels are built once and reused; only the icon is built anew for each ad.
// It throws when something cannot be drawn, and Answer and Put turn that into a failed load.
void HouseBanner::Fill(const HouseAd& ad) {
    auto* scene = _network.GetScene();
    if (!_canvas) {
        // The band across the full width of the view's bottom, BannerHeight tall.
        _canvas = &Engine::Canvas::Create(*scene, "AdsBanner");
        _canvas->SetFollowCamera(true);
        _canvas->SetSortingLayer(HouseAds::BannerSortingLayer);
        _canvas->Object().SetParent(&_network.Object(), false);
        auto& root = _canvas->Object();
        auto& band = Engine::LayoutRect::AddElement(root, HouseAds::BannerName,
                                                    {Engine::Camera::ViewWidth, AdsHelper::BannerHeight}, {0.5f, 0},
                                                    {0.5f, 0}, {0, 0});
        _widget = &band.Object();
        _widget->AddComponent<Engine::WidgetName>(HouseAds::BannerName);
        auto& back = _widget->AddComponent<Engine::Image>(Engine::Assets::LoadSprite(
            HouseAds::BannerBackAsset, {Engine::Camera::ViewWidth, AdsHelper::BannerHeight}));
        auto& button = _widget->AddComponent<Engine::Button>();
        button.SetTargetGraphic(&back);
        button.SetTints(Engine::Color::White(), {0.8f, 0.85f, 0.95f, 1}, {0.7f, 0.7f, 0.7f, 0.6f});
        _connections += button.OnClick.Add([this] { Click(); });
        // The title's lower edge and the text's upper edge both hang on the band's middle line
        // (pivots 0 and 1), so the two lines stack around it with a gap of 0.02.
        Label(*_widget, "Title", {TextWidth, 0.4f}, {0, 0.5f}, {0, 0}, {TextLeft, -0.02f}, 0.3f,
              Engine::FontStyle::Bold, Engine::HorizontalAlign::Left, TitleColor);
        Label(*_widget, "Text", {TextWidth, 0.32f}, {0, 0.5f}, {0, 1}, {TextLeft, -0.04f}, 0.22f,
              Engine::FontStyle::Regular, Engine::HorizontalAlign::Left, LineColor);
        Label(*_widget, "Tag", {1.2f, 0.24f}, {1, 1}, {1, 1}, {-0.12f, -0.05f}, 0.16f, Engine::FontStyle::Bold,
              Engine::HorizontalAlign::Right, TagColor)
            .Object()
            .GetComponent<Mossgard::Library::View::LocalizedText>()
            ->SetText("ads_tag");
    }
    // The icon: the ad's pictures of the game's own art.
    if (_icon) scene->Destroy(*_icon);
    auto& icon = Engine::LayoutRect::AddElement(*_widget, "Icon", IconSize, {0, 0.5f}, {0, 0.5f}, {IconLeft, 0});
    _icon = &icon.Object();
    // Parts are given in icon heights, so one factor scales both place and size: a part 0.5 by 1
    // becomes 0.4 by 0.8. The anchor at the icon's bottom centre matches the parts' origin.
    const float unit = IconSize.y;
    for (size_t i = 0; i < ad.parts.size(); ++i) {
        const auto& part = ad.parts[i];
        auto& o = Engine::LayoutRect::AddElement(*_icon, "Part " + std::to_string(i), part.size * unit, {0.5f, 0},
                                                 {0.5f, 0.5f}, part.position * unit)
                      .Object();
        o.AddComponent<Engine::Image>(Engine::Assets::LoadSprite(part.picture, part.size * unit));
    }
    // The children are looked up by the names given to Label above; renaming one there means
    // renaming it here.
    _widget->FindChild("Title")->GetComponent<Mossgard::Library::View::LocalizedText>()->SetText(ad.title);
    _widget->FindChild("Text")->GetComponent<Mossgard::Library::View::LocalizedText>()->SetText(ad.text);
    // Set only after the drawing has succeeded, so a throw above leaves the former ad as the
    // current one. It is also set before the callers raise "loaded", so handlers already see the
    // new ad.
    _ad = ad;
    _canvas->Object().SetActive(_shown);
}

// The network.

HouseAds::HouseAds() = default;
HouseAds::~HouseAds() = default;

bool HouseAds::Enabled() {
    if (const char* env = std::getenv(EnabledVariable)) {
        auto parsed = ParseSwitch(env);
        // Only "off" decides here. An "on" falls through to the field, so SKYRUNG_ADS=1 with
        // `enabled` false still gives false.
        if (parsed && !*parsed) return false;
        if (!parsed && !_environmentWarned) {
            _environmentWarned = true;
            Engine::Log::Error(std::string("[HouseAds] ") + EnabledVariable + "='" + env +
                               "' is not understood (use on or off); it is ignored");
        }
    }
    return enabled;
}

// The id is only stored; whether it is well formed is checked at each load, in Refusal.
void HouseAds::Initialize(const std::string& appId) {
    _appId = appId;
    _initialized = true;
}

// Replacing the banner destroys the former one, so a reference from an earlier call must not be
// used again. Size and position are ignored, as the banner's place is fixed.
Library::Common::IBannerView& HouseAds::CreateBannerView(const std::string& adUnitId, Library::Common::AdSize,
                                                         Library::Common::AdPosition) {
    // One banner: a second request replaces the first.
    _banner = std::make_unique<HouseBanner>(*this, adUnitId);
    return *_banner;
}

// The first reason found is the one reported, and the inventory is read only when the other checks
// pass. It uses `_banner` unchecked, so it may be called only while there is one, as Answer makes
// sure.
std::optional<std::string> HouseAds::Refusal() {
    // Enabled would refuse this too; testing it first lets the message name the variable and its
    // value.
    if (const char* env = std::getenv(EnabledVariable)) {
        auto parsed = ParseSwitch(env);
        if (parsed && !*parsed) return std::string("the ad network is switched off (") + EnabledVariable + "=" + env + ")";
    }
    if (!Enabled()) return std::string("there is no ad network on this device");
    if (!_initialized) return std::string("the ad network was not initialised with the application id");
    if (!AdsSettings::IsAppId(_appId)) return "'" + _appId + "' is not an application id of the ad network";
    if (!AdsSettings::IsAdUnitId(_banner->AdUnitId()))
        return "'" + _banner->AdUnitId() + "' is not an ad unit id of the ad network";
    if (!_inventoryTried) {
        // Set before the read, so a failure counts as the one try. Later loads repeat the stored
        // error, and changing `inventoryFile` after this point has no effect.
        _inventoryTried = true;
        try {
            std::filesystem::path file = inventoryFile;
            if (file.empty()) {
                if (Engine::Assets::Root().empty()) throw std::runtime_error("no house ads file is set, and there is no asset folder");
                file = Engine::Assets::Resolve(DefaultInventoryAsset);
            }
            _inventory = HouseAdsInventory::Load(file);
        } catch (const std::exception& e) {
            _inventoryError = e.what();
        }
    }
    if (!_inventoryError.empty()) return "no house ads: " + _inventoryError;
    return std::nullopt;
}

// Goes once round the list, starting behind `afterId` and ending with that ad itself. With a, b, c
// and afterId b, start is 2 and the order is c, a, b. So the same ad can come back when no other
// passes, and callers compare ids. An unknown id starts at the first ad.
std::optional<HouseAd> HouseAds::NextAd(const std::string& afterId) {
    const auto& ads = _inventory.ads;
    size_t start = 0;
    for (size_t i = 0; i < ads.size(); ++i)
        if (ads[i].id == afterId) start = i + 1;
    for (size_t k = 0; k < ads.size(); ++k) {
        const auto& ad = ads[(start + k) % ads.size()];
        if (!filter || filter(ad)) return ad;
    }
    return std::nullopt;
}

void HouseAds::Answer() {
    if (!_banner) return;
    HouseBanner& banner = *_banner;
    std::string message;
    if (auto refusal = Refusal()) {
        // Starting from the ad already on the banner makes a repeated load move on to the next
        // one. Success returns inside this branch; the other paths leave their reason in `message`
        // for the failure raised at the end.
        message = *refusal;
    } else if (auto ad = NextAd(banner._ad ? banner._ad->id : std::string())) {
        try {
            banner.Fill(*ad);
            _refreshLeft = _inventory.refreshSeconds;
            banner.OnAdLoaded.Raise(banner, AdEventArgs{});
            return;
        } catch (const std::exception& e) {
            message = "the house ad '" + ad->id + "' cannot be drawn: " + e.what();
        }
    } else {
        message = "no house ad to show";
    }
    banner.OnAdFailedToLoad.Raise(banner, AdFailedToLoadEventArgs{message});
}

void HouseAds::OnUpdate() {
    if (!_banner) return;
    if (_loadPending) {
        // LoadAd sets the count to 1: the first update finds 1 and returns, the next finds 0 and
        // answers. A second LoadAd before that restarts the count, and both get one answer.
        if (_pendingFrames-- > 0) return;
        _loadPending = false;
        Answer();
        return;
    }
    // A banner once drawn is refreshed with the next house ad by the network itself.
    if (!_banner->_widget) return;
    // Unscaled time, so the refresh keeps its pace when the game is paused or slowed.
    _refreshLeft -= Engine::Time::UnscaledDeltaTime();
    if (_refreshLeft > 0) {
        // The next ad's pictures are drawn on the picture workers a few
        // seconds ahead, so that the frame that puts it up only shows them.
        if (_refreshLeft <= PrefetchAheadSeconds) {
            const std::string shown = _banner->_ad ? _banner->_ad->id : std::string();
            // `_prefetchedFor` keeps the request from being repeated on every frame of the window.
            // With a 30 second refresh the window opens after 25. If the filter's answer changes
            // meanwhile, the new choice is asked for as well.
            if (auto next = NextAd(shown); next && next->id != shown && next->id != _prefetchedFor) {
                _prefetchedFor = next->id;
                std::vector<Engine::PictureRequest> pictures;
                // The same scaling as in Fill, so the pictures are prepared at the size it will
                // ask for; keep the two in step.
                for (const auto& part : next->parts) pictures.push_back({part.picture, part.size * IconSize.y});
                Engine::Assets::Prefetch(pictures);
            }
        }
        return;
    }
    // Reset before choosing, so when nothing else passes or the drawing fails, the next try comes
    // a full interval later.
    _refreshLeft = _inventory.refreshSeconds;
    const std::string current = _banner->_ad ? _banner->_ad->id : std::string();
    // If only the current ad passes, it stays without being redrawn and no event is raised. After
    // Reconsider has emptied the banner, `current` is empty and differs from every id, so any ad
    // that passes is put up.
    if (auto ad = NextAd(current); ad && ad->id != current) Put(*ad);
}

// Leaves the refresh clock alone; both callers reset it beforehand.
void HouseAds::Put(const HouseAd& ad) {
    try {
        _banner->Fill(ad);
        _banner->OnAdLoaded.Raise(*_banner, AdEventArgs{});
    } catch (const std::exception& e) {
        _banner->OnAdFailedToLoad.Raise(*_banner,
                                        AdFailedToLoadEventArgs{"the house ad '" + ad.id + "' cannot be drawn: " + e.what()});
    }
}

void HouseAds::Reconsider() {
    if (!_banner || !_banner->_ad || !filter || filter(*_banner->_ad)) return;
    // Copied, since Put replaces the banner's ad and the reset below clears it.
    const std::string gone = _banner->_ad->id;
    _refreshLeft = _inventory.refreshSeconds;
    if (auto ad = NextAd(gone); ad && ad->id != gone) {
        Engine::Log::Info("[HouseAds] Reconsider : '" + gone + "' is no longer shown, '" + ad->id + "' takes its place");
        Put(*ad);
        return;
    }
    Engine::Log::Info("[HouseAds] Reconsider : '" + gone + "' is no longer shown, and no house ad is left to show");
    // Clearing the ad makes Loaded() false and keeps Show from bringing back an empty band. The
    // widget remains, so OnUpdate goes on counting and looks for an ad again after a full
    // interval.
    _banner->_ad.reset();
    if (_banner->_canvas) _banner->_canvas->Object().SetActive(false);
    _banner->OnAdFailedToLoad.Raise(*_banner, AdFailedToLoadEventArgs{"no house ad to show"});
}

} // namespace Vostrel::Skyrung::Platform
