// The banner: the advertising settings and the house ads as files, the
// start-up sequence of AdsHelper with its exact log lines over the game's own
// house-ad network, a banner across the bottom of the view, loads that fail
// with a reason (switched off, bad ids, nothing to show), clicks that open and
// close, and the refresh.
#include "Engine/Assets/Assets.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Camera.h"
#include "Engine/Ui/LayoutRect.h"
#include "Library/Common/AdsHelper.h"
#include "Library/Common/StaticContainer.h"
#include "Platform/HouseAds.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Vostrel::Skyrung::Library::Common::AdEventArgs;
using Vostrel::Skyrung::Library::Common::AdsHelper;
using Vostrel::Skyrung::Library::Common::AdsSettings;
using Vostrel::Skyrung::Platform::HouseAd;
using Vostrel::Skyrung::Platform::HouseAds;
using Vostrel::Skyrung::Platform::HouseAdsInventory;

namespace {

// Passes only when `read` throws a std::runtime_error whose message contains `fragment`. An error
// of another type is not caught here; it leaves the helper and the test framework reports it.
void ExpectError(const std::function<void()>& read, const std::string& fragment) {
    try {
        read();
        // This records the failure without ending the test, so a loop over several cases still
        // goes on to the next one.
        ADD_FAILURE() << "accepted; expected an error with: " << fragment;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
}

// The log lines of the banner's start and events, in order.
std::vector<std::string> BannerLines() {
    std::vector<std::string> out;
    for (const auto& line : Engine::Log::Captured()) {
        const std::string& t = line.text;
        // The three start lines must match in full, the leading space of the last one included,
        // while any line that begins with "Handle" counts as an event: rfind with position 0 looks
        // at the start only. Other log lines are left out, so the tests can compare whole lists.
        if (t == "RequestBanner" || t == "SetBannerVisible" || t == " _bannerView.Show();" || t.rfind("Handle", 0) == 0)
            out.push_back(t);
    }
    return out;
}

const char* Loaded = "HandleAdLoaded event received";

// A container object with the house-ad network and AdsHelper over it, and a camera.
class HouseAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        Engine::Assets::SetRoot(Testing::SourceDir() / "assets");
        // A value left in the environment of whoever runs the tests could otherwise switch the
        // network off.
        unsetenv(HouseAds::EnabledVariable);
        Engine::Log::StartCapture();
    }
    void TearDown() override {
        unsetenv(HouseAds::EnabledVariable);
        // The scene goes while the capture still runs and before the members are destroyed. `dir`
        // is declared last and so would be removed first, while the scene that was given a file in
        // it still existed.
        runtime.reset();
        Engine::Log::StopCapture();
        Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
    }
    // Builds the scene; `tune` may change the network's settings before it starts.
    void Start(const std::function<void(HouseAds&, AdsHelper&)>& tune = {}) {
        // The assignment below would by itself build the new Runtime before destroying the old
        // one, so two would exist for a moment.
        runtime.reset();   // one live container at a time
        runtime = std::make_unique<Engine::Runtime>();
        runtime->GetScene().Load([&](Engine::Scene& s) {
            s.CreateObject("Camera").AddComponent<Engine::Camera>();
            auto& container = s.CreateObject("StaticContainer");
            network = &container.AddComponent<HouseAds>();
            helper = &container.AddComponent<AdsHelper>();
            helper->plugin = network;
            helper->SetSettings(AdsSettings::Load(Testing::SourceDir() / "assets" / "Ads" / "Ads.json"));
            container.AddComponent<Vostrel::Mossgard::Library::Common::StaticContainer>();
            // Runs last, so what it sets replaces the values given above, the ids from Ads.json
            // included, and no frame has passed yet.
            if (tune) tune(*network, *helper);
        });
    }
    void Frames(int n) {
        // Time moves in fixed steps of 1/60 second whatever the machine's speed, so 60 frames
        // count as one second of refresh time.
        for (int i = 0; i < n; ++i) runtime->Frame(1.0f / 60);
    }
    // Looked up by name on each call, so it follows the current scene and gives null as long as no
    // banner has been drawn.
    Engine::GameObject* Widget() const { return runtime->GetScene().FindObject(HouseAds::BannerName); }

