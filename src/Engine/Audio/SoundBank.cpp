/*
 * Turns a JSON document of named recipes into clips, in the document's order. Parse checks the
 * structure and throws SoundRecipeError naming the source; LoadFile and LoadAsset fetch the text
 * for it. Nothing is synthesised while parsing: each clip gets a frame count and a render function
 * for when its samples are needed. When there is a cache folder, long clips look there before
 * synthesising and save what they made.
 */
#include "Engine/Audio/SoundBank.h"

#include "Engine/Assets/AssetError.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Audio/SoundCache.h"
#include "Engine/Audio/SoundRecipe.h"
#include "Engine/Audio/SoundRecipeError.h"
#include "Engine/Audio/Synth.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace Engine {
namespace {

// What a long clip's kept samples are found by: the recipe (its keys in order)
// and the synthesiser's edition, raised whenever a recipe comes to sound
// different, so that samples made before are not taken for new ones.
constexpr int SynthEdition = 1;

// Plain JSON keeps its keys sorted, so {"b":1,"a":2} and {"a":2,"b":1} give the same cache key and
// share kept samples. The clip's name is not part of it; rate and frame count go to the cache
// separately.
std::string CacheKey(const nlohmann::json& recipe) {
    return "synth " + std::to_string(SynthEdition) + " " + recipe.dump();
}

} // namespace

std::vector<std::shared_ptr<AudioClip>> SoundBank::Parse(const std::string& text, const std::string& source) {
    nlohmann::ordered_json doc;
    // A key given twice in one object would silently hide the first one.
    std::vector<std::set<std::string>> keys;
    std::string duplicate;
    // Each open object has its own set of keys, so a key may recur in sibling objects: in
    // {"a":{"x":1},"b":{"x":2}} each x lands in a different set. Only the first duplicate is
    // remembered, and it is reported after parsing, so a syntax error comes first.
    auto check = [&](int, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json& parsed) {
        using Event = nlohmann::ordered_json::parse_event_t;
        if (event == Event::object_start) keys.emplace_back();
        else if (event == Event::object_end && !keys.empty()) keys.pop_back();
        else if (event == Event::key && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second &&
                 duplicate.empty())
            duplicate = parsed.get<std::string>();
        return true;
    };
    try {
        doc = nlohmann::ordered_json::parse(text, check);
    } catch (const nlohmann::json::parse_error& e) {
        throw SoundRecipeError(source + ": not valid JSON (" + e.what() + ")");
    }
    if (!duplicate.empty()) throw SoundRecipeError(source + ": the key \"" + duplicate + "\" appears twice in one object");
    if (!doc.is_object()) throw SoundRecipeError(source + ": expected an object with \"sounds\"");
    for (auto& [key, value] : doc.items())
        if (key != "sampleRate" && key != "sounds") throw SoundRecipeError(source + ": unknown key \"" + key + "\"");
    int rate = AudioClip::DefaultSampleRate;
    if (auto it = doc.find("sampleRate"); it != doc.end()) {
        // The integer test turns away 44100.0 as well; reading 64 bits keeps a large number from
        // wrapping into the range when narrowed to int.
        if (!it->is_number_integer() || it->get<int64_t>() < 8000 || it->get<int64_t>() > 192000)
            throw SoundRecipeError(source + ": \"sampleRate\" must be a whole number of Hz from 8000 to 192000");
        rate = it->get<int>();
    }
    auto sounds = doc.find("sounds");
    if (sounds == doc.end() || !sounds->is_object() || sounds->empty())
        throw SoundRecipeError(source + ": \"sounds\" must be an object of named recipes");
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (auto& [name, recipeJson] : sounds->items()) {
        if (name.empty()) throw SoundRecipeError(source + ": a sound needs a name");
        // The recipe reader works on plain JSON; key order does not matter inside a recipe.
        nlohmann::json plain = nlohmann::json::parse(recipeJson.dump());
        // Shared with the render function, which outlives this loop.
        auto recipe = std::make_shared<SoundRecipe>(SoundRecipe::FromJson(name, plain, source + ": sound '" + name + "'"));
        // The length comes from the recipe and rate, before any rendering; 88200 frames at 44100
        // Hz count as 2 s.
        size_t frames = Synth::FrameCount(*recipe, rate);
        if (static_cast<double>(frames) / rate < SoundCache::LongClipSeconds || Assets::CacheFolder().empty()) {
            clips.push_back(std::make_shared<AudioClip>(
                name, rate, frames,
                AudioClip::StoppableRender([recipe, rate](const std::atomic<bool>& stop) { return Synth::Render(*recipe, rate, &stop); })));
            continue;
        }
        // A long clip (music): its samples are kept in the cache folder, keyed by the recipe.
        clips.push_back(std::make_shared<AudioClip>(
            name, rate, frames,
            AudioClip::StoppableRender([recipe, rate, frames, key = CacheKey(plain), folder = Assets::CacheFolder()](
                                           const std::atomic<bool>& stop) {
                const SoundCache cache(folder);
                if (auto kept = cache.Find(key, rate, frames)) return std::move(*kept);
                auto samples = Synth::Render(*recipe, rate, &stop);
                // A stopped render may be cut short, and storing it would hand later runs
                // incomplete samples; a wrong frame count is kept out of the cache for the same
                // reason.
                if (!stop.load() && samples.size() == frames) cache.Store(key, rate, samples);
                return samples;
            })));
    }
    return clips;
}

std::vector<std::shared_ptr<AudioClip>> SoundBank::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SoundRecipeError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

std::vector<std::shared_ptr<AudioClip>> SoundBank::LoadAsset(const std::string& assetName) {
    std::string text;
    try {
        text = Assets::ReadBytes(assetName);
    } catch (const AssetError& e) {
        // Rethrown as SoundRecipeError, so an unreadable asset and a malformed document reach the
        // caller as one type.
        throw SoundRecipeError(e.what());
    }
    return Parse(text, assetName);
}

} // namespace Engine
