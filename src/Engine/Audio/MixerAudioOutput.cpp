/*
 * Plays clips on SDL2_mixer channels after converting them to 16-bit mono at the device's
 * frequency. Start reuses the converted chunk kept in the clip's store, converts on the spot, or
 * hands a long unmade clip to a worker and queues the voice. Update collects finished workers,
 * plays what waited for them and frees channels that have finished. Workers do not touch the
 * channel and voice tables; they use their preparation, the clip stores and the stop flag, so the
 * output must outlive them.
 */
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
// Numbers each opening of the device. Chunks stay cached in clip stores after an output closes, so
// Start compares numbers to spot those made for an earlier one and converts again.
uint64_t g_generation = 0;

// A clip converted to the device's format, with the mixer's chunk over it.
struct ChunkData {
    uint64_t generation = 0;
    std::vector<int16_t> pcm;   // mono
    Mix_Chunk* chunk = nullptr;
    // Runs before pcm is destroyed, so the chunk goes while the samples it points at still exist.
    ~ChunkData() {
        if (chunk) Mixer().Mix_FreeChunk(chunk);
    }
};

// Mono samples at `rate` as the device's 16-bit mono at its frequency. Touches nothing shared.
std::vector<int16_t> ToPcm(const std::vector<float>& in, int rate) {
    // Input samples per output sample. At 22050 Hz it is 0.5, so 100 samples become 200 frames;
    // frame 3 reads position 1.5, halfway between samples 1 and 2, and frame 199, at 99.5, has no
    // right neighbour and repeats sample 99.
    double ratio = static_cast<double>(rate) / MixerAudioOutput::Frequency;
    size_t frames = static_cast<size_t>(std::llround(static_cast<double>(in.size()) / ratio));
    std::vector<int16_t> pcm(frames);
    for (size_t i = 0; i < frames; ++i) {
        double at = static_cast<double>(i) * ratio;
        size_t j = static_cast<size_t>(at);
        double f = at - static_cast<double>(j);
        float a = j < in.size() ? in[j] : 0.0f;
        float b = j + 1 < in.size() ? in[j + 1] : a;
        float s = std::clamp(static_cast<float>(a + (b - a) * f), -1.0f, 1.0f);
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    return pcm;
}

std::shared_ptr<ChunkData> MakeChunk(std::vector<int16_t> pcm, const std::string& name, uint64_t generation) {
    auto data = std::make_shared<ChunkData>();
    data->generation = generation;
    // Moved in before the chunk is made: Mix_QuickLoad_RAW keeps a pointer to the buffer and
    // copies nothing, so pcm must not be resized or replaced afterwards.
    data->pcm = std::move(pcm);
    data->chunk = Mixer().Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(data->pcm.data()),
                                            static_cast<Uint32>(data->pcm.size() * sizeof(int16_t)));
    if (!data->chunk) throw std::runtime_error("the mixer refused the clip '" + name + "': " + Sdl().SDL_GetError());
    return data;
}

// Half volume gives 64 of 128. The clamp matters because Mix_Volume takes a negative value as a
// query and would set nothing.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

} // namespace

// A long clip being made and converted on a worker thread.
struct MixerAudioOutput::Preparation {
    std::shared_ptr<AudioClip::Store> store;
    std::string name;
    int rate = 0;
    std::thread worker;
    std::atomic<bool> done{false};
    // Written by the worker before `done`.
    std::vector<int16_t> pcm;
    std::string error;
};

