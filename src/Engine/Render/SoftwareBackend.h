#pragma once
// The headless backend: frames are drawn into memory and kept for
// screenshots; nothing needs a display.
#include "Engine/Render/RenderBackend.h"

namespace Engine {

class SoftwareBackend : public RenderBackend {
public:
    explicit SoftwareBackend(float pixelDensity = 1.0f) : RenderBackend(pixelDensity) {}
};

} // namespace Engine
