/*
 * Plays skeletal animations on numbered tracks, with queues and cross-fades, and turns the
 * resulting pose into sprites to draw. Setting an animation or advancing time changes only the
 * tracks and marks the pose as pending; Settle works out the pose and bone transforms when a bone,
 * a slot, the bounds or the drawing asks for them. Code that reads the pose must therefore settle
 * first, and so must code that removes tracks. Start events are raised last, after the tracks are
 * consistent again.
 */
#include "Engine/Animation/SkeletonAnimation.h"

#include "Engine/Animation/SkeletonDataImpl.h"
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Engine {
namespace {
constexpr float RadToDeg = 180.0f / 3.14159265358979f;
// Cross-fades chained deeper than this drop their oldest animation.
constexpr int MaxMixDepth = 4;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace

// Present only when there is skeleton data. With a null state the queries return empty values,
// while calls that need a skeleton throw through RequireState.
struct SkeletonAnimation::State {
    // One animation on a track.
    struct Entry {
        int animation = -1;
        bool loop = false;
        float delay = 0;         // queued: the previous one's track time at which this one starts
        float time = 0;          // own track time; below 0 while it waits on an empty track
        bool started = false;
        float mixDuration = 0;   // cross-fade from `from` over this many seconds
        float mixTime = 0;
        // The animation being faded out, which may itself be fading from an older one; the entries
        // form a chain from newest to oldest.
        std::unique_ptr<Entry> from;

        std::unique_ptr<Entry> Clone() const {
            auto e = std::make_unique<Entry>(*this);
            return e;
        }
        Entry() = default;
        // The owned chain cannot be copied member by member, so it is cloned recursively and the
        // copy can advance on its own.
        Entry(const Entry& o)
            : animation(o.animation), loop(o.loop), delay(o.delay), time(o.time), started(o.started),
              mixDuration(o.mixDuration), mixTime(o.mixTime), from(o.from ? o.from->Clone() : nullptr) {}
    };
    struct Track {
        std::unique_ptr<Entry> current;
        std::deque<std::unique_ptr<Entry>> queue;
        Track() = default;
        // Declaring the copy constructor suppresses the implicit moves, so they are requested
        // here.
        Track(Track&&) = default;
        Track& operator=(Track&&) = default;
        Track(const Track& o) : current(o.current ? o.current->Clone() : nullptr) {
            for (auto& e : o.queue) queue.push_back(e->Clone());
        }
    };

    std::vector<Track> tracks;
    SkeletonPose setup, pose;
    std::vector<SkeletonPose::Transform> world;
    int skin = -1;
    // The tracks have moved on since `pose` and `world` were worked out: they
    // are worked out when read (a headless frame never draws the skeleton).
    // Until then the tracks change only by moving on, which leaves at least one
    // animation playing, so the pose read is the one of the tracks at that moment.
    bool posePending = false;

    // Rebuilds from the setup pose each time, so nothing from an earlier frame lingers. The pose
    // and the world transforms are replaced together and must stay in step.
    void Settle(const SkeletonData::Impl& d) {
        if (!posePending) return;
        posePending = false;
        SkeletonPose next = setup;
        // Tracks are applied in rising order, each over the pose left by the ones below it;
        // animations still waiting are passed over.
        for (auto& tr : tracks)
            if (tr.current && tr.current->started) next = EntryPose(d, *tr.current, next, setup);
        pose = std::move(next);
        world = pose.WorldTransforms(d);
    }

    Track& At(int track) {
        if (track < 0 || track >= MaxTracks)
            throw std::out_of_range("track " + std::to_string(track) + " is outside 0.." + std::to_string(MaxTracks - 1));
        // Asking for track 3 on an empty list creates tracks 0 to 3. Growing may move the tracks,
        // so a reference obtained earlier must not be kept across this call.
        if (static_cast<size_t>(track) >= tracks.size()) tracks.resize(static_cast<size_t>(track) + 1);
        return tracks[static_cast<size_t>(track)];
    }
    // The lookup for queries: it never creates a track and gives null for one that has not been
    // used.
    const Track* Find(int track) const {
        if (track < 0 || static_cast<size_t>(track) >= tracks.size()) return nullptr;
        return &tracks[static_cast<size_t>(track)];
    }

    // Counts the fades, not the animations: a lone animation has depth 0.
    static int MixDepth(const Entry* e) {
        int depth = 0;
        for (; e && e->from; e = e->from.get()) ++depth;
        return depth;
    }

    // Keeps a chain of cross-fades short: the oldest animation goes first.
    static void TrimMixChain(Entry& e) {
        while (MixDepth(&e) > MaxMixDepth) {
            // Walks to the entry just before the oldest and cuts there. Six chained animations
            // have depth 5, so one cut leaves five animations and depth 4.
            Entry* p = &e;
            while (p->from && p->from->from) p = p->from.get();
            p->from.reset();
        }
    }

    // Moves an animation's clock and those of the animations it fades from.
    static void AdvanceEntry(Entry& e, float dt) {
        // Animations being faded out keep playing, so their motion does not freeze during the
        // fade. The fade clock runs only while there is something to fade from.
        e.time += dt;
        if (e.from) {
            e.mixTime += dt;
            AdvanceEntry(*e.from, dt);
        }
    }

    // Drops the animations whose cross-fade has finished.
    static void DropFinishedMixes(Entry& e) {
        for (Entry* p = &e; p && p->from; p = p->from.get()) {
            // The search goes from the newest fade to the oldest. A finished fade fully covers
            // what lies behind it, so releasing its source with the whole older chain changes
            // nothing visible.
            if (p->mixTime >= p->mixDuration) {
                p->from.reset();
                break;
            }
        }
    }

    static float LocalTime(const SkeletonData::Impl::Animation& a, const Entry& e) {
        // Also keeps a zero length away from fmod.
        if (a.duration <= 0) return 0;
        float t = std::max(e.time, 0.0f);
        // For a length of 2 and a track time of 5, a loop is at 1, while a single play holds its
        // end at 2.
        if (e.loop) return std::fmod(t, a.duration);
        return std::min(t, a.duration);
    }

    static SkeletonPose EntryPose(const SkeletonData::Impl& d, const Entry& e, const SkeletonPose& base, const SkeletonPose& setup) {
        const auto& anim = d.animations[static_cast<size_t>(e.animation)];
        // Both sides of a fade start from the same base, so lower tracks show through equally in
        // each.
        SkeletonPose to = base;
        to.ApplyAnimation(anim, LocalTime(anim, e), setup);
        if (!e.from || e.mixDuration <= 0) return to;
        SkeletonPose from = EntryPose(d, *e.from, base, setup);
        // The weight is the finished share of the fade: 0.1 of 0.4 seconds gives 0.25 of the new
        // animation. Advance removes finished fades, which keeps the weight below 1.
        return SkeletonPose::Mix(from, to, e.mixTime / e.mixDuration);
    }
};

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::SkeletonAnimation(std::shared_ptr<SkeletonData> data) { SetData(std::move(data)); }

// The skeleton data is shared, but the state is copied in depth, so playing the copy leaves the
// original's tracks alone.
SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : Cloneable(other), _data(other._data), _state(other._state ? std::make_unique<State>(*other._state) : nullptr),
      _skin(other._skin), _timeScale(other._timeScale), _defaultMix(other._defaultMix), _tint(other._tint) {}

// Defined here because destroying the owned State needs its full definition.
SkeletonAnimation::~SkeletonAnimation() = default;

// Drops all tracks and the chosen skin, since their indices belong to the old data. Null data
// leaves the component without a state; time scale, default mix and tint are kept.
void SkeletonAnimation::SetData(std::shared_ptr<SkeletonData> data) {
    _data = std::move(data);
    _state.reset();
    _skin.clear();
    if (!_data) return;
    _state = std::make_unique<State>();
    const auto& d = _data->Data();
    _state->setup = SkeletonPose::Setup(d);
    _state->pose = _state->setup;
    _state->world = _state->pose.WorldTransforms(d);
    _state->skin = d.defaultSkin;
    _skin = _data->DefaultSkin();
}

// Const, yet gives a changeable state, because the state sits behind a pointer; this lets const
// readers settle a pending pose.
SkeletonAnimation::State& SkeletonAnimation::RequireState(const char* what) const {
    if (!_state) throw SkeletonError(std::string(what) + ": the skeleton animation has no skeleton data");
    return *_state;
}

void SkeletonAnimation::SetSkin(const std::string& skin) {
    State& s = RequireState("SetSkin");
    // The name is checked before anything is stored, so an unknown skin leaves the old one in use.
    // The pose needs no update, as the skin matters only when attachments are looked up.
    int index = _data->Data().FindSkin(skin);
    if (index < 0) throw SkeletonError(_data->SourceName() + ": unknown skin " + Quote(skin));
    s.skin = index;
    _skin = skin;
}

namespace {
int AnimationIndex(const SkeletonData& data, const std::string& animation) {
    int index = data.Data().FindAnimation(animation);
    if (index < 0) throw SkeletonError(data.SourceName() + ": unknown animation " + Quote(animation));
    return index;
}
} // namespace

void SkeletonAnimation::SetAnimation(int track, const std::string& animation, bool loop) {
    State& s = RequireState("SetAnimation");
    // Looked up before the track is touched, so an unknown name throws without disturbing what is
    // playing or queued.
    int index = AnimationIndex(*_data, animation);
    State::Track& tr = s.At(track);
    tr.queue.clear();
    auto e = std::make_unique<State::Entry>();
    e->animation = index;
    e->loop = loop;
    e->started = true;
    // Only an animation that has started can be faded from; one still waiting on the track is
    // simply replaced.
    if (tr.current && tr.current->started && _defaultMix > 0) {
        e->mixDuration = _defaultMix;
        e->from = std::move(tr.current);
        State::TrimMixChain(*e);
    }
    tr.current = std::move(e);
    ApplyTracks();
    // Raised after the track is in place, so a listener that asks for the current animation gets
    // the new one.
    OnAnimationStart.Raise(track, animation);
}

void SkeletonAnimation::AddAnimation(int track, const std::string& animation, bool loop, float delay) {
    State& s = RequireState("AddAnimation");
    // A pending pose is worked out from the tracks as they stand before this call changes them.
    s.Settle(_data->Data());
    int index = AnimationIndex(*_data, animation);
    State::Track& tr = s.At(track);
    auto e = std::make_unique<State::Entry>();
    e->animation = index;
    e->loop = loop;
    // The new animation follows the last one queued, or the current one if the queue is empty.
    State::Entry* last = !tr.queue.empty() ? tr.queue.back().get() : tr.current.get();
    if (!last) {
        // An empty track: nothing to follow or fade from; it waits `delay` seconds.
        e->time = -std::max(delay, 0.0f);
        // A delay of 0.5 sets the clock to -0.5, and Advance starts the animation when it reaches
        // zero. Until then no start event is raised.
        e->started = delay <= 0;
        tr.current = std::move(e);
        if (tr.current->started) {
            ApplyTracks();
            OnAnimationStart.Raise(track, animation);
        }
        return;
    }
    // No positive delay means following the previous animation's end. For a current loop of length
    // 2 at time 5 that is 2 * (2 + 1) = 6, the end of the round being played; otherwise it is one
    // full length.
    if (delay <= 0) {
        float d = _data->Data().animations[static_cast<size_t>(last->animation)].duration;
        delay = d;
        if (last->loop && d > 0 && last == tr.current.get() && last->time > 0)
            delay = d * (std::floor(last->time / d) + 1);
    }
    // A delay that has already passed means the next step.
    if (last == tr.current.get() && last->started) delay = std::max(delay, last->time);
    e->delay = delay;
    // The fade length is fixed when queuing, so a later change of the default mix does not affect
    // entries already waiting.
    e->mixDuration = std::max(_defaultMix, 0.0f);
    tr.queue.push_back(std::move(e));
}

void SkeletonAnimation::ClearTracks() {
    if (!_state) return;
    // The pose stays the one of the tracks before they were cleared.
    _state->Settle(_data->Data());
    _state->tracks.clear();
}

// Empties one track and its queue without raising an event. Its effect stays in the pose until
// another playing track causes the pose to be rebuilt from the setup pose.
void SkeletonAnimation::ClearTrack(int track) {
    State& s = RequireState("ClearTrack");
    s.Settle(_data->Data());
    State::Track& tr = s.At(track);
    tr.current.reset();
    tr.queue.clear();
}

std::string SkeletonAnimation::CurrentAnimation(int track) const {
    if (!_state) return {};
    const State::Track* tr = _state->Find(track);
    // An animation still waiting for its delay does not count as current.
    if (!tr || !tr->current || !tr->current->started) return {};
    return _data->Data().animations[static_cast<size_t>(tr->current->animation)].name;
}

float SkeletonAnimation::TrackTime(int track) const {
    if (!_state) return 0;
    const State::Track* tr = _state->Find(track);
    if (!tr || !tr->current || !tr->current->started) return 0;
    // For a loop this is the total time played, not the position within the round.
    return tr->current->time;
}

bool SkeletonAnimation::IsComplete(int track) const {
    if (!_state) return false;
    const State::Track* tr = _state->Find(track);
    // A loop is never complete, however long it has played.
    if (!tr || !tr->current || !tr->current->started || tr->current->loop) return false;
    return tr->current->time >= _data->Data().animations[static_cast<size_t>(tr->current->animation)].duration;
}

void SkeletonAnimation::SetToSetupPose() {
    if (!_state) return;
    // The pending pose is discarded, or the next read would overwrite the setup pose. The tracks
    // are untouched, so a started animation takes over again at the next Advance.
    _state->posePending = false;
    _state->pose = _state->setup;
    _state->world = _state->pose.WorldTransforms(_data->Data());
}

void SkeletonAnimation::Advance(float seconds) {
    if (!_state) return;
    float dt = seconds * _timeScale;
    // Written as a negated comparison so that a NaN also becomes 0.
    if (!(dt > 0)) dt = 0;   // a negative speed or time stands still
    // Starts are collected and raised after the loop, because a listener may change the tracks and
    // invalidate the references used in it.
    std::vector<std::pair<int, std::string>> started;
    const auto& d = _data->Data();
    for (size_t t = 0; t < _state->tracks.size(); ++t) {
        State::Track& tr = _state->tracks[t];
        if (!tr.current) continue;
        State::AdvanceEntry(*tr.current, dt);
        if (!tr.current->started && tr.current->time >= 0) {
            tr.current->started = true;
            started.emplace_back(static_cast<int>(t), d.animations[static_cast<size_t>(tr.current->animation)].name);
        }
        // Queued animations whose time has come; time past their start carries over.
        while (tr.current->started && !tr.queue.empty() && tr.current->time >= tr.queue.front()->delay) {
            std::unique_ptr<State::Entry> next = std::move(tr.queue.front());
            tr.queue.pop_front();
            // If the current animation is at 2.3 and the next was due at 2.0, the next begins at
            // 0.3. One long step can start several queued animations in turn this way.
            next->time = tr.current->time - next->delay;
            next->started = true;
            if (next->mixDuration > 0) {
                // The fade begins at zero even when time was carried over, so only the animation's
                // own clock is ahead.
                next->mixTime = 0;
                next->from = std::move(tr.current);
                State::TrimMixChain(*next);
            }
            tr.current = std::move(next);
            started.emplace_back(static_cast<int>(t), d.animations[static_cast<size_t>(tr.current->animation)].name);
        }
        // Comes after the queue, when the track's newest entry is known.
        State::DropFinishedMixes(*tr.current);
    }
    ApplyTracks();
    for (auto& [track, name] : started) OnAnimationStart.Raise(track, name);
}

void SkeletonAnimation::ApplyTracks() {
    const auto& d = _data->Data();
    bool any = std::any_of(_state->tracks.begin(), _state->tracks.end(),
                           [](const State::Track& t) { return t.current && t.current->started; });
    if (any) {
        // Worked out when read, from the tracks as they are then.
        _state->posePending = true;
        return;
    }
    // With nothing started the last pose is kept rather than returned to the setup pose.
    _state->Settle(d);
    _state->world = _state->pose.WorldTransforms(d);
}

void SkeletonAnimation::OnUpdate() { Advance(Time::DeltaTime()); }

SkeletonAnimation::BoneState SkeletonAnimation::Bone(const std::string& bone) const {
    const State& s = RequireState("Bone");
    // Settled before the references below are taken, since settling replaces the pose and the
    // transforms.
    _state->Settle(_data->Data());
    int i = _data->Data().FindBone(bone);
    if (i < 0) throw SkeletonError(_data->SourceName() + ": unknown bone " + Quote(bone));
    const auto& b = s.pose.bones[static_cast<size_t>(i)];
    const auto& w = s.world[static_cast<size_t>(i)];
    // Position, rotation and scale come from the bone's own pose; the last value is its place
    // within the skeleton, without the object's placement.
    return {b.position, b.rotation, b.scale, {w.tx, w.ty}};
}

std::string SkeletonAnimation::SlotAttachment(const std::string& slot) const {
    const State& s = RequireState("SlotAttachment");
    _state->Settle(_data->Data());
    int i = _data->Data().FindSlot(slot);
    if (i < 0) throw SkeletonError(_data->SourceName() + ": unknown slot " + Quote(slot));
    // An empty name means that the slot shows nothing.
    return s.pose.slots[static_cast<size_t>(i)].attachment;
}

Color SkeletonAnimation::SlotColor(const std::string& slot) const {
    const State& s = RequireState("SlotColor");
    _state->Settle(_data->Data());
    int i = _data->Data().FindSlot(slot);
    if (i < 0) throw SkeletonError(_data->SourceName() + ": unknown slot " + Quote(slot));
    return s.pose.slots[static_cast<size_t>(i)].color;
}

// Takes the placement from the object and its sorting values; the tint is left at its default.
SkeletonAnimation::Placement SkeletonAnimation::ObjectPlacement() const {
    Placement p;
    Vec3 pos = Object().Position();
    Vec3 scale = Object().LossyScale();
    p.position = pos.XY();
    p.rotation = Object().Rotation();
    p.scale = {scale.x, scale.y};
    p.depth = pos.z;
    p.layer = SortingLayer();
    p.order = SortingOrder();
    return p;
}

namespace {
// Calls `quad` with (attachment, slot colour, transform of the unit quad) for every visible slot.
template <class F>
void ForEachQuad(const SkeletonData::Impl& d, const SkeletonPose& pose, const std::vector<SkeletonPose::Transform>& world,
                 int skin, const SkeletonAnimation::Placement& p, F quad) {
    // Transforms apply from right to left: the attachment shapes the unit quad, the bone places it
    // in the skeleton and this one places the skeleton. Drawing and bounds share the walk, so both
    // use the same geometry.
    const SkeletonPose::Transform place = SkeletonPose::Transform::Of(p.position, p.rotation, p.scale);
    for (size_t i = 0; i < d.slots.size(); ++i) {
        const auto& st = pose.slots[i];
        if (st.attachment.empty()) continue;
        const auto* a = d.FindAttachment(skin, static_cast<int>(i), st.attachment);
        // A name with no attachment for this skin is skipped, not treated as an error.
        if (!a) continue;
        SkeletonPose::Transform m = place * world[static_cast<size_t>(d.slots[i].bone)] *
                                    SkeletonPose::Transform::Of(a->offset, a->rotation, a->size);
        quad(*a, st.color, m);
    }
}
} // namespace

void SkeletonAnimation::CollectPlaced(RenderList& list, const Placement& p) const {
    if (!_state) return;
    _state->Settle(_data->Data());
    ForEachQuad(_data->Data(), _state->pose, _state->world, _state->skin, p,
                [&](const SkeletonData::Impl::Attachment& a, Color slotColor, const SkeletonPose::Transform& m) {
                    // The four colours multiply, so a zero alpha in any one of them hides the
                    // quad.
                    Color color = Multiply(Multiply(Multiply(a.color, slotColor), _tint), p.tint);
                    if (color.a <= 0) return;
                    // The columns (a, c) and (b, d) are the quad's transformed x and y axes, so
                    // their lengths are its width and height. A quad flattened to zero is not
                    // drawn.
                    float w = std::hypot(m.a, m.c), h = std::hypot(m.b, m.d);
                    if (w <= 0 || h <= 0) return;
                    RenderItem item;
                    item.sprite = a.sprite.get();
                    item.center = {m.tx, m.ty};
                    item.size = {w, h};
                    // A mirrored transform is drawn as a flipped picture turned by its y axis.
                    if (m.a * m.d - m.b * m.c >= 0) {
                        // The angle of the x axis: a = 0 and c = 2 give 90 degrees.
                        item.rotation = std::atan2(m.c, m.a) * RadToDeg;
                    } else {
                        // With a = -2 and d = 1 the x axis would suggest a half turn; the y axis
                        // gives no turn, and the flip does the mirroring.
                        item.rotation = std::atan2(-m.b, m.d) * RadToDeg;
                        item.flipX = true;
                    }
                    item.color = color;
                    item.layer = p.layer;
                    item.order = p.order;
                    item.depth = p.depth;
                    list.Add(item);
                });
}

Rect SkeletonAnimation::BoundsPlaced(const Placement& p) const {
    float left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    if (_state) {
        _state->Settle(_data->Data());
        ForEachQuad(_data->Data(), _state->pose, _state->world, _state->skin, p,
                    [&](const SkeletonData::Impl::Attachment&, Color, const SkeletonPose::Transform& m) {
                        // All four corners are needed, since under rotation any of them can be the
                        // outermost. Colour is ignored, so a fully transparent quad still counts.
                        for (Vec2 corner : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, 0.5f}}) {
                            Vec2 q = m.Apply(corner);
                            left = std::min(left, q.x);
                            right = std::max(right, q.x);
                            bottom = std::min(bottom, q.y);
                            top = std::max(top, q.y);
                        }
                    });
    }
    // No quad was visited, so the limits are still infinite; the result is an empty rectangle at
    // the placement's position.
    if (left > right) return {p.position.x, p.position.y, 0, 0};
    return {left, bottom, right - left, top - bottom};
}

Rect SkeletonAnimation::WorldBounds() const { return BoundsPlaced(ObjectPlacement()); }

void SkeletonAnimation::Collect(RenderList& list) const { CollectPlaced(list, ObjectPlacement()); }

} // namespace Engine
