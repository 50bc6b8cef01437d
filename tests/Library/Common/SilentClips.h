#pragma once
// Silent audio clips of a given length and the frame step of the player tests.
#include "Engine/Audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace Testing {

inline constexpr float Frame = 1.0f / 60;

inline std::shared_ptr<Engine::AudioClip> SilentClip(const std::string& name, double seconds) {
    return std::make_shared<Engine::AudioClip>(name, 8000, std::vector<float>(static_cast<size_t>(seconds * 8000)));
}

} // namespace Testing