    std::unique_ptr<Engine::Runtime> runtime;
    // Both pointers are borrowed from the container object that Start builds, and are good only
    // while that scene lives.
    HouseAds* network = nullptr;
    AdsHelper* helper = nullptr;
    Testing::TempDir dir;
};

} // namespace

TEST(AdsSettingsTest, TheGameFileHoldsIdsOfTheNetworksFormAndBadFilesAreRefusedClearly) {
    auto s = AdsSettings::Load(Testing::SourceDir() / "assets" / "Ads" / "Ads.json");
    EXPECT_TRUE(AdsSettings::IsAppId(s.androidAppId));
    EXPECT_TRUE(AdsSettings::IsAppId(s.iosAppId));
    EXPECT_TRUE(AdsSettings::IsAdUnitId(s.bannerAdUnitId));
    EXPECT_NE(s.androidAppId, s.iosAppId);
    struct Case {
        const char* text;
        const char* fragment;
    };
    // From the third case on, one value is bad or missing and the others are good, so the fragment
    // shows which check refused the text. The two forms differ in their separator: "p~1" passes as
    // an application id but is refused as the banner's id, which needs the slash of "p/1".
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[1]", "must be a JSON object"},
        {R"({"iosAppId": "p~1", "bannerAdUnitId": "p/1"})", "\"androidAppId\" is missing"},
        {R"({"androidAppId": 5, "iosAppId": "p~1", "bannerAdUnitId": "p/1"})", "\"androidAppId\" is not a text"},
        {R"({"androidAppId": "p-1~", "iosAppId": "p~1", "bannerAdUnitId": "p/1"})", "'p-1~' is not an application id"},
        {R"({"androidAppId": "p~1", "iosAppId": "p~1", "bannerAdUnitId": "p~1"})", "'p~1' is not an ad unit id"},
        {R"({"androidAppId": "p~1", "iosAppId": "p~1", "bannerAdUnitId": "pub lisher/1"})", "is not an ad unit id"},
    };
    for (const auto& c : cases) ExpectError([&] { AdsSettings::Parse(c.text, "ads.json"); }, c.fragment);
    // The unused iOS id never turns the banner off: a malformed or missing one is left empty.
    for (const char* text : {R"({"androidAppId": "p~1", "iosAppId": "p~1~2", "bannerAdUnitId": "p/1"})",
                             R"({"androidAppId": "p~1", "iosAppId": 7, "bannerAdUnitId": "p/1"})",
                             R"({"androidAppId": "p~1", "bannerAdUnitId": "p/1"})"}) {
        // A missing or numeric androidAppId is an error in the cases above. The same fault in
        // iosAppId must let Parse return, with the other two ids intact.
        auto parsed = AdsSettings::Parse(text, "ads.json");
        EXPECT_EQ(parsed.androidAppId, "p~1") << text;
        EXPECT_EQ(parsed.iosAppId, "") << text;
        EXPECT_EQ(parsed.bannerAdUnitId, "p/1") << text;
    }
    ExpectError([] { AdsSettings::Load("/nonexistent/ads.json"); }, "/nonexistent/ads.json: the advertising settings cannot be read");
}

