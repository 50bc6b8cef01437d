#include "Engine/Assets/Assets.h"

#include "Engine/Assets/RasterCache.h"
#include "Engine/Assets/SvgRasterizer.h"
#include "Engine/Core/Log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace Engine {
namespace {

struct AssetState {
    std::filesystem::path root;
    float density = 1;
    std::filesystem::path cacheFolder;
    std::map<std::string, std::shared_ptr<Texture>> textures;   // by file and request
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    std::map<std::string, Vec2> pictureSizes;                   // by resolved path
};

AssetState& S() {
    static AssetState state;
    return state;
}

bool Hidden(const std::filesystem::path& relative) {
    for (const auto& part : relative)
        if (!part.empty() && part.native()[0] == '.') return true;
    return false;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError("cannot read " + file.string() + ": " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw AssetError("cannot read " + file.string() + ": " + std::strerror(errno));
    return bytes.str();
}

// The picture file of a name: the name itself, or with ".svg" added.
std::filesystem::path PictureFile(const std::string& name) {
    auto file = Assets::Resolve(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) && file.extension() != ".svg") {
        auto svg = file;
        svg += ".svg";
        if (std::filesystem::is_regular_file(svg, ec) || !file.has_extension()) file = svg;
    }
    if (!std::filesystem::is_regular_file(file, ec)) throw AssetError("the picture " + file.string() + " does not exist");
    if (Lower(file.extension().string()) != ".svg") throw AssetError(file.string() + " is not an SVG picture");
    return file;
}

int PixelsFor(float length) { return std::max(1, static_cast<int>(std::lround(length))); }

// Loads (or finds) the picture `name` drawn at the size `pixelSize` returns
// for its intrinsic size; `request` names that size for the raster cache.
std::shared_ptr<Texture> Picture(const std::string& name, const std::string& request,
                                 const std::function<std::pair<int, int>(Vec2)>& pixelSize) {
    auto& s = S();
    auto file = PictureFile(name);
    const std::string key = file.string() + "|" + request;
    if (auto it = s.textures.find(key); it != s.textures.end()) return it->second;

    const std::string bytes = ReadFile(file);
    RasterCache cache(s.cacheFolder);
    std::shared_ptr<Texture> texture;
    if (auto hit = cache.Find(bytes, request, name)) {
        texture = hit->texture;
        s.pictureSizes[file.string()] = hit->intrinsicSize;
    } else {
        auto start = std::chrono::steady_clock::now();
        SvgRasterizer picture(bytes, file.string());
        auto [w, h] = pixelSize(picture.IntrinsicSize());
        texture = picture.Render(w, h, name);
        s.pictureSizes[file.string()] = picture.IntrinsicSize();
        cache.Store(bytes, request, *texture, picture.IntrinsicSize());
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char line[64];
        std::snprintf(line, sizeof line, " (%d x %d) in %.1f ms", w, h, ms);
        Log::Debug("[Assets] drew " + file.string() + line);
    }
    s.textures[key] = texture;
    return texture;
}

std::string DensityRequest() {
    char text[32];
    std::snprintf(text, sizeof text, "own@%.4g", static_cast<double>(S().density));
    return text;
}

} // namespace

void Assets::SetRoot(std::filesystem::path root) {
    if (root != S().root) Clear();
    S().root = std::move(root);
}
const std::filesystem::path& Assets::Root() { return S().root; }

void Assets::SetPixelDensity(float density) {
    if (!(density > 0) || density > 8) throw std::invalid_argument("the pixel density must lie in (0, 8]");
    if (density != S().density) Clear();
    S().density = density;
}
float Assets::PixelDensity() { return S().density; }

void Assets::SetCacheFolder(std::filesystem::path folder) { S().cacheFolder = std::move(folder); }
const std::filesystem::path& Assets::CacheFolder() { return S().cacheFolder; }

std::filesystem::path Assets::Resolve(const std::string& name) {
    if (S().root.empty()) throw AssetError("no asset folder is set, so '" + name + "' cannot be found");
    std::filesystem::path relative(name);
    if (relative.has_root_path()) throw AssetError("asset names are relative to the asset folder, not '" + name + "'");
    for (const auto& part : relative)
        if (part == "..") throw AssetError("asset names stay inside the asset folder, not '" + name + "'");
    return (S().root / relative).lexically_normal();
}

std::shared_ptr<Texture> Assets::LoadTexture(const std::string& name) {
    const float d = S().density;
    return Picture(name, DensityRequest(), [d](Vec2 size) {
        return std::pair{PixelsFor(size.x * d), PixelsFor(size.y * d)};
    });
}

