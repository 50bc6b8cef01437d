/*
 * Queues achievement names and slides one card through them. Show adds a name and calls Begin only
 * if nothing was waiting; OnUpdate then places the card by the time elapsed, and at the end drops
 * the front name and calls Begin for the next. The front name is the one on screen, so it must
 * stay queued until its card has left.
 */
#include "App/Ui/AchievementToast.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/LayoutRect.h"
#include "Library/View/LocalizedText.h"
#include "Platform/GameServices.h"

#include <algorithm>
#include <cmath>

namespace Vostrel::Skyrung::App::Ui {

namespace {
// How far the card travels in and out: past the 9.6-unit-wide view's edge.
constexpr float ToastTravel = 8.0f;

// Fast at first, then slowing: 0.5 gives 0.75.
float EaseOut(float t) { return 1 - (1 - t) * (1 - t); }
} // namespace

void AchievementToast::RemapReferences(const Engine::CloneMap& map) {
    map.Remap(_card);
    map.Remap(_text);
}

void AchievementToast::OnStart() {
    if (_card) {
        // Read before the first slide, since the slides overwrite the anchored x.
        _restX = _card->AnchoredPosition().x;
        _card->Object().SetActive(false);
    }
    if (auto* services = GetScene()->FindComponent<Platform::GameServices>()) {
        _connections += services->OnAchievementUnlocked.Add([this, services](const std::string& id) {
            // Only during a run: the panel, and so this card, is up.
            if (Object().ActiveInHierarchy()) Show(services->AchievementName(id));
        });
    }
}

void AchievementToast::Show(const std::string& name) {
    _queue.push_back(name);
    Engine::Log::Info("[AchievementToast] unlocked : " + name);
    // With a card already up, OnUpdate starts this one when its turn comes.
    if (_queue.size() == 1) Begin();
}

void AchievementToast::Begin() {
    _time = 0;
    if (!_card || _queue.empty()) return;
    if (_text) _text->SetText(TextKey, {_queue.front()});
    Engine::Vec2 at = _card->AnchoredPosition();
    _card->SetAnchoredPosition({_restX + ToastTravel, at.y});
    _card->Object().SetActive(true);
}

void AchievementToast::OnUpdate() {
    if (_queue.empty() || !_card) return;
    _time += Engine::Time::DeltaTime();
    float x = _restX;
    if (_time < SlideSeconds) {
        // At 0.15 s the ease gives 0.75, so the card is 8 * 0.25 = 2 units right of its rest
        // place.
        x = _restX + ToastTravel * (1 - EaseOut(_time / SlideSeconds));
    } else if (_time > SlideSeconds + HoldSeconds) {
        // Leaving starts after 2.1 s; at 2.25 s t is 0.5 and the card is 2 units to the left.
        float t = std::min(1.0f, (_time - SlideSeconds - HoldSeconds) / SlideSeconds);
        x = _restX - ToastTravel * t * t;
        if (t >= 1) {
            _queue.pop_front();
            _card->Object().SetActive(false);
            Begin();
            return;
        }
    }
    _card->SetAnchoredPosition({x, _card->AnchoredPosition().y});
}

// The run is over or paused: what was waiting is dropped with the card.
void AchievementToast::OnDisable() {
    _queue.clear();
    if (_card) {
        _card->SetAnchoredPosition({_restX, _card->AnchoredPosition().y});
        _card->Object().SetActive(false);
    }
}

} // namespace Vostrel::Skyrung::App::Ui