TEST(HouseAdsInventoryTest, TheGameFileServesItsOwnArtAndBadFilesAreRefusedClearly) {
    auto contents = HouseAdsInventory::Load(Testing::SourceDir() / "assets" / HouseAds::DefaultInventoryAsset);
    EXPECT_GT(contents.refreshSeconds, 0);
    // Ends the test on a short list; with an empty one the loop below would pass without checking
    // anything.
    ASSERT_GE(contents.ads.size(), 10u);
    for (const auto& ad : contents.ads) {
        EXPECT_TRUE(ad.target.rfind("person:", 0) == 0 || ad.target.rfind("world:", 0) == 0) << ad.id;
        for (const auto& part : ad.parts)
            EXPECT_TRUE(std::filesystem::exists(Testing::SourceDir() / "assets" / part.picture)) << part.picture;
    }
    // One well-formed part, shared by the cases whose fault lies elsewhere, so that the parts are
    // not what gets refused.
    const std::string part = R"("parts": [{"picture": "a.svg", "x": 0, "y": 0.5, "width": 1, "height": 1}])";
    struct Case {
        std::string text;
        const char* fragment;
    };
    // An error about a single ad gives its position, counted from 0, and its id. A repeated id is
    // therefore reported against the second ad, as house ad 1, and not against the first.
    const Case cases[] = {
        {"nope", "not valid JSON"},
        {R"({"ads": []})", "\"refreshSeconds\" is missing"},
        {R"({"refreshSeconds": 0, "ads": []})", "\"refreshSeconds\" must be a positive number"},
        {R"({"refreshSeconds": 5, "ads": []})", "\"ads\" must be a list of house ads"},
        {R"({"refreshSeconds": 5, "ads": [{"id": "a", "title": "t", "text": "x", "target": "shop", )" + part + "}]}",
         "house ad 0 ('a'): the target must be"},
        {R"({"refreshSeconds": 5, "ads": [{"id": "a", "title": "t", "text": "x", "target": "world:Sky", "parts": []}]})",
         "\"parts\" must be a list of pictures"},
        {R"({"refreshSeconds": 5, "ads": [{"id": "a", "title": "", "text": "x", "target": "world:Sky", )" + part + "}]}",
         "\"title\" must be a text that is not empty"},
        {R"({"refreshSeconds": 5, "ads": [{"id": "a", "title": "t", "text": "x", "target": "world:Sky", )" + part +
             R"(}, {"id": "a", "title": "t", "text": "x", "target": "world:Sky", )" + part + "}]}",
         "house ad 1 ('a'): the id is used twice"},
        {R"({"refreshSeconds": 5, "ads": [{"id": "a", "title": "t", "text": "x", "target": "world:Sky", "parts": [{"picture": "a.svg", "x": 0, "y": 0, "width": -1, "height": 1}]}]})",
         "\"width\" must be a positive number"},
    };
    for (const auto& c : cases) ExpectError([&] { HouseAdsInventory::Parse(c.text, "house.json"); }, c.fragment);
}

TEST_F(HouseAdsTest, StartUpRequestsAndShowsOneBannerAcrossTheBottomOfTheView) {
    Start();
    Frames(1);   // before the first frame: initialise, request, show
    // The whole list is compared, so a second request or an event that came too early would fail
    // here as well.
    EXPECT_EQ(BannerLines(), (std::vector<std::string>{"RequestBanner", "SetBannerVisible", " _bannerView.Show();"}));
    EXPECT_EQ(network->AppId(), helper->AndroidAdsAppId());
    ASSERT_NE(network->Banner(), nullptr);
    EXPECT_EQ(network->Banner()->AdUnitId(), helper->AdUnitId());
    EXPECT_EQ(Vostrel::Mossgard::Library::Common::StaticContainer::AdsHelper(), helper);
    EXPECT_EQ(Widget(), nullptr);   // the answer comes a frame later
    Frames(2);
    EXPECT_EQ(BannerLines().back(), Loaded);
    // Ends the test when there is no object, because the lines below dereference it.
    ASSERT_NE(Widget(), nullptr);
    EXPECT_TRUE(Widget()->ActiveInHierarchy());
    EXPECT_TRUE(network->Banner()->Loaded());
    // The band: the view's full width, its bottom 0.96 units (60 of the 800 reference pixels).
    auto rect = Widget()->GetComponent<Engine::LayoutRect>()->WorldRect();
    // With the camera at the origin the view runs from -4.8 to 4.8, 9.6 units wide. Its bottom at
    // -6.4 makes it 12.8 high, so one of the 800 pixels is 12.8 / 800 = 0.016 units and 60 of them
    // make 0.96.
    EXPECT_NEAR(rect.Left(), -4.8f, 1e-4f);
    EXPECT_NEAR(rect.Right(), 4.8f, 1e-4f);
    EXPECT_NEAR(rect.Bottom(), -6.4f, 1e-4f);
    EXPECT_NEAR(rect.height, AdsHelper::BannerHeight, 1e-4f);
    EXPECT_FLOAT_EQ(AdsHelper::BannerHeight, 0.96f);
    // It travels with the camera.
    Engine::Camera::Main()->Object().SetPosition({0, 40, 0});
    // The rectangle is read only after another frame, which gives the banner the chance to follow.
    // With the camera at y = 40 the view's bottom lies at 40 - 6.4 = 33.6.
    Frames(1);
    EXPECT_NEAR(Widget()->GetComponent<Engine::LayoutRect>()->WorldRect().Bottom(), 33.6f, 1e-3f);
}

