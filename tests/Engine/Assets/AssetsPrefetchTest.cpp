// Pictures asked for ahead: drawn on the asset catalogue's worker threads and
// loaded as usual (run under ThreadSanitizer with the threaded tests).
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Support/AssetsFolder.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

using namespace Engine;

using Testing::AssetErrorOf;
using Folder = Testing::AssetsFolder;
using Testing::RedBox;

TEST(AssetsPrefetchTest, PicturesAskedForAheadAreDrawnOnWorkersAndLoadAsUsual) {
    Folder f;
    Testing::TempDir cache("skyrung-raster-cache");
    f.Write("box.svg", RedBox);
    f.Write("square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 50 50"><rect width="50" height="50"/></svg>)");
    f.Write("broken.svg", "this is not a picture");
    // The same pictures loaded one by one, as the reference.
    auto own = Assets::LoadTexture("box");
    auto sized = Assets::LoadSprite("square", {2.2f, 0.7f})->GetTexture();
    const auto ownPixels = own->Pixels(), sizedPixels = sized->Pixels();
    const std::string brokenError = AssetErrorOf([] { Assets::LoadTexture("broken"); });
    own.reset();
    sized.reset();

    for (const char* folder : {"", "cache"}) {
        SCOPED_TRACE(*folder ? "with a raster cache" : "without a raster cache");
        Assets::Clear();
        Assets::SetCacheFolder(*folder ? cache.Path() : std::filesystem::path());
        Assets::Prefetch({{"box", std::nullopt},
                          {"square", Vec2{2.2f, 0.7f}},
                          {"broken", std::nullopt},
                          {"missing", std::nullopt},
                          {"box", std::nullopt}});
        EXPECT_EQ(Assets::PendingPictureCount(), 3u);   // the missing one and the repeat are left out
        EXPECT_EQ(Assets::LoadTexture("box")->Pixels(), ownPixels);
        EXPECT_EQ(Assets::LoadSprite("square", {2.2f, 0.7f})->GetTexture()->Pixels(), sizedPixels);
        EXPECT_EQ(AssetErrorOf([] { Assets::LoadTexture("broken"); }), brokenError);
        EXPECT_EQ(Assets::PendingPictureCount(), 0u);
        EXPECT_NE(AssetErrorOf([] { Assets::LoadTexture("missing"); }).find("does not exist"), std::string::npos);
    }
    // Asked for and then forgotten: nothing is left waiting.
    Assets::Clear();
    Assets::Prefetch({{"box", std::nullopt}, {"square", std::nullopt}});
    Assets::Clear();
    EXPECT_EQ(Assets::PendingPictureCount(), 0u);
    EXPECT_EQ(Assets::LoadTexture("box")->Pixels(), ownPixels);
}

TEST(AssetsPrefetchTest, ManyPicturesAtOnceFromWorkersAndTheMainThread) {
    Folder f;
    Testing::TempDir cache("skyrung-raster-cache");
    Assets::SetCacheFolder(cache.Path());
    std::vector<PictureRequest> ahead;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "p" + std::to_string(i);
        f.Write(name + ".svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(10 + i) +
                                   "\" height=\"8\"><rect width=\"100\" height=\"8\" fill=\"#00ff00\"/></svg>");
        ahead.push_back({name, i % 2 ? std::optional<Vec2>(Vec2{1, 0.5f}) : std::nullopt});
    }
    Assets::Prefetch(ahead);
    // Loaded from the last: most are still queued and run here, some are being drawn.
    for (int i = 23; i >= 0; --i) {
        const std::string name = "p" + std::to_string(i);
        auto t = i % 2 ? Assets::LoadSprite(name, {1, 0.5f})->GetTexture() : Assets::LoadTexture(name);
        EXPECT_EQ(t->Width(), i % 2 ? 63 : 10 + i) << name;
        EXPECT_EQ(t->Pixel(t->Width() / 2, 4), 0x00FF00FFu) << name;
    }
    EXPECT_EQ(Assets::PendingPictureCount(), 0u);
}

