// The asset catalogue: SVG pictures into textures and sprites, their errors,
// the raster cache, and the files under a resource path.
#include "Engine/Assets/Assets.h"
#include "Engine/Assets/RasterCache.h"
#include "Engine/Assets/SvgRasterizer.h"
#include "Engine/Core/Log.h"
#include "Support/AssetsFolder.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>

using namespace Engine;

using Testing::AssetErrorOf;
using Folder = Testing::AssetsFolder;
using Testing::RedBox;

// Drives the static Assets interface end to end: a test writes small SVG files into a fresh
// folder, loads them by name and compares sizes, pixels, log lines or error texts. Assets keeps
// its density, cache folder, draw-on-demand mode and loaded pictures between calls, so the order
// of the setters and of Assets::Clear decides what a load has to do. Clear plays the part of a new
// run: loaded pictures are forgotten while the raster files on disk stay. Whether a picture was
// drawn or read back is told from the "[Assets] drew" log line. RasterCache and SvgRasterizer are
// also tested directly.
TEST(AssetsTest, SvgBecomesATextureAtItsOwnSizeTimesTheDensity) {
    Folder f;
    f.Write("Sprites/box.svg", RedBox);
    auto t = Assets::LoadTexture("Sprites/box");
    ASSERT_EQ(t->Width(), 20);
    ASSERT_EQ(t->Height(), 10);
    EXPECT_EQ(t->Pixel(5, 5), 0xFF0000FFu);
    // A pixel packs red in the top byte and alpha in the lowest, so this one is 0x0000FF80. The
    // colour is not multiplied by alpha: if it were, blue would read about 0x80 here.
    uint32_t half = t->Pixel(15, 5);
    EXPECT_EQ(half & 255, 128u);                // half transparent
    EXPECT_EQ(half >> 8, 0x0000FFu);            // straight blue
    EXPECT_EQ(Assets::LoadTexture("Sprites/box.svg"), t) << "loaded once";

    // The same name must give a new texture after the density changes, not the one loaded above.
    // At density 2 the 20 by 10 picture takes 40 by 20 pixels, and (10, 10) is the spot that was
    // (5, 5).
    Assets::SetPixelDensity(2);
    auto dense = Assets::LoadTexture("Sprites/box");
    EXPECT_EQ(dense->Width(), 40);
    EXPECT_EQ(dense->Height(), 20);
    EXPECT_EQ(dense->Pixel(10, 10), 0xFF0000FFu);
}

