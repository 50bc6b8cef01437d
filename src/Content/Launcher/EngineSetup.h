#pragma once
// Puts the engine's modules into a runtime, in frame order: input routing,
// physics, audio, rendering.
namespace Engine { class Runtime; }

namespace Vostrel::Skyrung::Content {

class EngineSetup {
public:
    // The desktop entry's id (packaging/<id>.desktop, the metainfo's id): the window's class.
    static constexpr const char* DesktopId = "net.vostrel.Skyrung";
    // The game's icon among the assets (the installed icons are drawn from it too).
    static constexpr const char* IconAsset = "Icons/net.vostrel.Skyrung.svg";

    static void AddModules(Engine::Runtime& runtime, bool headless);
};

} // namespace Vostrel::Skyrung::Content
