#pragma once
// A temporary asset folder for the asset catalogue's tests: the catalogue reads
// from it, with no cache and density 1, and is cleared again afterwards.
#include "Engine/Assets/AssetError.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace Testing {

// Twenty by ten pixels: a red square and a half-transparent blue one.
inline const char* RedBox = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">
  <rect x="0" y="0" width="10" height="10" fill="#ff0000"/>
  <rect x="10" y="0" width="10" height="10" fill="#0000ff" fill-opacity="0.5"/>
</svg>)";

struct AssetsFolder {
    TempDir dir{"skyrung-assets"};
    AssetsFolder() {
        Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
        Engine::Assets::SetRoot(dir.Path());
        Engine::Assets::SetPixelDensity(1);
        Engine::Assets::SetCacheFolder({});
        Engine::Assets::SetDrawOnDemand(false);
        Engine::Assets::Clear();
    }
    ~AssetsFolder() {
        Engine::Assets::Clear();
        Engine::Assets::SetRoot({});
        Engine::Assets::SetCacheFolder({});
        Engine::Assets::SetPixelDensity(1);
        Engine::Assets::SetDrawOnDemand(false);
    }
    void Write(const std::string& name, const std::string& bytes) {
        auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

// The message of the asset error `f` throws, or "(no error)".
inline std::string AssetErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Engine::AssetError& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace Testing
