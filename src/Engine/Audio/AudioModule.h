#pragma once
// The audio module: the output every source plays through (the device in the
// window, a silent output headless), and the once-a-frame check that ends the
// voices of clips that have played out. The module plays on while the game is
// paused: a clip lasts its length in the engine's unscaled time.
#include "Engine/Audio/AudioOutput.h"
#include "Engine/Core/Module.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioSource;

class AudioModule : public Module {
public:
    // Without an output the module is silent.
    explicit AudioModule(std::unique_ptr<AudioOutput> output = nullptr);
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    // The output for a run: silent when headless, else the audio device through
    // SDL2_mixer (`driver`: an SDL audio driver, empty for SDL's choice); when
    // the device cannot be opened, silent until it can (RetryingAudioOutput).
    static std::unique_ptr<AudioOutput> OpenOutput(bool headless, const std::string& driver = "");

    // The live module, or nullptr (sources then keep time and play nothing).
    static AudioModule* Current();
    AudioOutput& Output() const { return *_output; }
    // Sources playing now.
    size_t PlayingCount() const { return _playing.size(); }

    void AfterLateUpdate() override;

private:
    friend class AudioSource;
    void Track(AudioSource& source);
    void Untrack(AudioSource& source);

    std::unique_ptr<AudioOutput> _output;
    std::vector<AudioSource*> _playing;
};

} // namespace Engine
