#pragma once
// Where sources send their sound: the audio device, or nothing at all. A voice
// is one clip started on the output; its handle is what a source keeps. How
// long a voice plays is decided by the source from the engine's clock, not by
// the output, so that every output behaves the same.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;

class AudioOutput {
public:
    using Voice = uint64_t;   // 0: no voice

    virtual ~AudioOutput() = default;
    // Starts `clip` from its beginning, once or looping, at `volume` (0 to 1).
    virtual Voice Start(const AudioClip& clip, bool loop, float volume) = 0;
    // Stops a voice; a voice that has ended or is unknown is left alone.
    virtual void Stop(Voice voice) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    // Once a frame: lets go of what finished voices held.
    virtual void Update() {}
    // Clips about to be played: an output that sounds makes their samples
    // ahead, off the main thread, so that the first play does not wait for
    // them (a silent one leaves them unmade).
    virtual void MakeAhead(const std::vector<std::shared_ptr<AudioClip>>& clips) { (void)clips; }
    // A short name for the log ("silent", "SDL2_mixer (pulseaudio)").
    virtual std::string Name() const = 0;
};

} // namespace Engine
