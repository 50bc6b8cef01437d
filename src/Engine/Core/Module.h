#pragma once
// An engine service that takes part in the frame: input routing, physics,
// audio, rendering. The runtime calls the hooks in the frame's order.
#include <filesystem>
#include <string>

namespace Engine {

class Module {
public:
    virtual ~Module() = default;
    // First in the frame, after focus and pause changes: turns this frame's
    // raw input into events for components.
    virtual void ProcessInput() {}
    // Once per fixed physics step, after the components' physics-step calls.
    virtual void PhysicsStep(float /*dt*/) {}
    // After the components' late updates, before destroyed objects are removed.
    virtual void AfterLateUpdate() {}
    // Last in the frame: draws the frame's picture.
    virtual void Render() {}
    // Writes the current frame as PNG; false with `error` set when it cannot.
    virtual bool Screenshot(const std::filesystem::path& /*file*/, std::string& error) {
        error = "this module takes no screenshots";
        return false;
    }
    virtual bool TakesScreenshots() const { return false; }
};

} // namespace Engine
