#include "Library/L10n/TextHelper.h"

#include "Engine/Assets/Assets.h"
#include "Engine/Core/Log.h"
#include "Library/L10n/PropertiesUtils.h"

#include <stdexcept>

namespace Vostrel::Mossgard::Library::L10n {

std::optional<std::string> TextHelper::_currentLocaleKey;
std::unordered_map<std::string, std::string> TextHelper::_textTable;

TextHelper::TextHelper() {
    _textTable = {};
    // A table emptied here must be filled again, even for the locale loaded before.
    _currentLocaleKey.reset();
}

void TextHelper::SetLocale(const std::string& localeKey) {
    // The locale already loaded stays as it is.
    if (_currentLocaleKey && *_currentLocaleKey == localeKey) return;
    Engine::Log::Info("[TextHelper] load: " + localeKey);
    // The old texts go before the new ones are read.
    _textTable.clear();
    // Every text file of the locale's folder, in turn.
    std::string path = std::string(Folder) + localeKey;
    std::vector<Engine::AssetFile> assets;
    try {
        assets = Engine::Assets::LoadAll(path);
    } catch (const std::exception& e) {
        Engine::Log::Error("[TextHelper] load: " + path + " : " + e.what());
        throw;
    }
    if (assets.empty()) Engine::Log::Warning("[TextHelper] load: no text files at " + path);
    for (const auto& asset : assets) {
        if (asset.kind != Engine::AssetKind::Text) {
            Engine::Log::Error("[TextHelper] load: " + asset.path + " : not a text asset");
            throw std::runtime_error("the asset '" + asset.path + "' is not a text asset");
        }
        try {
            PropertiesUtils::Load(_textTable, asset.bytes);
        } catch (const std::exception& e) {
            Engine::Log::Error("[TextHelper] load: " + asset.path + " : " + e.what());
            throw;
        }
    }
    // The locale counts as loaded only once every file has been read.
    _currentLocaleKey = localeKey;
}

std::string TextHelper::GetText(const std::string& key) const {
    auto it = _textTable.find(key);
    return it == _textTable.end() ? key : it->second;
}

std::vector<std::string> TextHelper::GetText(const std::vector<std::string>& keys) const {
    std::vector<std::string> out;
    out.reserve(keys.size());
    for (const auto& k : keys) out.push_back(GetText(k));
    return out;
}

} // namespace Vostrel::Mossgard::Library::L10n
