#pragma once
// Makes the text label on its own object pulse: every frame its alpha is
// (m + 1) / 2 + (1 - m) sin(phase), the phase growing by `speed` radians per
// second of game time; alphas outside 0..1 draw as 0 or 1, so with the
// defaults the label is fully shown, fades out, stays hidden a moment and
// comes back, and it stands still while the game's time scale is 0.
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

namespace Engine { class TextLabel; }

namespace Vostrel::Skyrung::App::Ui {

class BlinkingText : public Engine::Component {
public:
    explicit BlinkingText(float minOpaquity = 0.1f, float speed = 4.0f) : _minOpaquity(minOpaquity), _speed(speed) {}

    float Phase() const { return _timer; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float _minOpaquity;
    float _speed;
    Engine::TextLabel* _text = nullptr;
    Engine::Color _color{};
    float _timer = 0;
};

} // namespace Vostrel::Skyrung::App::Ui
