#include "Engine/Audio/MixerAudioOutput.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioDeviceError.h"
#include "Engine/Core/Log.h"
#include "Engine/Media/SdlApi.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {
namespace {

bool g_open = false;
uint64_t g_generation = 0;

// A clip converted to the device's format, with the mixer's chunk over it.
struct ChunkData {
    uint64_t generation = 0;
    std::vector<int16_t> pcm;   // stereo, interleaved
    Mix_Chunk* chunk = nullptr;
    ~ChunkData() {
        if (chunk) Mixer().Mix_FreeChunk(chunk);
    }
};

std::shared_ptr<ChunkData> Convert(const AudioClip& clip, uint64_t generation) {
    const auto& in = clip.Samples();
    auto data = std::make_shared<ChunkData>();
    data->generation = generation;
    double ratio = static_cast<double>(clip.SampleRate()) / MixerAudioOutput::Frequency;
    size_t frames = static_cast<size_t>(std::llround(static_cast<double>(in.size()) / ratio));
    data->pcm.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        double at = static_cast<double>(i) * ratio;
        size_t j = static_cast<size_t>(at);
        double f = at - static_cast<double>(j);
        float a = j < in.size() ? in[j] : 0.0f;
        float b = j + 1 < in.size() ? in[j + 1] : a;
        float s = std::clamp(static_cast<float>(a + (b - a) * f), -1.0f, 1.0f);
        auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
        data->pcm[2 * i] = v;
        data->pcm[2 * i + 1] = v;
    }
    data->chunk = Mixer().Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(data->pcm.data()),
                                    static_cast<Uint32>(data->pcm.size() * sizeof(int16_t)));
    if (!data->chunk) throw std::runtime_error("the mixer refused the clip '" + clip.Name() + "': " + Sdl().SDL_GetError());
    return data;
}

int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

} // namespace

MixerAudioOutput::MixerAudioOutput(const std::string& driver) {
    if (g_open) throw std::logic_error("the audio device is already open");
    std::string previousHint = Sdl().SDL_GetHint(SDL_HINT_AUDIODRIVER) ? Sdl().SDL_GetHint(SDL_HINT_AUDIODRIVER) : "";
    if (!driver.empty()) Sdl().SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    std::string which = driver.empty() ? "" : " (SDL audio driver '" + driver + "')";
    int status = Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!driver.empty()) Sdl().SDL_SetHint(SDL_HINT_AUDIODRIVER, previousHint.empty() ? nullptr : previousHint.c_str());
    if (status != 0) throw AudioDeviceError("cannot open the audio device" + which + ": " + Sdl().SDL_GetError());
    if (Mixer().Mix_OpenAudioDevice(Frequency, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        std::string error = Sdl().SDL_GetError();
        Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw AudioDeviceError("cannot open the audio device" + which + ": " + error);
    }
    Mixer().Mix_AllocateChannels(InitialChannels);
    _channels.resize(InitialChannels);
    g_open = true;
    _generation = ++g_generation;
}

MixerAudioOutput::~MixerAudioOutput() {
    Mixer().Mix_HaltChannel(-1);
    _channels.clear();
    Mixer().Mix_CloseAudio();
    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

AudioOutput::Voice MixerAudioOutput::Start(const AudioClip& clip, bool loop, float volume) {
    auto data = std::static_pointer_cast<ChunkData>(clip._outputData);
    if (!data || data->generation != _generation) {
        data = Convert(clip, _generation);
        clip._outputData = data;
    }
    int channel = Mixer().Mix_PlayChannel(-1, data->chunk, loop ? -1 : 0);
    while (channel < 0 && static_cast<int>(_channels.size()) < MaxChannels) {
        int more = std::min(MaxChannels, static_cast<int>(_channels.size()) * 2);
        Mixer().Mix_AllocateChannels(more);
        _channels.resize(static_cast<size_t>(more));
        channel = Mixer().Mix_PlayChannel(-1, data->chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        Log::Warning("[Audio] cannot play '" + clip.Name() + "': " + Sdl().SDL_GetError());
        return 0;
    }
    Release(channel);   // whatever finished on this channel before
    Mixer().Mix_Volume(channel, MixerVolume(volume));
    Voice v = _next++;
    _channels[static_cast<size_t>(channel)] = {v, data};
    _voiceChannel[v] = channel;
    return v;
}

void MixerAudioOutput::Release(int channel) {
    auto& ch = _channels[static_cast<size_t>(channel)];
    if (ch.voice) _voiceChannel.erase(ch.voice);
    ch = {};
}

void MixerAudioOutput::Stop(Voice voice) {
    auto it = _voiceChannel.find(voice);
    if (it == _voiceChannel.end()) return;
    int channel = it->second;
    Mixer().Mix_HaltChannel(channel);
    Release(channel);
}

void MixerAudioOutput::SetVolume(Voice voice, float volume) {
    auto it = _voiceChannel.find(voice);
    if (it != _voiceChannel.end()) Mixer().Mix_Volume(it->second, MixerVolume(volume));
}

void MixerAudioOutput::Update() {
    for (size_t i = 0; i < _channels.size(); ++i)
        if (_channels[i].voice && !Mixer().Mix_Playing(static_cast<int>(i))) Release(static_cast<int>(i));
}

size_t MixerAudioOutput::PlayingCount() const {
    return static_cast<size_t>(std::max(0, Mixer().Mix_Playing(-1)));
}

std::string MixerAudioOutput::Name() const {
    const char* driver = Sdl().SDL_GetCurrentAudioDriver();
    return std::string("SDL2_mixer (") + (driver ? driver : "no driver") + ")";
}

} // namespace Engine
