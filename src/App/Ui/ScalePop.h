#pragma once
// Pops the element on its own object into view: its scale grows from a
// starting factor to its own size with a small overshoot, in a fixed time of
// real (unscaled) seconds, each time the element is shown, or when asked.
// The scale it ends at is the one it had when first created. FadeIn, beside
// it, fades a graphic in the same way (the dimming behind a card), and
// SlideIn slides an element into its place.
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

namespace Vostrel::Skyrung::App::Ui {

class ScalePop : public Engine::Cloneable<ScalePop> {
public:
    // A pop from `fromScale` times the element's size, over `seconds`; `onShow`
    // starts it each time the element is shown.
    explicit ScalePop(float fromScale = 0.6f, float seconds = 0.35f, bool onShow = true)
        : _fromScale(fromScale), _seconds(seconds), _onShow(onShow) {}
    ScalePop(const ScalePop& other)
        : Cloneable(other), _fromScale(other._fromScale), _seconds(other._seconds), _onShow(other._onShow) {}

    void Play();
    bool Playing() const { return _playing; }
    float Seconds() const { return _seconds; }
    // The factor of the element's size at `t` seconds into a pop (1 from its end on).
    float FactorAt(float t) const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Apply(float factor);

    float _fromScale;
    float _seconds;
    bool _onShow;
    Engine::Vec3 _restScale{1, 1, 1};
    float _time = 0;
    bool _playing = false;
};

} // namespace Vostrel::Skyrung::App::Ui

namespace Engine { class Graphic; }

namespace Vostrel::Skyrung::App::Ui {

// Fades the graphic on its own object in from clear to its own colour over a
// fixed time of real seconds, each time the element is shown.
class FadeIn : public Engine::Cloneable<FadeIn> {
public:
    explicit FadeIn(float seconds = 0.3f) : _seconds(seconds) {}
    FadeIn(const FadeIn& other) : Cloneable(other), _seconds(other._seconds) {}

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Apply(float share);

    float _seconds;
    Engine::Graphic* _graphic = nullptr;
    Engine::Color _color{};
    float _time = 0;
    bool _playing = false;
};

} // namespace Vostrel::Skyrung::App::Ui

namespace Vostrel::Skyrung::App::Ui {

// Slides the element on its own object into its place from `offset` away
// (world units), slowing down as it arrives, over a fixed time of real
// seconds, each time the element is shown.
class SlideIn : public Engine::Cloneable<SlideIn> {
public:
    explicit SlideIn(Engine::Vec2 offset = {0, 8}, float seconds = 0.4f) : _offset(offset), _seconds(seconds) {}
    SlideIn(const SlideIn& other) : Cloneable(other), _offset(other._offset), _seconds(other._seconds) {}

    bool Playing() const { return _playing; }
    // The share of the offset still left at `t` seconds (0 from the end on).
    float LeftAt(float t) const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Apply(float left);

    Engine::Vec2 _offset;
    float _seconds;
    Engine::Vec2 _rest{};
    bool _restKnown = false;
    float _time = 0;
    bool _playing = false;
};

} // namespace Vostrel::Skyrung::App::Ui
