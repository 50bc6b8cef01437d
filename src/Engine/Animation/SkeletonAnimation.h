#pragma once
// Plays a skeleton on its object: tracks of animations (set now, or queued to
// follow after a delay), playback speed, cross-fades between animations,
// a notification when an animation starts on a track, tint, and the setup pose.
// Drawn as one sprite per visible slot, placed by its bone's transform and the
// object's transform (the skeleton's origin sits at the object's position).
//
// Tracks are applied in order over the setup pose: track 0 poses the whole
// skeleton, a higher track overrides only what its animation keys. An
// animation replaced on a track (SetAnimation, or a queued one starting)
// cross-fades into the new one over the default mix time in force when the new
// one was set or queued. With no animation on any track the pose stays as it
// was last.
#include "Engine/Animation/SkeletonData.h"
#include "Engine/Core/Event.h"
#include "Engine/Render/Drawable.h"

#include <memory>
#include <string>

namespace Engine {

class SkeletonAnimation : public Cloneable<SkeletonAnimation, Drawable> {
public:
    // Raised when an animation begins on a track: (track, animation name).
    // SetAnimation raises it at once; a queued animation raises it from the
    // Advance in which it begins, after that step's pose is applied.
    using StartHandler = Event<int, const std::string&>::Handler;
    Event<int, const std::string&> OnAnimationStart;

    // Tracks run from 0 to MaxTracks - 1.
    static constexpr int MaxTracks = 16;

    SkeletonAnimation();
    explicit SkeletonAnimation(std::shared_ptr<SkeletonData> data);
    // A copy takes the data, skin, settings, tracks and pose; its event starts empty.
    SkeletonAnimation(const SkeletonAnimation& other);
    ~SkeletonAnimation() override;

    const std::shared_ptr<SkeletonData>& Data() const { return _data; }
    // Starts over with the data's default skin, no tracks and the setup pose.
    void SetData(std::shared_ptr<SkeletonData> data);

    // Shows the named skin; throws SkeletonError for an unknown skin.
    void SetSkin(const std::string& skin);
    const std::string& Skin() const { return _skin; }
    // Replaces what plays on the track (cross-fading from it by DefaultMix).
    // Throws SkeletonError for an unknown animation, std::out_of_range for a bad track.
    void SetAnimation(int track, const std::string& animation, bool loop);
    // Queues an animation after the track's last one, starting `delay` seconds
    // after that one started (delay <= 0: when it ends; for a looping one, at
    // the end of the round it is in). On an empty track it starts `delay`
    // seconds from now.
    void AddAnimation(int track, const std::string& animation, bool loop, float delay);
    // Empties every track; the pose stays as it is.
    void ClearTracks();
    void ClearTrack(int track);
    // The name playing on the track now ("" when none, or while a queued one waits on an empty track).
    std::string CurrentAnimation(int track) const;
    // Seconds the track's current animation has played (by its own clock, so with the time scale).
    float TrackTime(int track) const;
    // True when the track's current animation does not loop and has reached its end.
    bool IsComplete(int track) const;

    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }
    float DefaultMix() const { return _defaultMix; }
    void SetDefaultMix(float seconds) { _defaultMix = seconds; }
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    // Back to the setup pose of the bones and slots (tracks keep playing from the next Advance).
    void SetToSetupPose();
    // Advances the animation by `seconds` (the frame step calls it with the scaled frame time).
    void Advance(float seconds);

    // The pose now, for tests and tools; unknown names throw SkeletonError.
    struct BoneState {
        Vec2 position;     // in the parent bone's space
        float rotation;    // degrees
        Vec2 scale;
        Vec2 skeletonPosition;   // the bone's origin in the skeleton's space
    };
    BoneState Bone(const std::string& bone) const;
    std::string SlotAttachment(const std::string& slot) const;
    Color SlotColor(const std::string& slot) const;

    // Where the skeleton is drawn: its origin's position, rotation and scale,
    // and the quads' depth and sorting. Collect uses the object's transform;
    // a widget can draw the skeleton anywhere with CollectPlaced.
    struct Placement {
        Vec2 position;
        float rotation = 0;   // degrees
        Vec2 scale{1, 1};
        float depth = 0;
        int layer = 0, order = 0;
        Color tint = Color::White();   // multiplied with the skeleton's own tint
    };
    void CollectPlaced(RenderList& list, const Placement& placement) const;
    Rect BoundsPlaced(const Placement& placement) const;

    Rect WorldBounds() const override;
    void Collect(RenderList& list) const override;

protected:
    void OnUpdate() override;

private:
    struct State;
    Placement ObjectPlacement() const;
    State& RequireState(const char* what) const;
    void ApplyTracks();

    std::shared_ptr<SkeletonData> _data;
    std::unique_ptr<State> _state;
    std::string _skin;
    float _timeScale = 1;
    float _defaultMix = 0.1f;
    Color _tint = Color::White();
};

} // namespace Engine
