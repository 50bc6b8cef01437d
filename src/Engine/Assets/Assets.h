#pragma once
// The asset catalogue: the folder the game's assets live in, pictures loaded
// by name and drawn once at the window's pixel density, and the raw bytes of
// the other files (texts, data) under a resource path.
//
// Names are paths relative to the asset folder with '/' separators
// ("Backgrounds/sky"); a picture's ".svg" may be left out. A name that leaves
// the asset folder (an absolute path, "..") is refused. SVG pictures are
// drawn at their own size in pixels of the 600 x 800 view (ReferencePixelsPerUnit
// view pixels make one world unit) times the pixel density, or at the world
// size asked for; loaded pictures are kept until ReleaseUnused or Clear.
#include "Engine/Assets/AssetError.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class AssetKind { Text, Picture, Sound, Other };

// A picture to be loaded soon: at its own size (LoadTexture, LoadSprite(name))
// or drawn for a world size (LoadSprite(name, worldSize)).
struct PictureRequest {
    std::string name;
    std::optional<Vec2> worldSize;
};

// One file under a resource path.
struct AssetFile {
    std::string name;   // file name without its extension ("en" for Languages/en.properties)
    std::string path;   // relative to the asset folder, with its extension
    AssetKind kind = AssetKind::Other;
    std::string bytes;
};

class Assets {
public:
    Assets() = delete;

    // View pixels per world unit: the 600-pixel-wide view shows 9.6 units.
    static constexpr float ReferencePixelsPerUnit = 62.5f;

    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // Frame pixels per view pixel of the display; pictures loaded later are drawn at it.
    static void SetPixelDensity(float density);
    static float PixelDensity();
    // Whether pictures are taken from the raster cache, or drawn, only when
    // their pixels are first read (a headless run's screenshot), not when
    // they are loaded nor ahead (Prefetch does nothing then). Loading still
    // reports a missing picture at once; one whose size its svg element does
    // not state plainly (DeclaredSize) is parsed, and its errors reported, at
    // loading too. Other faults show when it is drawn: logged, and the picture
    // stays clear. Off by default: pictures are drawn when loaded.
    static void SetDrawOnDemand(bool onDemand);
    static bool DrawsOnDemand();
    // Where finished rasters are kept between runs; empty (the default) keeps none.
    static void SetCacheFolder(std::filesystem::path folder);
    static const std::filesystem::path& CacheFolder();

    // The full path of an asset name; throws AssetError for a name that leaves the folder.
    static std::filesystem::path Resolve(const std::string& name);

    // A picture at its own size times the density.
    static std::shared_ptr<Texture> LoadTexture(const std::string& name);
    // The picture as a sprite of its own size in world units, pivot in the centre.
    static std::shared_ptr<Sprite> LoadSprite(const std::string& name);
    // The picture drawn for `worldSize` (stretched to it), pivot in the centre.
    static std::shared_ptr<Sprite> LoadSprite(const std::string& name, Vec2 worldSize);
    // The picture's own size in view pixels: the width and height its svg
    // element states, else from the raster cache when it keeps the picture,
    // else the parsed picture's.
    static Vec2 PictureSize(const std::string& name);
    // Starts drawing the pictures that are neither loaded nor kept in the cache
    // on worker threads, in the order given (the first screen's first). Loading
    // one of them later gives its texture at once when it is asked for at a
    // world size, its pixels waited for when first read (a picture that fails
    // then is logged and stays clear); at its own size loading waits for it. A
    // job no worker has started yet is run at once on the thread that needs it.
    // Names that cannot be loaded are left for loading to report.
    static void Prefetch(const std::vector<PictureRequest>& pictures);
    // Pictures asked for ahead and not loaded yet.
    static size_t PendingPictureCount();
    // Bytes of pixels drawn or read ahead that no loaded picture took yet: at
    // most 8 MB times the density. Pictures drawn ahead past that are left in
    // the raster cache (when there is one) and read from it when first drawn.
    static size_t PixelBytesHeldAhead();

    // Every file at a resource path: the files of the folder of that name and
    // its subfolders, or else the single file of that name (with any extension).
    // Ordered by path; hidden files are left out; nothing there gives an empty list.
    static std::vector<AssetFile> LoadAll(const std::string& resourcePath);
    // The files below a folder as (path inside the folder → bytes).
    static std::map<std::string, std::string> ReadFolder(const std::string& folder);
    // One file's bytes; throws AssetError when it is missing or unreadable.
    static std::string ReadBytes(const std::string& name);
    static AssetKind KindOf(const std::filesystem::path& file);

    // Forgets loaded pictures that nothing else holds; Clear forgets all of them.
    static void ReleaseUnused();
    static void Clear();
    static size_t LoadedPictureCount();
};

} // namespace Engine
