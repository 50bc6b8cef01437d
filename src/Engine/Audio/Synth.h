#pragma once
// The synthesiser: turns a sound recipe into mono samples from -1 to 1. The
// same recipe always gives the same samples (its noise is seeded).
#include "Engine/Audio/SoundRecipe.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace Engine {

class Synth {
public:
    Synth() = delete;

    // The number of samples the recipe's length makes at `sampleRate`.
    static size_t FrameCount(const SoundRecipe& recipe, int sampleRate);
    // With `stop`: gives up between notes once it is set (the samples are then unfinished).
    static std::vector<float> Render(const SoundRecipe& recipe, int sampleRate, const std::atomic<bool>* stop = nullptr);
    // The level of an envelope `t` seconds into a note held for `gate` seconds.
    static float EnvelopeLevel(const Envelope& envelope, float t, float gate);
};

} // namespace Engine
