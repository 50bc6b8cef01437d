#pragma once
// The component on the container object that chooses the locale and answers
// text lookups. The locale is the one of the language chosen for the run
// when it has texts, else the one stored under "LocaleHelper_key" in the
// preference store (the player's choice), else the one the designer pairs
// with the desktop's language, else the first supported one. A run language
// without texts, or a stored key that is not a supported locale, falls back to
// the desktop's with one line in the log; so does a desktop language without
// texts (to the first locale).
//
// The live helper (the one on the first container object) is LocaleHelper::Current();
// a helper on a duplicate container object, which is being destroyed, does nothing.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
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
    // Stores the choice (without writing the store to disk), applies it and
    // raises LocaleChanged with the locale now in use.
    void SetLocale(const std::string& localeKey);
    // Raised after SetLocale, so that texts on screen can be shown again at once.
    static Engine::Event<const std::string&> LocaleChanged;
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
    // Applies `localeKey`, or the desktop's locale when it is not supported;
    // `refused` (not empty) says why a choice was not used, for the log.
    void Apply(const std::string& localeKey, const std::string& refused);
    bool Supported(const std::string& localeKey) const;
    // The locale key the designer pairs with `language`; "" when none.
    std::string KeyOfLanguage(const std::string& language) const;

    // The desktop's language.
    std::string Language() const;

    static LocaleHelper* _current;
    static std::string _runLanguage;

    std::vector<std::string> _localeKeys;
    std::vector<std::string> _languages;
    std::string _localeKey;
    std::optional<TextHelper> _textHelper;
};

} // namespace Vostrel::Mossgard::Library::L10n
