/*
 * Collects the asset files found at a resource path and returns their bytes in path order. LoadAll
 * hands the path to a loader set through SetLoader, or else to ReadFromFolder under Root.
 * ReadFromFolder gathers matching names first, sorts them, and reads contents last. The loader and
 * the root override are process-wide statics, so a change affects later calls.
 */
#include "Library/L10n/TextAssets.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace Vostrel::Mossgard::Library::L10n {
namespace {

TextAssets::Loader& CurrentLoader() {
    static TextAssets::Loader loader;
    return loader;
}

std::optional<std::filesystem::path>& RootOverride() {
    static std::optional<std::filesystem::path> root;
    return root;
}

// Binary mode keeps byte-order marks and line ends as they are on disk. An empty file gives an
// empty string, because only a bad input stream counts as a read failure.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the asset file '" + file.string() + "'");
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read the asset file '" + file.string() + "'");
    return out.str();
}

} // namespace

// Compares a lower-cased copy of the last extension, so "A.TXT" matches and "menu.txt.bak"
// doesn't.
bool TextAssets::IsTextFile(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    static const char* const text[] = {".properties", ".txt", ".text", ".json", ".xml", ".csv",
                                       ".yaml", ".yml", ".md", ".html", ".htm", ".bytes"};
    return std::any_of(std::begin(text), std::end(text), [&](const char* e) { return ext == e; });
}

std::filesystem::path TextAssets::Root() {
    // Worked out on each call: the override wins, then the environment variable, where an empty
    // value counts as unset.
    if (RootOverride()) return *RootOverride();
    if (const char* env = std::getenv("SKYRUNG_ASSET_DIR"); env && *env) return env;
    return std::filesystem::current_path() / "assets";
}

void TextAssets::SetRoot(std::filesystem::path root) { RootOverride() = std::move(root); }

void TextAssets::SetLoader(Loader loader) { CurrentLoader() = std::move(loader); }

std::vector<TextAsset> TextAssets::LoadAll(const std::string& resourcePath) {
    if (CurrentLoader()) return CurrentLoader()(resourcePath);
    return ReadFromFolder(Root(), resourcePath);
}

std::vector<TextAsset> TextAssets::ReadFromFolder(const std::filesystem::path& root, const std::string& resourcePath) {
    namespace fs = std::filesystem;
    std::string clean = resourcePath;
    while (!clean.empty() && clean.back() == '/') clean.pop_back();
    // A resource path names something inside the asset folder, never outside it.
    fs::path relative = fs::path(clean).lexically_normal();
    // The check follows normalisation, so "a/../../b" has become "../b" and is caught by its first
    // element.
    if (relative.is_absolute() || (!relative.empty() && *relative.begin() == ".."))
        throw std::runtime_error("the resource path '" + resourcePath + "' leaves the asset folder");
    std::vector<std::pair<std::string, fs::path>> found;
    std::error_code ec;
    fs::path target = root / relative;
    // A missing folder is no error: the search goes on to single files and may return an empty
    // list.
    if (fs::is_directory(target, ec)) {
        for (auto it = fs::recursive_directory_iterator(target, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string rel = fs::relative(it->path(), root, ec).generic_string();
            found.emplace_back(rel, it->path());
        }
        if (ec) throw std::runtime_error("cannot list the asset folder '" + target.string() + "': " + ec.message());
    }
    // The single file by that name, whatever its extension.
    fs::path folder = target.parent_path();
    std::string stem = target.filename().string();
    if (!stem.empty() && fs::is_directory(folder, ec)) {
        for (auto& entry : fs::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            // For "Languages/en" this takes "en.properties", but not "en.old.properties" (its stem
            // is "en.old") or a file without an extension. Matches join those from a folder of the
            // same name.
            if (entry.path().stem().string() != stem || entry.path().extension().empty()) continue;
            found.emplace_back(fs::relative(entry.path(), root, ec).generic_string(), entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting by relative path makes the result
    // repeatable.
    std::sort(found.begin(), found.end());
    std::vector<TextAsset> assets;
    for (auto& [rel, file] : found) assets.push_back({rel, ReadFile(file), IsTextFile(file)});
    return assets;
}

} // namespace Vostrel::Mossgard::Library::L10n
