/*
 * Chooses the locale whose texts are loaded and hands them out by key. One helper at a time is the
 * live one, held in a static pointer; OnCreate claims that place, creates the text store and
 * applies the first locale. Later changes come through SetLocale, which stores the choice, loads
 * the texts and tells the listeners. Locale keys and languages are two parallel lists, so an index
 * found in one is used in the other.
 */
#include "Library/L10n/LocaleHelper.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Runtime.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Vostrel::Mossgard::Library::L10n {

// Null while no helper is live; set in OnCreate and cleared by Forget.
LocaleHelper* LocaleHelper::_current = nullptr;
std::string LocaleHelper::_runLanguage;
Engine::Event<const std::string&> LocaleHelper::LocaleChanged;

LocaleHelper::LocaleHelper(std::vector<std::string> localeKeys, std::vector<std::string> languages)
    : _localeKeys(std::move(localeKeys)), _languages(std::move(languages)) {}

// Forget runs from here and from OnDestroy, so the static pointer is cleared whichever comes
// first; the second call changes nothing.
LocaleHelper::~LocaleHelper() { Forget(); }

void LocaleHelper::OnCreate() {
    // Every locale key needs its language.
    if (_localeKeys.size() != _languages.size()) throw std::runtime_error("Keys count not equals to languages count");
    // Only the live helper loads; one on a duplicate container does nothing.
    if (_current && _current != this) return;
    _current = this;
    // Created before Apply, which loads no texts without it.
    _textHelper.emplace();
    // The run's language beats the player's choice, which beats the desktop's;
    // whatever cannot be used falls back to the desktop's with one line saying why.
    if (!_runLanguage.empty()) {
        // The run's setting is a language, while the stored choice below is a locale key, so only
        // this one has to be translated.
        std::string key = KeyOfLanguage(_runLanguage);
        if (key.empty()) return Apply("", "no texts in the language '" + _runLanguage + "' asked for");
        return Apply(key, "");
    }
    std::string stored = Engine::Preferences::GetString(PrefName, "");
    if (!stored.empty() && !Supported(stored))
        return Apply("", "the language stored under " + std::string(PrefName) + " ('" + stored + "') is not known");
    // With nothing stored the key is empty, and Apply turns to the desktop's language.
    Apply(stored, "");
}

bool LocaleHelper::Supported(const std::string& localeKey) const {
    return std::find(_localeKeys.begin(), _localeKeys.end(), localeKey) != _localeKeys.end();
}

// With keys "en_US", "ru_RU" and languages "en", "ru", the language "ru" is at index 1 and gives
// "ru_RU". An unknown language gives an empty string, which callers read as not found.
std::string LocaleHelper::KeyOfLanguage(const std::string& language) const {
    auto it = std::find(_languages.begin(), _languages.end(), language);
    if (it == _languages.end()) return "";
    auto index = static_cast<size_t>(it - _languages.begin());
    return index < _localeKeys.size() ? _localeKeys[index] : "";
}

void LocaleHelper::OnDestroy() { Forget(); }

void LocaleHelper::Forget() {
    // Compared with this, so that a duplicate helper going away does not unset the live one.
    if (_current == this) _current = nullptr;
}

void LocaleHelper::ApplyLocale(const std::string& localeKey) { Apply(localeKey, ""); }

// An unsupported key is replaced by the default one. `refused` says why an earlier choice was
// dropped and is empty when there is nothing to explain.
void LocaleHelper::Apply(const std::string& localeKey, const std::string& refused) {
    if (_localeKeys.empty()) {
        Engine::Log::Error("[LocaleHelper] ApplyLocale : no locale keys are set, so no texts are loaded");
        return;
    }
    bool supported = Supported(localeKey);
    _localeKey = supported ? localeKey : GetDefaultLocaleKey();
    if (!supported) {
        std::string language = Language();
        bool desktopKnown = !KeyOfLanguage(language).empty();
        // A refused choice is logged with its reason. Without one, a line is written only when the
        // desktop's language has no texts either; falling back to a known desktop language is the
        // normal case and stays silent.
        if (!refused.empty())
            Engine::Log::Info("[LocaleHelper] ApplyLocale : " + refused + ", the desktop's language ('" + language +
                              "') gives " + _localeKey);
        else if (!desktopKnown)
            Engine::Log::Info("[LocaleHelper] ApplyLocale : no texts in the language '" + language + "', " +
                              _localeKey + " is used");
    }
    // A helper that never became the live one has no texts to load.
    if (!_textHelper) {
        // The key chosen above is kept all the same, so GetNextLocale still works on such a
        // helper.
        Engine::Log::Warning("[LocaleHelper] ApplyLocale : " + _localeKey + " on a helper that holds no texts");
        return;
    }
    _textHelper->SetLocale(_localeKey);
}

void LocaleHelper::SetLocale(const std::string& localeKey) {
    Engine::Preferences::SetString(PrefName, localeKey);
    ApplyLocale(localeKey);
    // Raised last, so listeners that fetch texts get the new ones. They receive the key in use,
    // which differs from the argument when that one was not supported.
    LocaleChanged.Raise(_localeKey);
}

std::string LocaleHelper::GetDefaultLocaleKey() const {
    if (_localeKeys.empty()) return "";
    std::string language = Language();
    auto it = std::find(_languages.begin(), _languages.end(), language);
    // A desktop language without texts gives the first key, so the order of the list decides the
    // final fallback.
    if (it == _languages.end()) return _localeKeys.front();
    auto index = static_cast<size_t>(it - _languages.begin());
    return index < _localeKeys.size() ? _localeKeys[index] : _localeKeys.front();
}

std::string LocaleHelper::Language() const {
    auto* rt = Engine::Runtime::Current();
    // Without a running engine the language counts as English.
    return rt ? rt->DeviceLanguage() : "en";
}

// Steps through the keys in list order and wraps round: with three keys, the third is followed by
// the first. A current key that is not in the list also leads to the first.
std::string LocaleHelper::GetNextLocale() const {
    if (_localeKeys.empty()) return "";
    auto it = std::find(_localeKeys.begin(), _localeKeys.end(), _localeKey);
    if (it == _localeKeys.end()) return _localeKeys.front();
    ++it;
    return it == _localeKeys.end() ? _localeKeys.front() : *it;
}

// The upper-case form of the next key. Keys are compared exactly, so "RU" made from "ru" would not
// be accepted by SetLocale; use GetNextLocale for that.
std::string LocaleHelper::GetNextLocaleKey() const {
    std::string s = GetNextLocale();
    // Taken as unsigned char because toupper is undefined for negative values, which a plain char
    // can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

std::string LocaleHelper::GetText(const std::string& key) const {
    // Without loaded texts the key itself comes back, so a caller still has something to show.
    return _textHelper ? _textHelper->GetText(key) : key;
}

std::vector<std::string> LocaleHelper::GetText(const std::vector<std::string>& keys) const {
    if (_textHelper) return _textHelper->GetText(keys);
    return keys;
}

} // namespace Vostrel::Mossgard::Library::L10n