MixerAudioOutput::MixerAudioOutput(const std::string& driver) {
    if (g_open) throw std::logic_error("the audio device is already open");
    // Copied to a string because setting the hint can free the text SDL returned. The hint is put
    // back once the subsystem has been started, so the driver choice holds for this opening only.
    std::string previousHint = Sdl().SDL_GetHint(SDL_HINT_AUDIODRIVER) ? Sdl().SDL_GetHint(SDL_HINT_AUDIODRIVER) : "";
    if (!driver.empty()) Sdl().SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    std::string which = driver.empty() ? "" : " (SDL audio driver '" + driver + "')";
    int status = Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!driver.empty()) Sdl().SDL_SetHint(SDL_HINT_AUDIODRIVER, previousHint.empty() ? nullptr : previousHint.c_str());
    if (status != 0) throw AudioDeviceError("cannot open the audio device" + which + ": " + Sdl().SDL_GetError());
    // Every sound is mono: the mixer mixes one channel, which SDL spreads over
    // the device's speakers, and each clip is kept in half the memory of stereo.
    if (Mixer().Mix_OpenAudioDevice(Frequency, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        // Taken before the subsystem is shut, which may change SDL's error text. The shutdown is
        // done here because the destructor does not run when a constructor throws.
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
    // A clip still being made is given up (it stays unmade, for another output to make).
    _stopping = true;
    // Workers hold pointers to _stopping and to their preparations, so they are joined before
    // either goes.
    for (auto& p : _preparations) p->worker.join();
    for (auto& t : _makersAhead) t.join();
    _preparations.clear();
    _waiting.clear();
    // Channels are halted before their chunk references are dropped, since the device may still be
    // reading those samples.
    Mixer().Mix_HaltChannel(-1);
    _channels.clear();
    Mixer().Mix_CloseAudio();
    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

void MixerAudioOutput::MakeAhead(const std::vector<std::shared_ptr<AudioClip>>& clips) {
    std::vector<std::shared_ptr<AudioClip::Store>> stores;
    for (const auto& clip : clips)
        if (clip && clip->Duration() < WorkerSeconds && !clip->IsRendered()) stores.push_back(clip->_store);
    if (stores.empty()) return;
    // A clip played meanwhile waits for the worker's making or makes it itself;
    // either way it is made once. Closing the output stops the worker between clips.
    _makersAhead.emplace_back([stores = std::move(stores), stop = &_stopping] {
        for (const auto& store : stores) {
            if (stop->load()) return;
            // An exception leaving a thread's function would end the program; caught here, it
            // costs one clip and the rest are still made.
            try {
                store->Make(stop);
            } catch (const std::exception& e) {
                Log::Warning(std::string("[Audio] a sound cannot be made ahead (it is made when played): ") + e.what());
            }
        }
    });
}

AudioOutput::Voice MixerAudioOutput::Start(const AudioClip& clip, bool loop, float volume) {
    auto& store = *clip._store;
    auto data = std::static_pointer_cast<ChunkData>(store.outputData);
    if (!data || data->generation != _generation) {
        // A second Start of a clip already in preparation joins it instead of making another, even
        // if its samples are rendered by now but not yet collected.
        auto it = std::find_if(_preparations.begin(), _preparations.end(),
                               [&](const auto& p) { return p->store == clip._store; });
        if (it != _preparations.end() || (clip.Duration() >= WorkerSeconds && !clip.IsRendered())) {
            // Made and converted on a worker; the voice waits for it.
            if (it == _preparations.end()) {
                auto p = std::make_unique<Preparation>();
                p->store = clip._store;
                p->name = clip.Name();
                p->rate = clip.SampleRate();
                // The worker gets the raw address: the Preparation is on the heap, so growth of
                // the vector does not move it.
                p->worker = std::thread([job = p.get(), stop = &_stopping] {
                    try {
                        if (job->store->Make(stop)) job->pcm = ToPcm(job->store->samples, job->rate);
                    } catch (const std::exception& e) {
                        job->error = e.what();
                    }
                    job->done = true;
                });
                _preparations.push_back(std::move(p));
                it = std::prev(_preparations.end());
            }
            Voice v = _next++;
            _waiting.push_back({v, it->get(), loop, volume});
            return v;
        }
        data = MakeChunk(ToPcm(clip.Samples(), clip.SampleRate()), clip.Name(), _generation);
        store.outputData = data;
    }
    Voice v = _next++;
    return Play(data, clip.Name(), loop, volume, v) ? v : 0;
}

bool MixerAudioOutput::Play(const std::shared_ptr<void>& chunkData, const std::string& name, bool loop, float volume,
                            Voice v) {
    auto data = std::static_pointer_cast<ChunkData>(chunkData);
    int channel = Mixer().Mix_PlayChannel(-1, data->chunk, loop ? -1 : 0);
    // Doubles the channels while none takes the clip: 32, 64, 128, 256, then gives up.
    while (channel < 0 && static_cast<int>(_channels.size()) < MaxChannels) {
        int more = std::min(MaxChannels, static_cast<int>(_channels.size()) * 2);
        Mixer().Mix_AllocateChannels(more);
        _channels.resize(static_cast<size_t>(more));
        channel = Mixer().Mix_PlayChannel(-1, data->chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        Log::Warning("[Audio] cannot play '" + name + "': " + Sdl().SDL_GetError());
        return false;
    }
    // Without this the old voice's handle would still map to the channel, and stopping it would
    // cut the new sound.
    Release(channel);   // whatever finished on this channel before
    // A channel keeps the volume of its last voice, so it is set at each play.
    Mixer().Mix_Volume(channel, MixerVolume(volume));
    _channels[static_cast<size_t>(channel)] = {v, data};
    _voiceChannel[v] = channel;
    return true;
}

void MixerAudioOutput::FinishPreparations() {
    for (auto it = _preparations.begin(); it != _preparations.end();) {
        Preparation& p = **it;
        if (!p.done.load()) {
            ++it;
            continue;
        }
        p.worker.join();
        std::shared_ptr<ChunkData> data;
        std::string error = p.error;
        if (error.empty() && p.pcm.empty()) error = "no samples were made";
        if (error.empty()) {
            try {
                data = MakeChunk(std::move(p.pcm), p.name, _generation);
                // Cached before Forget, so the next Start finds the chunk and need not make the
                // samples again.
                p.store->outputData = data;
                // The chunk is what plays from now on: the clip's own samples
                // (a long clip's are the largest thing a run holds) go.
                p.store->Forget();
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        if (!error.empty()) Log::Warning("[Audio] cannot play '" + p.name + "': " + error);
        // Voices leave the queue whether or not the clip was made, because they point at p, which
        // is erased below. On failure they are dropped, and a later Stop finds nothing to do.
        std::vector<Waiting> ready;
        std::erase_if(_waiting, [&](const Waiting& w) {
            if (w.preparation != &p) return false;
            ready.push_back(w);
            return true;
        });
        if (data)
            for (const Waiting& w : ready) Play(data, p.name, w.loop, w.volume, w.voice);
        it = _preparations.erase(it);
    }
}

void MixerAudioOutput::Release(int channel) {
    auto& ch = _channels[static_cast<size_t>(channel)];
    if (ch.voice) _voiceChannel.erase(ch.voice);
    ch = {};
}

void MixerAudioOutput::Stop(Voice voice) {
    // A waiting voice is just forgotten; the worker goes on, and its chunk is still kept for later
    // plays.
    if (std::erase_if(_waiting, [&](const Waiting& w) { return w.voice == voice; })) return;
    auto it = _voiceChannel.find(voice);
    if (it == _voiceChannel.end()) return;
    int channel = it->second;
    // Halted before Release, which may drop the last reference to the samples.
    Mixer().Mix_HaltChannel(channel);
    Release(channel);
}

void MixerAudioOutput::SetVolume(Voice voice, float volume) {
    for (Waiting& w : _waiting)
        if (w.voice == voice) w.volume = volume;
    auto it = _voiceChannel.find(voice);
    if (it != _voiceChannel.end()) Mixer().Mix_Volume(it->second, MixerVolume(volume));
}

void MixerAudioOutput::Update() {
    if (!_preparations.empty()) FinishPreparations();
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
