#pragma once
// A recipe for one sound of the synthesiser: tones (a waveform at a pitch,
// with a pitch sweep, an envelope and filters, starting at a time) and note
// patterns (a melody, a bass or a drum line at the recipe's tempo; a shorter
// pattern repeats until the longest one ends). A looping recipe lets the tails
// that ring past its end come back in at its start, so the loop has no seam.
//
// In JSON (see assets/Audio/sounds.json):
//   { "volume": 0.8, "duration": 0.5, "loop": false, "tempo": 104, "seed": 7,
//     "tones":    [ { <voicing>, "frequency": 440 or "A4" (default 440), "start": 0, "length": 0.2 } ],
//     "patterns": [ { <voicing>, "notes": "E5/1 C5/0.5 D5/0.5 - | A5/2" } ] }
//   voicing: "wave" (sine, square, triangle, saw, noise), "volume", "duty",
//            "sweep" (end pitch / start pitch), "lowpass", "highpass" (Hz),
//            "envelope": { "attack", "decay", "sustain" (level), "release" } (seconds)
//   notes:   NAME[/BEATS] separated by spaces; NAME is a note (C4, F#3, Bb5), "-"
//            (a rest) or, for noise, "x" (a hit); BEATS defaults to 1; "|" is ignored.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    float attack = 0.005f;   // seconds from silence to full
    float decay = 0.0f;      // seconds from full down to the sustain level
    float sustain = 1.0f;    // level held until the note ends
    float release = 0.02f;   // seconds from the end of the note to silence
};

// How a tone, or every note of a pattern, sounds.
struct Voicing {
    Waveform wave = Waveform::Sine;
    float volume = 1.0f;
    float duty = 0.5f;       // square waves: the high part of each period
    float sweep = 1.0f;      // pitch at the end of the sound / pitch at its start
    float lowpass = 0.0f;    // cut-off in Hz, 0: none
    float highpass = 0.0f;   // cut-off in Hz, 0: none
    Envelope envelope;
};

struct Tone {
    Voicing voicing;
    float frequency = 440.0f;   // Hz
    float start = 0.0f;         // seconds
    float length = 0.1f;        // seconds until the release begins
};

struct Note {
    double beat = 0;       // where it starts in its pattern
    double beats = 1;      // how long it is held
    float frequency = 0;   // Hz; 0 for a noise hit
};

struct Pattern {
    Voicing voicing;
    std::vector<Note> notes;   // rests leave gaps
    double beats = 0;          // the pattern's length, rests included
};

class SoundRecipe {
public:
    std::string name;
    float volume = 1.0f;
    float duration = 0.0f;   // seconds; 0: until the last tone or pattern ends
    bool loop = false;
    double tempo = 120;      // beats a minute, for patterns
    uint32_t seed = 1;       // of the noise, so a recipe always sounds the same
    std::vector<Tone> tones;
    std::vector<Pattern> patterns;

    // The sound's length in seconds.
    double Length() const;

    // Reads one recipe; throws SoundRecipeError naming `where` ("sounds.json: sound 'jump'").
    static SoundRecipe FromJson(const std::string& name, const nlohmann::json& json, const std::string& where);
    // The frequency of a note name ("A4" is 440 Hz); throws SoundRecipeError.
    static float NoteFrequency(const std::string& note);
};

} // namespace Engine
