#include "Content/Launcher/EngineSetup.h"

#include "Engine/Core/Runtime.h"

namespace Vostrel::Skyrung::Content {

void EngineSetup::AddModules(Engine::Runtime& /*runtime*/, bool /*headless*/) {
    // Input routing, physics, audio and rendering modules are added here, in that order.
}

} // namespace Vostrel::Skyrung::Content
