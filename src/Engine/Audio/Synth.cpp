/*
 * Renders a recipe by adding every tone and pattern note into one zeroed buffer, then applying the
 * recipe's volume and clamping. Voice makes one note: oscillator, low-pass, high-pass, then the
 * envelope level. Each note gets the next seed in turn, so the order in which Render visits notes
 * is part of the result: changing it changes the noise.
 */
#include "Engine/Audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {
namespace {

// Xorshift noise: cheap and the same on every machine.
struct Noise {
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

float Wave(Waveform wave, double phase, float duty, Noise& noise) {
    // Phase counts whole periods, not radians, so only the fraction matters. The triangle runs
    // from 1 at 0 through -1 at 0.5 and back.
    double frac = phase - std::floor(phase);
    switch (wave) {
    case Waveform::Sine: return static_cast<float>(std::sin(2.0 * std::numbers::pi * frac));
    case Waveform::Square: return frac < duty ? 1.0f : -1.0f;
    case Waveform::Triangle: return static_cast<float>(4.0 * std::abs(frac - 0.5) - 1.0);
    case Waveform::Saw: return static_cast<float>(2.0 * frac - 1.0);
    case Waveform::Noise: return noise.Next();
    }
    return 0;
}

// One-pole filter coefficient for a cut-off frequency.
float Coefficient(float cutoff, int sampleRate) {
    // Between 0 and 1, higher meaning less filtering: 1000 Hz at 44100 gives about 0.13.
    return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / static_cast<float>(sampleRate));
}

// Adds one sounding note (or tone) into `out`, starting at sample `start`.
void Voice(std::vector<float>& out, bool wrap, const Voicing& v, double startSeconds, double gateSeconds,
           float frequency, uint32_t seed, int sampleRate) {
    // Also keeps the wrap below from dividing by zero.
    if (out.empty()) return;
    const double rate = sampleRate;
    const double totalSeconds = gateSeconds + v.envelope.release;
    const auto total = static_cast<size_t>(std::ceil(totalSeconds * rate));
    const auto start = static_cast<size_t>(std::llround(startSeconds * rate));
    Noise noise{seed * 2654435761u + 1u};
    // With a coefficient of 1, `low` equals the input, so no low-pass is applied.
    const float lowA = v.lowpass > 0 ? Coefficient(v.lowpass, sampleRate) : 1.0f;
    const float highA = v.highpass > 0 ? Coefficient(v.highpass, sampleRate) : 0.0f;
    float low = 0, highLow = 0;
    double phase = 0;
    const double logSweep = std::log(static_cast<double>(v.sweep));
    for (size_t i = 0; i < total; ++i) {
        double t = static_cast<double>(i) / rate;
        // The pitch moves evenly in octaves over the note and its release: with sweep 4 it has
        // doubled halfway.
        double f = logSweep == 0 ? frequency : frequency * std::exp(logSweep * (totalSeconds > 0 ? t / totalSeconds : 0));
        float s = Wave(v.wave, phase, v.duty, noise);
        // Adding up small steps keeps the wave continuous while the pitch changes.
        phase += f / rate;
        low += lowA * (s - low);
        s = low;
        if (highA > 0) {
            highLow += highA * (s - highLow);
            // What the second low-pass keeps is taken away, leaving the highs.
            s -= highLow;
        }
        s *= v.volume * Synth::EnvelopeLevel(v.envelope, static_cast<float>(t), static_cast<float>(gateSeconds));
        size_t at = start + i;
        if (at >= out.size()) {
            if (!wrap) break;
            // In a loop of 100 samples, a note starting at 90 puts its sample 15 at position 5.
            // Without wrap the tail is cut.
            at %= out.size();
        }
        out[at] += s;
    }
}

} // namespace

float Synth::EnvelopeLevel(const Envelope& e, float t, float gate) {
    auto held = [&](float at) {
        float attack = std::max(e.attack, 0.001f);   // never a click at the start
        if (at < attack) return at / attack;
        at -= attack;
        if (at < e.decay) return 1.0f - (1.0f - e.sustain) * (at / e.decay);
        return e.sustain;
    };
    if (t < gate) return held(t);
    float release = std::max(e.release, 0.001f);
    float after = t - gate;
    if (after >= release) return 0;
    // The fade starts from the level reached when the note ended, not from sustain. With attack
    // 0.1 and gate 0.05 it falls from 0.5, so short notes do not jump.
    return held(gate) * (1.0f - after / release);
}

size_t Synth::FrameCount(const SoundRecipe& recipe, int sampleRate) {
    return static_cast<size_t>(std::llround(recipe.Length() * sampleRate));
}

std::vector<float> Synth::Render(const SoundRecipe& recipe, int sampleRate, const std::atomic<bool>* stop) {
    // Relaxed order is enough: the flag guards no other data.
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    std::vector<float> out(FrameCount(recipe, sampleRate), 0.0f);
    uint32_t seed = recipe.seed;
    for (const Tone& tone : recipe.tones) {
        if (stopped()) return out;
        Voice(out, recipe.loop, tone.voicing, tone.start, tone.length, tone.frequency, seed++, sampleRate);
    }
    // Shorter patterns repeat until the longest one ends.
    const double beat = 60.0 / recipe.tempo;
    double area = 0;
    for (const Pattern& p : recipe.patterns) area = std::max(area, p.beats * beat);
    // An explicit duration also limits how far patterns repeat.
    if (recipe.duration > 0) area = std::min(area, static_cast<double>(recipe.duration));
    for (const Pattern& p : recipe.patterns) {
        double patternSeconds = p.beats * beat;
        // Patterns of 4 s and 2 s give an area of 4, so the second plays at 0 and 2. The small
        // margin stops a rounding error from adding another pass. A pattern must have a length
        // above 0 or this would not end.
        for (double offset = 0; offset < area - 1e-9; offset += patternSeconds)
            for (const Note& n : p.notes) {
                if (stopped()) return out;
                double start = offset + n.beat * beat;
                // Leaving the loop here relies on notes being in order of beat, as ReadPattern
                // adds them.
                if (start >= area - 1e-9) break;
                Voice(out, recipe.loop, p.voicing, start, n.beats * beat, n.frequency, seed++, sampleRate);
            }
    }
    // Clamped only once everything is summed, so a low recipe volume can bring overlapping notes
    // back into range.
    for (float& s : out) s = std::clamp(s * recipe.volume, -1.0f, 1.0f);
    return out;
}

} // namespace Engine
