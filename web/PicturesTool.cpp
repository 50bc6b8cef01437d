// skyrung_web_pictures: draws every SVG picture of the asset folder into a
// raster cache folder for each of the given pixel densities (OUT_DIR/1,
// OUT_DIR/2, ...), with the desktop's own rasteriser (librsvg and cairo) and
// raster cache, for the browser build to ship, one package per density: the
// browser draws no SVG, and a page loads the pictures of one density only.
//
//   skyrung_web_pictures ASSET_DIR OUT_DIR DENSITY...
#include "Engine/Assets/AssetError.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/LateLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: skyrung_web_pictures ASSET_DIR OUT_DIR DENSITY...\n";
        return 2;
    }
    const std::filesystem::path assets = argv[1], out = argv[2];
    std::vector<float> densities;
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const float d = std::strtof(argv[i], &end);
        if (!end || *end || !(d >= 0.25f && d <= 8.0f)) {
            std::cerr << "skyrung_web_pictures: a density is a number from 0.25 to 8, not '" << argv[i] << "'\n";
            return 2;
        }
        densities.push_back(d);
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        std::cerr << "skyrung_web_pictures: " << assets.string() << " is not a folder\n";
        return 2;
    }
    std::vector<std::string> names;
    for (auto it = std::filesystem::recursive_directory_iterator(assets, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".svg")
            names.push_back(std::filesystem::relative(it->path(), assets).generic_string());
    }
    std::sort(names.begin(), names.end());
    std::filesystem::create_directories(out, ec);
    try {
        Engine::Assets::SetRoot(assets);
        // Each density is drawn into a folder of its own (named as the
        // density, "1", "1.5", "2"), which the page's package of that density holds.
        for (float d : densities) {
            char folder[32];
            std::snprintf(folder, sizeof folder, "%g", static_cast<double>(d));
            const auto part = out / folder;
            std::filesystem::remove_all(part, ec);
            Engine::Assets::Clear();
            Engine::Assets::SetCacheFolder(part);
            Engine::Assets::SetPixelDensity(d);
            for (const auto& name : names) Engine::Assets::LoadTexture(name);
            Engine::Assets::Clear();
        }
        Engine::Assets::SetCacheFolder({});
    } catch (const Engine::AssetError& e) {
        std::cerr << "skyrung_web_pictures: " << e.what() << "\n";
        return 1;
    } catch (const Engine::LateLibraryError& e) {
        std::cerr << "skyrung_web_pictures: " << e.what() << "\n";
        return 1;
    }
    std::cout << names.size() << " pictures at " << densities.size() << " densities in " << out.string() << "\n";
    return 0;
}
