/*
 * Takes the label's colour once at start and rewrites it each frame with an alpha that, at the
 * default 0.1, swings around 0.55 between -0.35 and 1.45.
 */
#include "App/Ui/BlinkingText.h"

#include "Engine/Core/Time.h"
#include "Engine/Ui/TextLabel.h"

#include <cmath>

namespace Vostrel::Skyrung::App::Ui {

void BlinkingText::OnStart() {
    _text = GetComponent<Engine::TextLabel>();
    if (_text) _color = _text->GetColor();
}

void BlinkingText::OnUpdate() {
    if (!_text) return;
    _timer += Engine::Time::DeltaTime() * _speed;
    float alpha = (_minOpaquity + 1) * 0.5f + (1 - _minOpaquity) * std::sin(_timer);
    _text->SetColor({_color.r, _color.g, _color.b, alpha});
}

} // namespace Vostrel::Skyrung::App::Ui
