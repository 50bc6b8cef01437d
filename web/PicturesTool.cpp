// skyrung_web_pictures: draws every SVG picture of the asset folder into a
// raster cache folder at the given pixel densities, with the desktop's own
// rasteriser (librsvg and cairo) and raster cache, for the browser build to
// ship: the browser draws no SVG.
//
//   skyrung_web_pictures ASSET_DIR OUT_DIR DENSITY...
#include "Engine/Assets/AssetError.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/LateLibrary.h"

#include <algorithm>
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
        // Each density is drawn into a folder of its own, then moved in: one
        // cache folder keeps at most 128 MB and would give up the oldest.
        for (float d : densities) {
            const auto part = out / ("density-" + std::to_string(d));
            std::filesystem::remove_all(part, ec);
            Engine::Assets::Clear();
            Engine::Assets::SetCacheFolder(part);
            Engine::Assets::SetPixelDensity(d);
            for (const auto& name : names) Engine::Assets::LoadTexture(name);
            Engine::Assets::Clear();
            for (const auto& entry : std::filesystem::directory_iterator(part))
                std::filesystem::rename(entry.path(), out / entry.path().filename());
            std::filesystem::remove(part);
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
