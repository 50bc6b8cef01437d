#pragma once
// Plays a skeleton on its object: tracks of animations (set now, or queued to
// follow after a delay), playback speed, cross-fades between animations,
// a notification when an animation starts on a track, tint, and the setup pose.
// Drawn as one sprite per visible slot.
#include "Engine/Animation/SkeletonData.h"
#include "Engine/Core/Event.h"
#include "Engine/Render/Drawable.h"

#include <memory>
#include <string>

namespace Engine {

class SkeletonAnimation : public Cloneable<SkeletonAnimation, Drawable> {
public:
    // Raised when an animation begins on a track: (track, animation name).
    using StartHandler = Event<int, const std::string&>::Handler;
    Event<int, const std::string&> OnAnimationStart;

    SkeletonAnimation() = default;
    explicit SkeletonAnimation(std::shared_ptr<SkeletonData> data);
    SkeletonAnimation(const SkeletonAnimation& other);
    ~SkeletonAnimation() override;

    const std::shared_ptr<SkeletonData>& Data() const { return _data; }
    void SetData(std::shared_ptr<SkeletonData> data);

    // Shows the named skin; throws SkeletonError for an unknown skin.
    void SetSkin(const std::string& skin);
    const std::string& Skin() const { return _skin; }
    // Replaces what plays on the track (cross-fading from it by DefaultMix).
    void SetAnimation(int track, const std::string& animation, bool loop);
    // Queues an animation after the track's last one, starting `delay` seconds
    // after that one started (delay <= 0: when it ends).
    void AddAnimation(int track, const std::string& animation, bool loop, float delay);
    void ClearTracks();
    // The name playing on the track now ("" when none).
    std::string CurrentAnimation(int track) const;

    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }
    float DefaultMix() const { return _defaultMix; }
    void SetDefaultMix(float seconds) { _defaultMix = seconds; }
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    // Back to the setup pose of the bones and slots.
    void SetToSetupPose();
    // Advances the animation by `seconds` (the frame step calls it with the scaled frame time).
    void Advance(float seconds);

    Rect WorldBounds() const override;
    void Collect(RenderList& list) const override;

protected:
    void OnUpdate() override;

private:
    struct State;
    std::shared_ptr<SkeletonData> _data;
    std::unique_ptr<State> _state;
    std::string _skin;
    float _timeScale = 1;
    float _defaultMix = 0.1f;
    Color _tint = Color::White();
};

} // namespace Engine
