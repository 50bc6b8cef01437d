#pragma once
// The addresses the game opens outside itself: the pages of the game on two
// social networks and in the app store. They are settings, read from a JSON
// file of the assets ({"social_1": ..., "social_2": ..., "store": ...}), and
// only http and https addresses are ever opened.
#include <string>

namespace Vostrel::Skyrung::App {

class AppLinks {
public:
    static constexpr const char* DefaultAsset = "Settings/Links.json";

    std::string social1;
    std::string social2;
    std::string store;

    // Reads the settings; a missing or malformed file, or a missing or non-text
    // entry, throws std::runtime_error naming the file and the entry.
    static AppLinks Load(const std::string& asset = DefaultAsset);
    static AppLinks Parse(const std::string& text, const std::string& sourceName);

    // Whether the address is an http or https address with a host.
    static bool IsWebAddress(const std::string& url);
    // Opens the address through the platform (logged and not opened headless);
    // anything but an http or https address is refused with a log line.
    // False when refused or when there is no running engine.
    static bool Open(const std::string& url);
};

} // namespace Vostrel::Skyrung::App
