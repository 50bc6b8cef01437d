/*
 * Reads three addresses from a JSON settings asset and hands web addresses to the platform to
 * open. Load fetches the text and Parse checks its structure, both turning failures into a
 * runtime_error that names the source. The form of an address is not judged while loading but in
 * Open, so a bad one fails only when it is used.
 */
#include "App/AppLinks.h"

#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Vostrel::Skyrung::App {

AppLinks AppLinks::Load(const std::string& asset) {
    std::string text;
    try {
        text = Engine::Assets::ReadBytes(asset);
    } catch (const std::exception& e) {
        throw std::runtime_error("[AppLinks] cannot read the address settings " + asset + ": " + e.what());
    }
    return Parse(text, asset);
}

AppLinks AppLinks::Parse(const std::string& text, const std::string& sourceName) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("[AppLinks] " + sourceName + " is not valid JSON: " + e.what());
    }
    // Text such as [] or 5 is valid JSON and passes the parser, so the shape needs its own test
    // before entries are looked up.
    if (!json.is_object()) throw std::runtime_error("[AppLinks] " + sourceName + " must hold one JSON object");
    auto entry = [&](const char* key) {
        auto it = json.find(key);
        // A number or null is treated like a missing key, with one message for both. An empty
        // string passes here and is refused later by IsWebAddress.
        if (it == json.end() || !it->is_string())
            throw std::runtime_error("[AppLinks] " + sourceName + " needs the text entry \"" + key + "\"");
        return it->get<std::string>();
    };
    AppLinks links;
    links.social1 = entry("social_1");
    links.social2 = entry("social_2");
    links.store = entry("store");
    return links;
}

bool AppLinks::IsWebAddress(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t hostAt = 0;
    if (lower.rfind("https://", 0) == 0) hostAt = 8;
    else if (lower.rfind("http://", 0) == 0) hostAt = 7;
    else return false;
    if (hostAt >= url.size() || url[hostAt] == '/') return false;
    // No spaces or control characters anywhere.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool AppLinks::Open(const std::string& url) {
    // Tested before the engine is looked up, so a refused address is logged even when no engine is
    // running.
    if (!IsWebAddress(url)) {
        Engine::Log::Warning("[AppLinks] Open : refused, not an http or https address: \"" + url + "\"");
        return false;
    }
    auto* runtime = Engine::Runtime::Current();
    if (!runtime) return false;
    runtime->OpenUrl(url);
    return true;
}

} // namespace Vostrel::Skyrung::App
