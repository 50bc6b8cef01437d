#pragma once
// The synthesiser: turns a sound recipe into mono samples from -1 to 1. The
// same recipe always gives the same samples (its noise is seeded).
#include "Engine/Audio/SoundRecipe.h"

#include <cstddef>
#include <vector>

namespace Engine {

class Synth {
public:
    Synth() = delete;

    // The number of samples the recipe's length makes at `sampleRate`.
    static size_t FrameCount(const SoundRecipe& recipe, int sampleRate);
    static std::vector<float> Render(const SoundRecipe& recipe, int sampleRate);
    // The level of an envelope `t` seconds into a note held for `gate` seconds.
    static float EnvelopeLevel(const Envelope& envelope, float t, float gate);
};

} // namespace Engine
