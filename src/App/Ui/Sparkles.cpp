/*
 * Plays a burst by computing each sparkle's whole look from the elapsed time alone, so Place can
 * be called for any moment and Play restarts by placing time 0. _sparks and _colors are filled
 * together at creation and share their indexes; children added later take no part.
 */
#include "App/Ui/Sparkles.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"

#include <algorithm>
#include <cmath>

namespace Vostrel::Skyrung::App::Ui {

void Sparkles::OnCreate() {
    for (auto* child : Object().Children())
        if (auto* image = child->GetComponent<Engine::Image>()) {
            _sparks.push_back(image);
            _colors.push_back(image->GetColor());
        }
}

void Sparkles::Play() {
    _time = 0;
    _playing = true;
    Place(0);
}

void Sparkles::Place(float t) {
    float x = _seconds > 0 ? std::clamp(t / _seconds, 0.0f, 1.0f) : 1.0f;
    // Fast out, slowing down; the sparkles fade over the second half.
    float reach = 1 - (1 - x) * (1 - x);
    float alpha = x < 0.5f ? 1.0f : 1 - (x - 0.5f) * 2;
    float size = 1.0f - 0.5f * x;
    size_t n = _sparks.size();
    for (size_t i = 0; i < n; ++i) {
        // Evenly around, every other one a little shorter, tilted so that none flies straight up.
        float angle = (static_cast<float>(i) + 0.25f) / static_cast<float>(n) * 360.0f * Engine::DegToRad;
        // Halfway through, reach is 0.75, so with a radius of 2 the even sparkles are 1.5 out and
        // the odd ones 1.05.
        float r = _radius * reach * (i % 2 == 0 ? 1.0f : 0.7f);
        auto* rect = _sparks[i]->Rect();
        if (rect) {
            rect->SetAnchoredPosition({std::cos(angle) * r, std::sin(angle) * r * 0.6f});
            rect->SetLocalScale({size, size, 1});
        }
        // Fading starts from the stored colour, so alpha does not shrink cumulatively from frame
        // to frame.
        Engine::Color c = _colors[i];
        c.a *= alpha;
        _sparks[i]->SetColor(c);
        // Hides the sparkles at the end and shows them again when Play places time 0.
        _sparks[i]->Object().SetActive(x < 1);
    }
}

void Sparkles::OnUpdate() {
    if (!_playing) return;
    _time += Engine::Time::UnscaledDeltaTime();
    Place(_time);
    if (_time >= _seconds) _playing = false;
}

} // namespace Vostrel::Skyrung::App::Ui
