#pragma once
// A component that plays one clip at a time, once or looping, at a volume.
// A clip plays for its length in the engine's unscaled time (real time in the
// window, 1/60 s a frame headless), whether or not anything is heard, so that
// IsPlaying answers the same with and without an audio device; pausing the
// game (time scale 0) does not pause it. Disabling the source stops it.
#include "Engine/Audio/AudioOutput.h"
#include "Engine/Core/Component.h"

#include <memory>

namespace Engine {

class AudioClip;
class AudioModule;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    // Takes effect at the next Play.
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // From 0 to 1; other values are clamped.
    float Volume() const { return _volume; }
    void SetVolume(float volume);

    // Plays the clip from its beginning (again, when it is already playing).
    // Without a clip nothing plays.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip (within the current round when looping); 0 when not playing.
    double PlaybackTime() const;

protected:
    void OnDisable() override;

private:
    friend class AudioModule;
    bool Ended() const;
    void EndVoice();

    std::shared_ptr<AudioClip> _clip;
    bool _loop = false;
    float _volume = 1;
    bool _playing = false;
    bool _loopingNow = false;   // the loop flag of the current play
    double _startedAt = 0;
    AudioOutput::Voice _voice = 0;
    AudioModule* _module = nullptr;
};

} // namespace Engine
