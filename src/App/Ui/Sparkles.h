#pragma once
// A short burst of sparkles around an element: the children of its object
// that carry an Image fly out from its centre along evenly spread directions,
// shrinking and fading, each time the element is shown. Real seconds drive
// it, and nothing is drawn at random, so the burst looks the same every time.
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <vector>

namespace Engine { class Image; }

namespace Vostrel::Skyrung::App::Ui {

class Sparkles : public Engine::Cloneable<Sparkles> {
public:
    // Sparkles reach `radius` (world units) from the centre in `seconds`.
    explicit Sparkles(float radius = 2.0f, float seconds = 0.9f) : _radius(radius), _seconds(seconds) {}
    Sparkles(const Sparkles& other) : Cloneable(other), _radius(other._radius), _seconds(other._seconds) {}

    void Play();
    bool Playing() const { return _playing; }

protected:
    void OnCreate() override;
    void OnEnable() override { Play(); }
    void OnUpdate() override;

private:
    void Place(float t);

    float _radius;
    float _seconds;
    std::vector<Engine::Image*> _sparks;
    std::vector<Engine::Color> _colors;
    float _time = 0;
    bool _playing = false;
};

} // namespace Vostrel::Skyrung::App::Ui