std::shared_ptr<Sprite> Assets::LoadSprite(const std::string& name) {
    auto& s = S();
    const std::string key = PictureFile(name).string() + "|" + DensityRequest();
    if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
    auto texture = LoadTexture(name);
    Vec2 size = PictureSize(name);
    auto sprite = Sprite::FromTexture(texture, size / ReferencePixelsPerUnit, name);
    s.sprites[key] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> Assets::LoadSprite(const std::string& name, Vec2 worldSize) {
    if (!(worldSize.x > 0) || !(worldSize.y > 0))
        throw AssetError("the picture '" + name + "' needs a positive size in world units");
    auto& s = S();
    const float perUnit = ReferencePixelsPerUnit * s.density;
    const int w = PixelsFor(worldSize.x * perUnit), h = PixelsFor(worldSize.y * perUnit);
    const std::string request = std::to_string(w) + "x" + std::to_string(h);
    char sizeText[64];
    std::snprintf(sizeText, sizeof sizeText, "|%.6gx%.6g", static_cast<double>(worldSize.x),
                  static_cast<double>(worldSize.y));
    const std::string key = PictureFile(name).string() + sizeText + "@" + request;
    if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
    auto texture = Picture(name, request, [w, h](Vec2) { return std::pair{w, h}; });
    auto sprite = Sprite::FromTexture(texture, worldSize, name);
    s.sprites[key] = sprite;
    return sprite;
}

Vec2 Assets::PictureSize(const std::string& name) {
    auto file = PictureFile(name);
    auto& sizes = S().pictureSizes;
    if (auto it = sizes.find(file.string()); it != sizes.end()) return it->second;
    SvgRasterizer picture(ReadFile(file), file.string());
    sizes[file.string()] = picture.IntrinsicSize();
    return picture.IntrinsicSize();
}

AssetKind Assets::KindOf(const std::filesystem::path& file) {
    const std::string ext = Lower(file.extension().string());
    for (const char* e : {".svg", ".png", ".jpg", ".jpeg"})
        if (ext == e) return AssetKind::Picture;
    for (const char* e : {".wav", ".ogg", ".mp3", ".flac"})
        if (ext == e) return AssetKind::Sound;
    for (const char* e : {".properties", ".txt", ".json", ".xml", ".csv", ".yaml", ".yml", ".ini", ".html", ".htm",
                          ".md", ".bytes", ".skel"})
        if (ext == e) return AssetKind::Text;
    return AssetKind::Other;
}

std::vector<AssetFile> Assets::LoadAll(const std::string& resourcePath) {
    std::string path = resourcePath;
    while (!path.empty() && path.back() == '/') path.pop_back();
    const std::filesystem::path target = path.empty() ? S().root : Resolve(path);
    if (S().root.empty()) throw AssetError("no asset folder is set, so '" + resourcePath + "' cannot be found");

    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        std::filesystem::recursive_directory_iterator it(target, ec), end;
        if (ec) throw AssetError("cannot read the folder " + target.string() + ": " + ec.message());
        for (; it != end; it.increment(ec)) {
            if (ec) throw AssetError("cannot read the folder " + target.string() + ": " + ec.message());
            if (it->is_regular_file(ec) && !Hidden(std::filesystem::relative(it->path(), target))) files.push_back(it->path());
        }
    } else if (std::filesystem::is_regular_file(target, ec)) {
        files.push_back(target);
    } else if (std::filesystem::is_directory(target.parent_path(), ec)) {
        // A single file of that name with any extension.
        for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec))
            if (entry.is_regular_file(ec) && entry.path().stem() == target.filename() &&
                !Hidden(entry.path().filename()))
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.generic_string() < b.generic_string(); });

    std::vector<AssetFile> out;
    out.reserve(files.size());
    for (const auto& f : files) {
        AssetFile a;
        a.name = f.stem().string();
        a.path = std::filesystem::relative(f, S().root.lexically_normal()).generic_string();
        a.kind = KindOf(f);
        a.bytes = ReadFile(f);
        out.push_back(std::move(a));
    }
    return out;
}

std::map<std::string, std::string> Assets::ReadFolder(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && path.back() == '/') path.pop_back();
    const std::filesystem::path dir = path.empty() ? S().root : Resolve(path);
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto& file : LoadAll(path + "/"))
        out[std::filesystem::relative(S().root.lexically_normal() / file.path, dir).generic_string()] =
            std::move(file.bytes);
    return out;
}

std::string Assets::ReadBytes(const std::string& name) {
    auto file = Resolve(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw AssetError("the asset " + file.string() + " does not exist");
    return ReadFile(file);
}

void Assets::ReleaseUnused() {
    auto& s = S();
    std::erase_if(s.sprites, [](const auto& kv) { return kv.second.use_count() == 1; });
    std::erase_if(s.textures, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void Assets::Clear() {
    S().sprites.clear();
    S().textures.clear();
    S().pictureSizes.clear();
}

size_t Assets::LoadedPictureCount() { return S().textures.size(); }

} // namespace Engine