// In the window (not drawn on demand) a picture the raster cache keeps is read
// on a worker as soon as it is loaded: the same pixels, whether the worker got
// to it first, the catalogue was cleared before it did, or the cached file went
// missing in between (then it is drawn again, with a line in the log).
TEST(AssetsPrefetchTest, PicturesKeptInTheCacheAreReadOnWorkersWhenLoaded) {
    Folder f;
    Testing::TempDir cache("skyrung-raster-cache");
    Assets::SetCacheFolder(cache.Path());
    Assets::SetDrawOnDemand(false);
    std::vector<std::string> names;
    std::vector<std::vector<uint32_t>> drawn;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "kept" + std::to_string(i);
        f.Write(name + ".svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(10 + i) +
                                   "\" height=\"9\"><rect width=\"5\" height=\"9\" fill=\"#" +
                                   (i % 2 ? std::string("ff0000") : std::string("00ff00")) + "\"/></svg>");
        names.push_back(name);
        drawn.push_back(Assets::LoadTexture(name)->Pixels());   // drawn and kept in the cache
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Assets::Clear();
        LogCapture log;
        std::vector<std::shared_ptr<Texture>> loaded;
        for (const auto& name : names) loaded.push_back(Assets::LoadTexture(name));
        for (const auto& t : loaded) EXPECT_TRUE(t->PixelsDeferred());
        if (round == 1) Assets::Clear();   // the reads not begun are done by the thread that needs them
        if (round == 2) {
            for (auto& e : std::filesystem::directory_iterator(cache.Path())) std::filesystem::remove(e.path());
        }
        for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i]->Pixels(), drawn[i]) << names[i];
        // The files may have been read before they went.
        if (round < 2) {
            EXPECT_FALSE(log.Contains("went missing"));
        }
    }
    Assets::Clear();
    Assets::SetCacheFolder({});
}

// A first start draws every picture of the game ahead: past the read-ahead
// allowance (8 MB times the density) the drawn pixels are left in the raster
// cache and read back when first drawn, so memory never holds them all. Every
// picture loads with its own pixels, whichever way it went, also when the
// cache loses them meanwhile (then it is drawn again).
TEST(AssetsPrefetchTest, PicturesDrawnAheadPastTheAllowanceAreLeftToTheCache) {
    Folder f;
    Testing::TempDir cache("skyrung-raster-cache");
    Assets::SetDrawOnDemand(false);
    constexpr int Count = 10;   // 4 MB each at 1024 x 1024: 40 MB against 8 MB
    std::vector<PictureRequest> ahead;
    std::vector<uint32_t> colours;
    for (int i = 0; i < Count; ++i) {
        const std::string name = "big" + std::to_string(i);
        char fill[8];
        std::snprintf(fill, sizeof fill, "%02x%02x40", 20 * i, 255 - 20 * i);
        f.Write(name + ".svg", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1024\" height=\"1024\">"
                                           "<rect width=\"1024\" height=\"1024\" fill=\"#") + fill + "\"/></svg>");
        colours.push_back(static_cast<uint32_t>(20 * i) << 24 | static_cast<uint32_t>(255 - 20 * i) << 16 | 0x40FFu);
        ahead.push_back({name, std::nullopt});
    }
    for (bool cacheGoes : {false, true}) {
        SCOPED_TRACE(cacheGoes ? "the cache emptied meanwhile" : "the cache kept");
        Assets::Clear();
        for (auto& e : std::filesystem::directory_iterator(cache.Path())) std::filesystem::remove(e.path());
        Assets::SetCacheFolder(cache.Path());
        LogCapture log;
        Assets::Prefetch(ahead);
        const auto allowance = static_cast<size_t>(8u << 20);
        // While the workers draw, what is held stays within the allowance.
        for (int i = 0; i < 200 && Assets::PixelBytesHeldAhead() <= allowance; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_LE(Assets::PixelBytesHeldAhead(), allowance);
        if (cacheGoes)
            for (auto& e : std::filesystem::directory_iterator(cache.Path())) std::filesystem::remove(e.path());
        for (int i = Count - 1; i >= 0; --i) {
            auto t = Assets::LoadTexture("big" + std::to_string(i));
            ASSERT_EQ(t->Width(), 1024);
            EXPECT_EQ(t->Pixel(7, 900), colours[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(t->Pixel(1023, 0), colours[static_cast<size_t>(i)]) << i;
        }
        EXPECT_EQ(Assets::PendingPictureCount(), 0u);
        EXPECT_EQ(Assets::PixelBytesHeldAhead(), 0u) << "every picture taken";
        if (!cacheGoes) {
            EXPECT_FALSE(log.Contains("went missing"));
        }
    }
    Assets::Clear();
    Assets::SetCacheFolder({});
}
