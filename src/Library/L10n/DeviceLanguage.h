#pragma once
// The language the desktop asks programs to speak, read as desktop programs
// read it: the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty names a locale ("ru_RU.UTF-8", "pt_BR", "de_DE@euro"), whose language
// part ("ru") is the answer. The plain locales C and POSIX, and none at all,
// answer "" (no language asked for).
#include <functional>
#include <string>

namespace Vostrel::Mossgard::Library::L10n {

class DeviceLanguage {
public:
    DeviceLanguage() = delete;

    using Lookup = std::function<const char*(const char* name)>;
    // From the process's environment, or from `lookup` (tests).
    static std::string FromEnvironment();
    static std::string FromEnvironment(const Lookup& lookup);
    // The language part of a locale name, in lower case; "" for C, POSIX or
    // a name whose language part is not two or three letters.
    static std::string LanguageOf(const std::string& locale);
};

} // namespace Vostrel::Mossgard::Library::L10n