TEST_F(HouseAdsTest, SwitchedOffEveryLoadFailsWithTheReasonAndNoBannerIsDrawn) {
    // Set after SetUp has cleared the variable and before the banner's first load; TearDown unsets
    // it again for the next test.
    setenv(HouseAds::EnabledVariable, "off", 1);
    Start();
    Frames(5);
    // Request and show are logged as usual, and the reason arrives as an event. One failure line
    // after five frames also means that the load was not tried again in that time.
    EXPECT_EQ(BannerLines(),
              (std::vector<std::string>{"RequestBanner", "SetBannerVisible", " _bannerView.Show();",
                                        "HandleFailedToReceiveAd event received with message: the ad network is "
                                        "switched off (SKYRUNG_ADS=off)"}));
    EXPECT_EQ(Widget(), nullptr);
    // A value the network does not understand is logged once and ignored.
    Engine::Log::ClearCapture();
    setenv(HouseAds::EnabledVariable, "maybe", 1);
    // The variable is looked at anew: the network that refused its load under "off" now answers
    // true. The second call is there to show that the error is not logged again.
    EXPECT_TRUE(network->Enabled());
    EXPECT_TRUE(network->Enabled());
    EXPECT_EQ(Engine::Log::CapturedCount("SKYRUNG_ADS='maybe' is not understood", Engine::LogLevel::Error), 1u);
}

TEST_F(HouseAdsTest, LoadsThatCannotBeServedFailWithTheirReason) {
    const std::string prefix = "HandleFailedToReceiveAd event received with message: ";
    struct Case {
        const char* what;
        std::function<void(HouseAds&, AdsHelper&)> tune;
        std::string message;
    };
    // The settings are captured by value because the returned function outlives this call.
    // SetSettings brings the ids in without going through Parse, so a bad one gets as far as the
    // load.
    auto bad = [](AdsSettings s) { return [s](HouseAds&, AdsHelper& h) { h.SetSettings(s); }; };
    // Each entry spoils one thing and leaves the rest as Start set it up. The ids stand in the
    // order Android, iOS, banner; "a/b" is refused although it has the slash of an ad unit id.
    const Case cases[] = {
        {"no network", [](HouseAds& n, AdsHelper&) { n.enabled = false; }, "there is no ad network on this device"},
        {"a bad application id", bad({"nope", "a~1", "a/1"}), "'nope' is not an application id of the ad network"},
        {"a bad ad unit id", bad({"a~1", "a~1", "a/b"}), "'a/b' is not an ad unit id of the ad network"},
        {"no house ads file", [](HouseAds& n, AdsHelper&) { n.inventoryFile = "/nonexistent/house.json"; },
         "no house ads: /nonexistent/house.json: the house ads cannot be read"},
        {"nothing passes the filter", [](HouseAds& n, AdsHelper&) { n.filter = [](const HouseAd&) { return false; }; },
         "no house ad to show"},
    };
    for (const auto& c : cases) {
        // The capture runs through the whole test, so the lines of the previous case are dropped
        // before the next one starts.
        Engine::Log::ClearCapture();
        Start(c.tune);
        Frames(4);
        // Only the last line is compared, since the start lines come before it. Four frames are
        // one more than the three after which the start-up test finds its banner loaded.
        EXPECT_EQ(BannerLines().back(), prefix + c.message) << c.what;
        EXPECT_EQ(Widget(), nullptr) << c.what;
    }
}

TEST_F(HouseAdsTest, AClickOpensShowsWhatTheBannerAdvertisesAndCloses) {
    std::vector<std::string> shown;
    Start([&](HouseAds& n, AdsHelper&) {
        // Leaves only ads for one target, so the ad on show does not depend on the order of the
        // game's file.
        n.filter = [](const HouseAd& ad) { return ad.target == "person:Devil"; };
        n.showAdvertised = [&](const HouseAd& ad) {
            shown.push_back(ad.target);
            return true;
        };
    });
    Frames(3);
    ASSERT_TRUE(network->Banner()->Loaded());
    EXPECT_EQ(network->Banner()->CurrentAd()->target, "person:Devil");
    Engine::Log::ClearCapture();
    // Both events and the call to showAdvertised happen inside Click; no frame passes between it
    // and the checks.
    network->Banner()->Click();
    EXPECT_EQ(BannerLines(), (std::vector<std::string>{"HandleAdOpened event received", "HandleAdClosed event received"}));
    EXPECT_EQ(shown, std::vector<std::string>{"person:Devil"});
    // Nothing to show: it still opens and closes.
    network->showAdvertised = nullptr;
    Engine::Log::ClearCapture();
    // Calling an empty std::function would throw, so Click has to test showAdvertised first. The
    // log line checked below shows that it took that path.
    network->Banner()->Click();
    EXPECT_EQ(BannerLines(), (std::vector<std::string>{"HandleAdOpened event received", "HandleAdClosed event received"}));
    EXPECT_TRUE(Engine::Log::CapturedContains("nothing to show in the game"));
    // Leaving the application is never raised by house ads; its handler writes its line.
    Engine::Log::ClearCapture();
    helper->HandleOnAdLeavingApplication(*network->Banner(), AdEventArgs{});
    EXPECT_EQ(BannerLines(), std::vector<std::string>{"HandleAdLeavingApplication event received"});
}

