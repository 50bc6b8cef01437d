#pragma once
// Makes the image on its own object take clicks only on pixels at least
// AlphaThreshold opaque, so the transparent corners of a round button let
// the pointer through.
#include "Engine/Core/Component.h"

namespace Vostrel::Mossgard::Library::View {

class OpaqueClickButton : public Engine::Component {
public:
    explicit OpaqueClickButton(float alphaThreshold = 0.4f) : _alphaThreshold(alphaThreshold) {}
    float AlphaThreshold() const { return _alphaThreshold; }

protected:
    void OnStart() override;

private:
    float _alphaThreshold;
};

} // namespace Vostrel::Mossgard::Library::View