TEST(AssetsTest, SpritesTakeTheirWorldSizeFromThePictureOrTheCaller) {
    Folder f;
    f.Write("box.svg", RedBox);
    // This picture has no width or height, so its size can come only from the viewBox.
    f.Write("square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 50 50"><rect width="50" height="50"/></svg>)");
    auto own = Assets::LoadSprite("box");
    // One world unit is 62.5 picture units, so the 20 by 10 box becomes 0.32 by 0.16.
    EXPECT_FLOAT_EQ(own->Size().x, 20 / 62.5f);
    EXPECT_FLOAT_EQ(own->Size().y, 10 / 62.5f);
    EXPECT_EQ(own->Pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(Assets::LoadSprite("box"), own);

    // With a size from the caller the texture is drawn for that size instead of the picture's own:
    // 0.7 × 62.5 = 43.75 gives 44 rows. The box is 2:1 and the sprite is not, so the proportions
    // follow the caller.
    auto block = Assets::LoadSprite("box", {2.2f, 0.7f});
    EXPECT_FLOAT_EQ(block->Size().x, 2.2f);
    EXPECT_EQ(block->GetTexture()->Width(), 138);    // 2.2 × 62.5 = 137.5
    EXPECT_EQ(block->GetTexture()->Height(), 44);
    EXPECT_EQ(block->GetTexture()->Pixel(30, 20), 0xFF0000FFu);

    // PictureSize answers in the picture's own units, not in world units.
    EXPECT_EQ(Assets::PictureSize("square"), (Vec2{50, 50}));
    // One side of zero is enough for a refusal, even when the other is valid.
    EXPECT_NE(AssetErrorOf([] { Assets::LoadSprite("box", {0, 1}); }).find("positive size"), std::string::npos);
}

TEST(AssetsTest, BrokenPicturesGiveAnErrorNamingTheFile) {
    Folder f;
    struct Case {
        const char* file;
        const char* bytes;   // nullptr: the file is not written
        // What the caller asks for: mostly without the extension, which is then taken as .svg.
        // "photo.png" brings its own, so the file is found and refused for its type.
        const char* name;
        const char* fragment;
    };
    // The faults arise at different stages: finding the file, its type, an empty file, the parse,
    // a missing size and the size limit. A new check that runs earlier may change which message a
    // case gets.
    const Case cases[] = {
        {"empty.svg", "", "empty", "the file is empty"},
        {"cut.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect", "cut",
         "is not a readable SVG picture"},
        {"text.svg", "this is not a picture", "text", "is not a readable SVG picture"},
        {"mismatch.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><g></svg>", "mismatch",
         "is not a readable SVG picture"},
        {"nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>", "nosize",
         "has no size"},
        {"huge.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90000\" height=\"10\"/>", "huge",
         "at most 8192 a side"},
        {"photo.png", "\x89PNG", "photo.png", "is not an SVG picture"},
        {"missing.svg", nullptr, "missing", "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.bytes) f.Write(c.file, c.bytes);
        std::string error = AssetErrorOf([&] { Assets::LoadTexture(c.name); });
        // The message has to hold the full path on disk, not just the name that was asked for.
        EXPECT_NE(error.find((f.dir / c.file).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(AssetsTest, NamesMayNotLeaveTheAssetFolder) {
    // Three ways out of the folder: climbing at once, climbing after a step down
    // ("Sprites/../../x" ends one level above the root), and an absolute path.
    Folder f;
    for (const char* name : {"../secret.svg", "Sprites/../../x", "/etc/passwd"})
        EXPECT_NE(AssetErrorOf([&] { Assets::ReadBytes(name); }).find("asset"), std::string::npos) << name;
    EXPECT_NE(AssetErrorOf([] { Assets::LoadAll("../"); }).find("inside the asset folder"), std::string::npos);
    // An empty root means that no folder is set. This comes last because the checks above need the
    // folder.
    Assets::SetRoot({});
    EXPECT_NE(AssetErrorOf([] { Assets::LoadTexture("box"); }).find("no asset folder is set"), std::string::npos);
}

TEST(AssetsTest, RastersAreKeptBetweenRunsAndADamagedOneIsDrawnAgain) {
    Folder f;
    Testing::TempDir cache("skyrung-raster-cache");
    f.Write("box.svg", RedBox);
    Assets::SetCacheFolder(cache.Path());
    // Capturing starts before the first load, because the "drew" line is the only sign here that
    // tells drawing from reading the cache.
    LogCapture log;
    auto first = Assets::LoadTexture("box");
    EXPECT_TRUE(log.Contains("[Assets] drew"));
    size_t entries = 0;
    std::filesystem::path entry;
    // One drawn picture must leave exactly one file. Its path is kept so that this very entry can
    // be damaged further down.
    for (auto& e : std::filesystem::directory_iterator(cache.Path())) {
        ++entries;
        entry = e.path();
    }
    ASSERT_EQ(entries, 1u);

    // A new run: the raster comes from the cache without drawing.
    Assets::Clear();
    // Without this the "drew" line of the first load would still be found and the check below
    // would fail.
    log.Clear();
    auto second = Assets::LoadTexture("box");
    EXPECT_FALSE(log.Contains("[Assets] drew"));
    EXPECT_EQ(second->Pixels(), first->Pixels());
    // The picture's own size is available as well after a load that came from the cache.
    EXPECT_EQ(Assets::PictureSize("box"), (Vec2{20, 10}));

    // Damaged: ignored with a warning, drawn again and rewritten.
    std::filesystem::resize_file(entry, 40);
    // Forty bytes cannot hold the 800 bytes of pixels. The loaded texture has to be forgotten too,
    // or the next load would return it without looking at the file.
    Assets::Clear();
    log.Clear();
    auto third = Assets::LoadTexture("box");
    EXPECT_TRUE(log.Contains("damaged cached raster", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("[Assets] drew"));
    EXPECT_EQ(third->Pixels(), first->Pixels());
    // The same path is longer than the cut again, so the new raster replaced the damaged one.
    EXPECT_GT(std::filesystem::file_size(entry), 40u);

    // A changed picture is a different entry.
    f.Write("box.svg", std::string(RedBox) + "\n");
    // The added newline changes nothing visible, but the entry is found by the bytes of the SVG,
    // so it no longer matches.
    Assets::Clear();
    log.Clear();
    Assets::LoadTexture("box");
    EXPECT_TRUE(log.Contains("[Assets] drew"));
}

TEST(AssetsTest, TheRasterCacheStaysWithinItsLimitAndAFailedWriteOnlyCostsSpeed) {
    Testing::TempDir cache("skyrung-raster-cache");
    Texture texture(20, 10, "t");   // 800 bytes of pixels
    // 20 × 10 pixels of 4 bytes, plus the 64 bytes an entry takes beyond its pixels.
    const uint64_t entry = 800 + 64;
    // Room for three entries, 2592 bytes. The last argument is the disk space that must stay free;
    // zero switches that limit off, so only the size counts.
    RasterCache small(cache.Path(), 3 * entry, 0);
    for (int i = 0; i < 6; ++i) {
        std::string svg = "<svg>" + std::to_string(i) + "</svg>";
        // The text serves only as a key here, so it need not be a drawable picture. "1x" is the
        // other half of the key.
        EXPECT_TRUE(small.Store(svg, "1x", texture, {20, 10})) << i;
        // Distinct use times, so that the oldest is plain.
        std::filesystem::last_write_time(small.EntryPath(svg, "1x"),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(10 - i));
        // Checked after each store, so room must be made during the store itself. The fourth entry
        // would bring the folder to 3456 bytes; the oldest, number 0 with a use time ten hours
        // back, has to go.
        EXPECT_LE(small.SizeOnDisk(), 3 * entry);
    }
    // The three used last are kept, the older ones made room.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(small.Find("<svg>" + std::to_string(i) + "</svg>", "1x", "t").has_value(), i >= 3) << i;
    // An entry larger than the whole cache is not kept, and nothing else is lost for it.
    Texture big(200, 100, "big");
    LogCapture log;
    // 200 × 100 × 4 is 80000 bytes, far above the limit of 2592. Evicting everything would not
    // make it fit, so the store must refuse before it removes anything.
    EXPECT_FALSE(small.Store("<svg>big</svg>", "1x", big, {200, 100}));
    EXPECT_TRUE(log.Contains("not keeping a raster", LogLevel::Warning));
    EXPECT_TRUE(small.Find("<svg>5</svg>", "1x", "t").has_value());
    // A disk that must keep more room free than it has: nothing is written.
    RasterCache roomy(cache.Path(), RasterCache::DefaultMaxBytes, uint64_t{1} << 62);
    EXPECT_FALSE(roomy.Store("<svg>x</svg>", "1x", texture, {20, 10}));
    // A folder that cannot be made: the store says no and the picture is still drawn.
    Folder f;
    f.Write("box.svg", RedBox);
    // A plain file stands where a folder is needed, so "below" cannot be created under it on any
    // platform.
    std::ofstream(cache / "file") << "not a folder";
    Assets::SetCacheFolder(cache / "file" / "below");
    auto drawn = Assets::LoadTexture("box");
    EXPECT_EQ(drawn->Width(), 20);
}

TEST(AssetsTest, LoadAllReadsAFolderOrASingleFileByName) {
    Folder f;
    f.Write("Languages/en.properties", "hello=Hello\n");
    f.Write("Languages/ru/b.properties", "b=2\n");
    f.Write("Languages/ru/a.properties", "a=1\n");
    // A name starting with a dot is passed over by LoadAll and ReadFolder; the counts below depend
    // on it.
    f.Write("Languages/ru/.swap", "junk");
    f.Write("Languages/de.txt", "x=y\n");
    f.Write("Languages/pic.svg", RedBox);

    // The files come sorted by path, although b was written before a. The name drops the folder
    // and the extension, while the path keeps both.
    auto ru = Assets::LoadAll("Languages/ru");
    ASSERT_EQ(ru.size(), 2u);
    EXPECT_EQ(ru[0].name, "a");
    EXPECT_EQ(ru[0].path, "Languages/ru/a.properties");
    EXPECT_EQ(ru[0].bytes, "a=1\n");
    EXPECT_EQ(ru[0].kind, AssetKind::Text);
    EXPECT_EQ(ru[1].name, "b");

    // There is no folder of this name, so the file with this name and some extension is taken
    // instead.
    auto en = Assets::LoadAll("Languages/en");
    ASSERT_EQ(en.size(), 1u);
    EXPECT_EQ(en[0].path, "Languages/en.properties");
    EXPECT_EQ(en[0].bytes, "hello=Hello\n");

    // A trailing slash is allowed. Subfolders are walked too, and the order is that of the whole
    // path, which puts pic.svg before the files under ru.
    auto all = Assets::LoadAll("Languages/");
    std::vector<std::string> paths;
    for (auto& a : all) paths.push_back(a.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Languages/de.txt", "Languages/en.properties", "Languages/pic.svg",
                                               "Languages/ru/a.properties", "Languages/ru/b.properties"}));
    EXPECT_EQ(all[2].kind, AssetKind::Picture);

    // A path that matches nothing gives an empty list, whereas ReadBytes throws for a missing
    // file.
    EXPECT_TRUE(Assets::LoadAll("Languages/fr").empty());
    EXPECT_TRUE(Assets::LoadAll("Nothing/here").empty());

    // ReadFolder keys its map by the file name with its extension. It does not fall back to a
    // single file, so "Languages/en" comes out empty.
    auto folder = Assets::ReadFolder("Languages/ru");
    EXPECT_EQ(folder, (std::map<std::string, std::string>{{"a.properties", "a=1\n"}, {"b.properties", "b=2\n"}}));
    EXPECT_TRUE(Assets::ReadFolder("Languages/en").empty());

    EXPECT_EQ(Assets::ReadBytes("Languages/de.txt"), "x=y\n");
    std::string error = AssetErrorOf([] { Assets::ReadBytes("Languages/fr.properties"); });
    EXPECT_NE(error.find("fr.properties does not exist"), std::string::npos) << error;
}

TEST(AssetsTest, ReleaseUnusedKeepsWhatIsStillHeld) {
    Folder f;
    f.Write("a.svg", RedBox);
    // The two files have the same bytes and still count as two pictures, so loaded pictures are
    // told apart by name.
    f.Write("b.svg", RedBox);
    auto held = Assets::LoadSprite("a");
    // The returned sprite is dropped at once, which leaves b held by nothing outside Assets.
    Assets::LoadSprite("b");
    EXPECT_EQ(Assets::LoadedPictureCount(), 2u);
    Assets::ReleaseUnused();
    EXPECT_EQ(Assets::LoadedPictureCount(), 1u);
    // The very same object comes back, so releasing the unused did not replace a picture in use.
    EXPECT_EQ(Assets::LoadSprite("a"), held);
}

TEST(AssetsTest, APictureSizeKeptInTheCacheNeedsNoParse) {
    Folder f;
    Testing::TempDir cache("skyrung-raster-cache");
    Assets::SetCacheFolder(cache.Path());
    // Bytes that are no SVG at all: only a kept raster can tell their size.
    const std::string bytes = "not a picture, but kept";
    f.Write("kept.svg", bytes);
    // The raster is 32 by 16 but the size stored with it is 64 by 32. The two differ so that an
    // answer taken from the pixels would show.
    RasterCache(cache.Path()).Store(bytes, "32x16", *Texture::Solid(32, 16, 0xFF0000FF), {64, 32});
    EXPECT_EQ(Assets::PictureSize("kept"), (Vec2{64, 32}));
    // A new cache object on the same folder finds the size from the bytes alone, without being
    // told which raster size was kept.
    EXPECT_EQ(RasterCache(cache.Path()).FindIntrinsicSize(bytes), (Vec2{64, 32}));
    // Without the entry, the bytes are parsed and found wanting.
    Assets::Clear();
    // The entry is still on disk; Assets just no longer looks there. Clear comes first, because a
    // size already remembered would hide the parse.
    Assets::SetCacheFolder({});
    EXPECT_NE(AssetErrorOf([] { Assets::PictureSize("kept"); }).find("is not a readable SVG picture"), std::string::npos);
    EXPECT_FALSE(RasterCache(cache.Path()).FindIntrinsicSize("other bytes").has_value());
    // A cache without a folder finds nothing and does not fail.
    EXPECT_FALSE(RasterCache().FindIntrinsicSize(bytes).has_value());
}

TEST(AssetsTest, ALoadedPictureCanBeDrawnAgainAtAnotherSize) {
    Folder f;
    f.Write("box.svg", RedBox);
    auto t = Assets::LoadTexture("box");
    ASSERT_TRUE(t->CanRedraw());
    // The new texture is drawn from the SVG, not enlarged from the 20 by 10 pixels. Smooth
    // enlarging would blend columns 19 and 20, where the checks below want pure red and an alpha
    // of exactly 128.
    auto sharp = t->RedrawAt(40, 20);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->Width(), 40);
    EXPECT_EQ(sharp->Height(), 20);
    EXPECT_EQ(sharp->Pixel(5, 10), 0xFF0000FFu);
    EXPECT_EQ(sharp->Pixel(19, 10), 0xFF0000FFu);   // the edge stays sharp: red up to x = 20
    EXPECT_EQ(sharp->Pixel(20, 10) & 255, 128u);
    // A texture made from plain pixels has no picture behind it: it says so, and RedrawAt gives
    // null instead of a blurred copy.
    EXPECT_FALSE(Texture::Solid(2, 2, 0xFFFFFFFF)->CanRedraw());
    EXPECT_EQ(Texture::Solid(2, 2, 0xFFFFFFFF)->RedrawAt(4, 4), nullptr);
}

TEST(AssetsTest, ThePictureSizeItsSvgElementStatesIsReadWithoutParsing) {
    struct Case {
        const char* svg;
        // Empty when the size cannot be told from the svg element alone. That is no error: the
        // caller has to parse.
        std::optional<Vec2> size;
    };
    // Width and height win over the viewBox, so the first case is 600 by 800 and not 10 by 10.
    // Either quote, spaces around the equals sign, a px unit and commas in the viewBox are
    // accepted. The svg element must be the root, so one nested in a g is not used.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="800" viewBox="0 0 10 10"/>)", Vec2{600, 800}},
        {"<?xml version=\"1.0\"?>\n<!-- a comment -->\n<!DOCTYPE svg>\n<svg\n width='20.5px' height = \"10\"></svg>",
         Vec2{20.5f, 10}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0, 0, 50 40"><rect/></svg>)", Vec2{50, 40}},
        // Said some other way: left to the parse.
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="50%" height="10"/>)", std::nullopt},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="5mm" height="10mm"/>)", std::nullopt},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" viewBox="0 0 20 10"/>)", std::nullopt},
        {R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="4"/></svg>)", std::nullopt},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="10"/>)", std::nullopt},
        {R"(<svgx width="20" height="10"/>)", std::nullopt},
        {R"(<g><svg width="20" height="10"/></g>)", std::nullopt},
        {"this is not a picture", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.svg);
        EXPECT_EQ(SvgRasterizer::DeclaredSize(c.svg), c.size);
        // Where it tells a size, librsvg finds the same.
        if (c.size) {
            // A size read the quick way fixes a texture's dimensions before any parse, so it has
            // to agree with what the parse would find.
            EXPECT_EQ(SvgRasterizer(c.svg, "case").IntrinsicSize(), *c.size);
        }
    }
}

