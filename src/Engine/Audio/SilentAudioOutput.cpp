/*
 * Nothing is played: Start files an entry under a fresh voice number, SetVolume edits it and Stop
 * erases it. Unknown voices are ignored, and a clip that does not loop stays listed until stopped.
 */
#include "Engine/Audio/SilentAudioOutput.h"

#include "Engine/Audio/AudioClip.h"

namespace Engine {

AudioOutput::Voice SilentAudioOutput::Start(const AudioClip& clip, bool loop, float volume) {
    Voice v = _next++;
    _voices[v] = {v, clip.Name(), loop, volume};
    return v;
}

void SilentAudioOutput::Stop(Voice voice) { _voices.erase(voice); }

void SilentAudioOutput::SetVolume(Voice voice, float volume) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.volume = volume;
}

std::vector<SilentAudioOutput::VoiceInfo> SilentAudioOutput::Voices() const {
    std::vector<VoiceInfo> out;
    for (auto& [v, info] : _voices) out.push_back(info);
    return out;
}

} // namespace Engine
