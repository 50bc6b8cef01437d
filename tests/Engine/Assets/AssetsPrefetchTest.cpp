// Pictures asked for ahead: drawn on the asset catalogue's worker threads and
// loaded as usual (run under ThreadSanitizer with the threaded tests).
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Support/AssetsFolder.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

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
