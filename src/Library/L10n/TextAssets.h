#pragma once
// Where the locale files come from: every asset at a resource path, that is
// the files of the folder by that name (and its subfolders), or the single
// file by that name with any extension, in path order. By default they are
// read from the asset folder on disk; the engine's asset catalogue can take
// over through SetLoader.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Vostrel::Mossgard::Library::L10n {

struct TextAsset {
    std::string path;    // resource path with extension, for example "Languages/en/menu.properties"
    std::string bytes;
    bool isText = true;  // false for anything that is not a text file (a picture, a sound)
};

class TextAssets {
public:
    using Loader = std::function<std::vector<TextAsset>(const std::string& resourcePath)>;

    TextAssets() = delete;

    // Every asset at `resourcePath`, through the loader. A file that cannot be
    // read fails with std::runtime_error naming it.
    static std::vector<TextAsset> LoadAll(const std::string& resourcePath);
    // Replaces the loader; an empty one goes back to reading the asset folder.
    static void SetLoader(Loader loader);

    // The asset folder read by default: $SKYRUNG_ASSET_DIR, else "assets" in the working folder.
    static std::filesystem::path Root();
    static void SetRoot(std::filesystem::path root);

    // The default loader's work, on any folder.
    static std::vector<TextAsset> ReadFromFolder(const std::filesystem::path& root, const std::string& resourcePath);
    // Whether a file name is a text asset by its extension (.properties, .txt, .json, ...).
    static bool IsTextFile(const std::filesystem::path& file);
};

} // namespace Vostrel::Mossgard::Library::L10n
