/*
 * Keeps the one live module that sources look up when they play, and ties their voices to its
 * output. Playing sources are held as raw pointers, so each must be untracked before it dies;
 * ending its voice does that. Once a frame, played-out voices are ended before the output is
 * updated.
 */
#include "Engine/Audio/AudioModule.h"

#include "Engine/Audio/AudioDeviceError.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/MixerAudioOutput.h"
#include "Engine/Audio/RetryingAudioOutput.h"
#include "Engine/Audio/SilentAudioOutput.h"
#include "Engine/Core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {
namespace {
AudioModule* g_current = nullptr;
} // namespace

AudioModule::AudioModule(std::unique_ptr<AudioOutput> output) : _output(std::move(output)) {
    if (g_current) throw std::logic_error("only one audio module can run at a time");
    if (!_output) _output = std::make_unique<SilentAudioOutput>();
    g_current = this;
    Log::Info("[Audio] output : " + _output->Name());
}

AudioModule::~AudioModule() {
    // Sources may outlive the module: cutting their link keeps a later Stop from reaching a dead
    // output, while their own playing flag stays set, so they go on keeping time.
    for (AudioSource* s : _playing) {
        s->_module = nullptr;
        s->_voice = 0;
    }
    _playing.clear();
    _output.reset();
    if (g_current == this) g_current = nullptr;
}

std::unique_ptr<AudioOutput> AudioModule::OpenOutput(bool headless, const std::string& driver) {
    if (headless) return std::make_unique<SilentAudioOutput>();
    // Without a sound device the game plays silently and keeps trying.
    return std::make_unique<RetryingAudioOutput>([driver] { return std::make_unique<MixerAudioOutput>(driver); });
}

AudioModule* AudioModule::Current() { return g_current; }

void AudioModule::Track(AudioSource& source) {
    if (std::find(_playing.begin(), _playing.end(), &source) == _playing.end()) _playing.push_back(&source);
}

void AudioModule::Untrack(AudioSource& source) { std::erase(_playing, &source); }

void AudioModule::AfterLateUpdate() {
    // Collected first because EndVoice calls Untrack, which erases from the list being walked.
    std::vector<AudioSource*> ended;
    for (AudioSource* s : _playing)
        if (s->Ended()) ended.push_back(s);
    for (AudioSource* s : ended) s->EndVoice();
    _output->Update();
}

} // namespace Engine
