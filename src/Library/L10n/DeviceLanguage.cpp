/*
 * Takes the first non-empty locale variable and cuts it down to a lower-case language code, with
 * the variable lookup passed in as a function.
 */
#include "Library/L10n/DeviceLanguage.h"

#include <cctype>
#include <cstdlib>

namespace Vostrel::Mossgard::Library::L10n {

std::string DeviceLanguage::LanguageOf(const std::string& locale) {
    std::string language = locale.substr(0, locale.find_first_of("_.@-"));
    if (language.size() < 2 || language.size() > 3) return "";
    for (char& c : language) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return "";
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return language;
}

std::string DeviceLanguage::FromEnvironment(const Lookup& lookup) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(name);
        // The first variable with a value decides, even if it names no language: LC_ALL=C with
        // LANG=ru_RU.UTF-8 gives "", not "ru".
        if (value && *value) return LanguageOf(value);
    }
    return "";
}

std::string DeviceLanguage::FromEnvironment() {
    return FromEnvironment([](const char* name) { return std::getenv(name); });
}

} // namespace Vostrel::Mossgard::Library::L10n