TEST_F(HouseAdsTest, ALoadedBannerTurnsToTheNextHouseAdByItself) {
    const auto file = dir / "house.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Start hands its path to the network.
    std::ofstream(file) << R"({"refreshSeconds": 0.5, "ads": [
        {"id": "one", "title": "t1", "text": "x", "target": "world:Sky",
         "parts": [{"picture": "Backgrounds/Sky/transition.svg", "x": 0, "y": 0.5, "width": 1.38, "height": 0.92}]},
        {"id": "two", "title": "t2", "text": "x", "target": "world:House",
         "parts": [{"picture": "Backgrounds/House/transition.svg", "x": 0, "y": 0.5, "width": 1.38, "height": 0.92}]}]})";
    Start([&](HouseAds& n, AdsHelper&) { n.inventoryFile = file.string(); });
    Frames(3);
    EXPECT_EQ(network->Banner()->CurrentAd()->id, "one");
    // Half a second is 30 frames of 1/60; the 31st leaves room for a sum of float steps that falls
    // just short of 0.5.
    Frames(31);
    EXPECT_EQ(network->Banner()->CurrentAd()->id, "two");
    // Counted from the start of the test: one load at start-up and one for the refresh, which
    // raises the same event.
    EXPECT_EQ(Engine::Log::CapturedCount(Loaded), 2u);
    Frames(31);
    // The list has two ads, so the second refresh wraps round to the first.
    EXPECT_EQ(network->Banner()->CurrentAd()->id, "one");
    EXPECT_EQ(Engine::Log::CapturedCount(Loaded), 3u);
    EXPECT_EQ(runtime->GetScene().FindObject(HouseAds::BannerName), Widget());
}

TEST_F(HouseAdsTest, TheNextAdsPicturesAreDrawnAheadOfTheRefresh) {
    const auto file = dir / "house.json";
    std::ofstream(file) << R"({"refreshSeconds": 8, "ads": [
        {"id": "one", "title": "t1", "text": "x", "target": "world:Sky",
         "parts": [{"picture": "Backgrounds/Sky/transition.svg", "x": 0, "y": 0.5, "width": 1.38, "height": 0.92}]},
        {"id": "two", "title": "t2", "text": "x", "target": "world:House",
         "parts": [{"picture": "Backgrounds/House/transition.svg", "x": 0, "y": 0.5, "width": 1.38, "height": 0.92}]}]})";
    // Drops pictures that earlier tests may have loaded, so that the next ad's picture really has
    // to be asked for.
    Engine::Assets::Clear();
    Start([&](HouseAds& n, AdsHelper&) { n.inventoryFile = file.string(); });
    Frames(3);
    ASSERT_EQ(network->Banner()->CurrentAd()->id, "one");
    EXPECT_EQ(Engine::Assets::PendingPictureCount(), 0u);
    // Until five seconds before the refresh nothing is asked for; then the next ad's picture is.
    Frames(60 * 2);
    EXPECT_EQ(Engine::Assets::PendingPictureCount(), 0u);
    // About 4 seconds after the load, past the mark at 3. The count is one because ad "two" has a
    // single part.
    Frames(60 * 2);
    EXPECT_EQ(Engine::Assets::PendingPictureCount(), 1u);
    // The refresh takes it.
    Frames(60 * 4 + 10);
    EXPECT_EQ(network->Banner()->CurrentAd()->id, "two");
    EXPECT_EQ(Engine::Assets::PendingPictureCount(), 0u);
}
