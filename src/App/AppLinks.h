#pragma once
// The addresses the game opens outside itself: the pages of the game on two
// social networks and in the app store. They are settings, read from a JSON
// file of the assets ({"social_1": ..., "social_2": ..., "store": ...}); an
// empty address means the game has no such page (its button is not shown,
// and the rating prompt leads to the desktop's software centre instead).
// Only http and https addresses, and the game's own software-centre page,
// are ever opened.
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

    // The game's page in the desktop's software centre: "appstream:" and the
    // metainfo's id (packaging/net.vostrel.Skyrung.metainfo.xml).
    static constexpr const char* SoftwareCentrePage = "appstream:net.vostrel.Skyrung";
    // Where the rating prompt's "yes" leads: the store address, else the software centre's page.
    std::string RatingPage() const { return store.empty() ? SoftwareCentrePage : store; }

    // Whether the address is an http or https address with a host.
    static bool IsWebAddress(const std::string& url);
    // Opens the address through the platform (logged and not opened headless);
    // anything but an http or https address or SoftwareCentrePage is refused
    // with a log line.
    // False when refused or when there is no running engine.
    static bool Open(const std::string& url);
};

} // namespace Vostrel::Skyrung::App