TEST(AssetsTest, PicturesDrawnOnDemandAreTheSamePixelsDrawnWhenFirstRead) {
    Folder f;
    Testing::TempDir cache("skyrung-raster-cache");
    f.Write("box.svg", RedBox);
    f.Write("square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 50 50"><rect width="50" height="50"/></svg>)");
    f.Write("cut.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect");
    f.Write("nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>");
    // The expected pixels come from ordinary loading and are copied, so they outlive the Clear
    // below.
    const auto own = Assets::LoadTexture("box")->Pixels();
    const auto sized = Assets::LoadSprite("square", {2.2f, 0.7f})->GetTexture()->Pixels();
    Assets::Clear();

    Assets::SetCacheFolder(cache.Path());
    // The mode is set before the loads that should be deferred; the Clear above makes them start
    // afresh instead of returning textures that are already drawn.
    Assets::SetDrawOnDemand(true);
    LogCapture log;
    auto box = Assets::LoadTexture("box");
    auto square = Assets::LoadSprite("square", {2.2f, 0.7f})->GetTexture();
    // No size means the picture's own, otherwise the size is in world units. Prefetching in this
    // mode must queue nothing, which the pending count of zero shows.
    Assets::Prefetch({{"box", std::nullopt}, {"square", Vec2{1, 1}}});
    // Nothing drawn, asked for ahead or kept yet; the sizes are known.
    EXPECT_FALSE(log.Contains("[Assets] drew"));
    EXPECT_EQ(Assets::PendingPictureCount(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(cache.Path()) || !std::filesystem::exists(cache.Path()));
    EXPECT_TRUE(box->PixelsDeferred());
    EXPECT_EQ(box->Width(), 20);
    EXPECT_EQ(square->Width(), 138);
    EXPECT_EQ(Assets::PictureSize("box"), (Vec2{20, 10}));
    // Read: drawn now, the same pixels, and kept for the next run.
    EXPECT_EQ(box->Pixels(), own);
    EXPECT_EQ(square->Pixels(), sized);
    // One drawing for each picture: neither the size queries nor the prefetch added one.
    EXPECT_EQ(log.Count("[Assets] drew"), 2u);
    size_t kept = 0;
    for (auto& e : std::filesystem::directory_iterator(cache.Path())) kept += e.path().extension() == ".raster";
    EXPECT_EQ(kept, 2u);
    Assets::Clear();
    log.Clear();
    EXPECT_EQ(Assets::LoadTexture("box")->Pixels(), own);
    EXPECT_FALSE(log.Contains("[Assets] drew"));

    // A picture of a stated size that cannot be drawn: loads, then is logged when read and stays clear.
    auto cut = Assets::LoadTexture("cut");
    EXPECT_EQ(cut->Width(), 10);
    // This read starts the drawing, which fails. The caller gets fully transparent pixels and the
    // fault goes to the log.
    EXPECT_EQ(cut->Pixel(5, 5), 0u);
    EXPECT_TRUE(log.Contains("cannot draw " + (f.dir / "cut.svg").string(), LogLevel::Error));
    // One whose size only the parse can tell is parsed at loading, and its faults reported there.
    EXPECT_NE(AssetErrorOf([] { Assets::LoadTexture("nosize"); }).find("has no size"), std::string::npos);
    // The mode belongs to Assets as a whole, so it is put back for the tests that follow.
    Assets::SetDrawOnDemand(false);
}

TEST(AssetsTest, ACacheWriteCutShortLeavesNoEntryBehind) {
    Folder f;
    Testing::TempDir cache("skyrung-raster-cache");
    f.Write("box.svg", RedBox);
    Assets::SetCacheFolder(cache.Path());
    const auto drawn = Assets::LoadTexture("box")->Pixels();
    std::filesystem::path entry;
    for (auto& e : std::filesystem::directory_iterator(cache.Path())) entry = e.path();
    ASSERT_EQ(entry.extension(), ".raster");
    // A process ended while writing leaves only its temporary file, half
    // written: it is no entry, and the picture is drawn and kept again.
    auto temporary = entry;
    // The name a half-finished write leaves behind: the entry's own name with a .tmp suffix and a
    // number.
    temporary += ".tmp4242";
    std::filesystem::copy_file(entry, temporary);
    std::filesystem::resize_file(temporary, 100);
    // The copy is made before the entry goes, since the entry is its source. Afterwards only the
    // cut temporary file is left.
    std::filesystem::remove(entry);
    Assets::Clear();
    LogCapture log;
    EXPECT_EQ(Assets::LoadTexture("box")->Pixels(), drawn);
    EXPECT_TRUE(log.Contains("[Assets] drew"));
    // The leftover must be passed over in silence, not reported as a damaged entry.
    EXPECT_FALSE(log.Contains("damaged"));
    EXPECT_GT(std::filesystem::file_size(entry), 100u);
    // The temporary file stays while its writer may still be at work, and goes once it is old.
    EXPECT_TRUE(std::filesystem::exists(temporary));
    std::filesystem::last_write_time(temporary, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    // Old leftovers are swept while something is being stored, so an unrelated small picture is
    // enough to trigger it. The store during the load above left the file alone because it was
    // still new.
    EXPECT_TRUE(RasterCache(cache.Path()).Store("<svg/>", "1x", Texture(4, 4), {4, 4}));
    EXPECT_FALSE(std::filesystem::exists(temporary));
}
