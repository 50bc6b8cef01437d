#pragma once
// A file of sound recipes, read into named clips:
//   { "sampleRate": 44100, "sounds": { "jump": <recipe>, "coin": <recipe>, ... } }
// (recipes: see SoundRecipe.h). Each clip knows its length at once and is
// synthesised the first time an output plays it. Long clips (music, at least
// SoundCache::LongClipSeconds) are kept in the asset catalogue's cache folder
// (Assets::CacheFolder) once synthesised, keyed by their recipe, and read
// from there by later runs.
#include "Engine/Audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class SoundBank {
public:
    SoundBank() = delete;

    // The clips of a recipe file's text, in the file's order; `source` names the
    // file in errors. Throws SoundRecipeError.
    static std::vector<std::shared_ptr<AudioClip>> Parse(const std::string& text, const std::string& source);
    // The same from a file, or from an asset name under the asset folder.
    static std::vector<std::shared_ptr<AudioClip>> LoadFile(const std::filesystem::path& file);
    static std::vector<std::shared_ptr<AudioClip>> LoadAsset(const std::string& assetName);
};

} // namespace Engine
