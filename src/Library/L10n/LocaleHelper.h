#pragma once
// The component on the container object that chooses the locale and answers
// text lookups. The locale is the one stored under "LocaleHelper_key" in the
// preference store when it is supported, otherwise the one the designer
// pairs with the device's language, otherwise the first supported one (with
// one line in the log naming the language that has no texts).
//
// The live helper (the one on the first container object) is LocaleHelper::Current();
// a helper on a duplicate container object, which is being destroyed, does nothing.
#include "Engine/Core/Component.h"
#include "Library/L10n/TextHelper.h"

#include <optional>
#include <string>
#include <vector>

namespace Vostrel::Mossgard::Library::L10n {

class LocaleHelper : public Engine::Component {
public:
    static constexpr const char* PrefName = "LocaleHelper_key";

    // `localeKeys` name the folders or files under "Languages/"; `languages`
    // are the device languages (ISO 639-1, "en", "ru") that select them, element for element.
    LocaleHelper(std::vector<std::string> localeKeys = {}, std::vector<std::string> languages = {});
    ~LocaleHelper() override;

    // The live helper, or nullptr.
    static LocaleHelper* Current() { return _current; }
    // A language chosen for this run (the command line): while set, a helper
    // being created takes the locale of that language, as it would of the
    // device's, in place of the stored choice, and stores nothing. "" clears it.
    static void SetRunLanguage(std::string language) { _runLanguage = std::move(language); }
    static const std::string& RunLanguage() { return _runLanguage; }

    void ApplyLocale(const std::string& localeKey);
    // Stores the choice (without writing the store to disk) and applies it.
    void SetLocale(const std::string& localeKey);
    std::string GetDefaultLocaleKey() const;
    std::string GetCurrentLocaleKey() const { return _localeKey; }
    std::string GetNextLocale() const;
    // GetNextLocale in upper case: the label of a language switch.
    std::string GetNextLocaleKey() const;

    std::string GetText(const std::string& key) const;
    std::vector<std::string> GetText(const std::vector<std::string>& keys) const;

    const std::vector<std::string>& LocaleKeys() const { return _localeKeys; }
    const std::vector<std::string>& Languages() const { return _languages; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Forget();

    // The language in use: the run's when set, else the device's.
    std::string Language() const;

    static LocaleHelper* _current;
    static std::string _runLanguage;

    std::vector<std::string> _localeKeys;
    std::vector<std::string> _languages;
    std::string _localeKey;
    std::optional<TextHelper> _textHelper;
};

} // namespace Vostrel::Mossgard::Library::L10n
