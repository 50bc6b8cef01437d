/*
 * Three entrance effects, ScalePop, FadeIn and SlideIn, share one pattern. Creation records the
 * element's resting scale, colour or position; enabling rewinds the time and applies the first
 * frame, for ScalePop only if asked to; updates advance by unscaled time. The resting value must
 * be read before the effect first changes the element, since it is also where the effect ends.
 */
#include "App/Ui/ScalePop.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/LayoutRect.h"

#include <algorithm>

namespace Vostrel::Skyrung::App::Ui {

void ScalePop::OnCreate() { _restScale = Object().LocalScale(); }

void ScalePop::OnEnable() {
    if (_onShow) Play();
}

void ScalePop::Play() {
    _time = 0;
    _playing = true;
    Apply(FactorAt(0));
}

float ScalePop::FactorAt(float t) const {
    if (_seconds <= 0 || t >= _seconds) return 1;
    float x = std::clamp(t / _seconds, 0.0f, 1.0f);
    // Ease out with a little overshoot past the full size before settling.
    constexpr float Overshoot = 1.7f;
    float u = x - 1;
    // Halfway, u is -0.5 and eased is 1 - 0.3375 + 0.425 = 1.0875; from a start of 0.6 the factor
    // is then 1.035, already past full size.
    float eased = 1 + (Overshoot + 1) * u * u * u + Overshoot * u * u;
    return _fromScale + (1 - _fromScale) * eased;
}

void ScalePop::Apply(float factor) {
    // Scaling from the resting size, not the current one, keeps repeated pops from adding up.
    Object().SetLocalScale({_restScale.x * factor, _restScale.y * factor, _restScale.z});
}

void ScalePop::OnUpdate() {
    if (!_playing) return;
    _time += Engine::Time::UnscaledDeltaTime();
    Apply(FactorAt(_time));
    if (_time >= _seconds) _playing = false;
}

} // namespace Vostrel::Skyrung::App::Ui

namespace Vostrel::Skyrung::App::Ui {

void FadeIn::OnCreate() {
    _graphic = GetComponent<Engine::Graphic>();
    if (_graphic) _color = _graphic->GetColor();
}

void FadeIn::OnEnable() {
    _time = 0;
    _playing = true;
    Apply(0);
}

void FadeIn::Apply(float share) {
    if (!_graphic) return;
    Engine::Color c = _color;
    c.a *= std::clamp(share, 0.0f, 1.0f);
    _graphic->SetColor(c);
}

void FadeIn::OnUpdate() {
    if (!_playing) return;
    _time += Engine::Time::UnscaledDeltaTime();
    // A duration of zero or less shows the full colour without dividing by it.
    Apply(_seconds > 0 ? _time / _seconds : 1);
    if (_time >= _seconds) _playing = false;
}

} // namespace Vostrel::Skyrung::App::Ui

namespace Vostrel::Skyrung::App::Ui {

void SlideIn::OnCreate() {
    if (auto* rect = GetComponent<Engine::LayoutRect>()) {
        _rest = rect->AnchoredPosition();
        _restKnown = true;
    }
}

void SlideIn::OnEnable() {
    // Tries again when creation found no layout rectangle, before Apply can move the element.
    if (!_restKnown) OnCreate();
    _time = 0;
    _playing = true;
    Apply(LeftAt(0));
}

float SlideIn::LeftAt(float t) const {
    if (_seconds <= 0 || t >= _seconds) return 0;
    float u = 1 - std::clamp(t / _seconds, 0.0f, 1.0f);
    // Halfway 0.125 of the offset is left: 1 unit of 8.
    return u * u * u;
}

void SlideIn::Apply(float left) {
    if (auto* rect = GetComponent<Engine::LayoutRect>()) rect->SetAnchoredPosition(_rest + _offset * left);
}

void SlideIn::OnUpdate() {
    if (!_playing) return;
    _time += Engine::Time::UnscaledDeltaTime();
    Apply(LeftAt(_time));
    if (_time >= _seconds) _playing = false;
}

} // namespace Vostrel::Skyrung::App::Ui
