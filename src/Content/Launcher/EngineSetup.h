#pragma once
// Puts the engine's modules into a runtime, in frame order: input routing,
// physics, audio, rendering.
namespace Engine { class Runtime; }

namespace Vostrel::Skyrung::Content {

class EngineSetup {
public:
    static void AddModules(Engine::Runtime& runtime, bool headless);
};

} // namespace Vostrel::Skyrung::Content
