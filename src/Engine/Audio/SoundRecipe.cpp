/*
 * Reads one JSON recipe into a SoundRecipe, checking as it goes: FromJson reads the top level,
 * then each tone and pattern through shared helpers for voicings, numbers and keys. Missing fields
 * take defaults, while unknown keys, wrong types and values out of range throw at once. The
 * `where` text grows with each level down, so a message names the exact tone or note. Length is
 * checked last, since it needs the tones, patterns, tempo and loop flag already filled in.
 */
#include "Engine/Audio/SoundRecipe.h"

#include "Engine/Audio/SoundRecipeError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

namespace Engine {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw SoundRecipeError(where + ": " + what); }

std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Refusing unknown keys turns a misspelt setting into an error; otherwise the readers would find
// nothing and quietly use the default.
void CheckKeys(const json& j, const std::set<std::string>& allowed, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected an object");
    for (auto& [key, value] : j.items())
        if (!allowed.count(key)) Fail(where, "unknown key \"" + key + "\"");
}

// The fallback is returned without a range check, so callers must pass one that is valid. Both
// limits are inclusive.
double Read(const json& j, const char* key, double fallback, double min, double max, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
    double v = it->get<double>();
    // Written as "not inside" rather than "outside" so that a NaN would fail too.
    if (!(v >= min && v <= max))
        Fail(where, std::string("\"") + key + "\" is " + Number(v) + ", outside " + Number(min) + " to " + Number(max));
    return v;
}

float ReadF(const json& j, const char* key, float fallback, double min, double max, const std::string& where) {
    return static_cast<float>(Read(j, key, fallback, min, max, where));
}

Waveform ReadWave(const json& j, const std::string& where) {
    auto it = j.find("wave");
    if (it == j.end()) return Waveform::Sine;
    if (!it->is_string()) Fail(where, "\"wave\" must be a text");
    std::string w = it->get<std::string>();
    if (w == "sine") return Waveform::Sine;
    if (w == "square") return Waveform::Square;
    if (w == "triangle") return Waveform::Triangle;
    if (w == "saw") return Waveform::Saw;
    if (w == "noise") return Waveform::Noise;
    Fail(where, "unknown wave \"" + w + "\" (sine, square, triangle, saw or noise)");
}

// Shared by tones and patterns. ReadVoicing does not check keys itself: each caller copies this
// set, adds its own keys and runs CheckKeys first.
const std::set<std::string> VoicingKeys{"wave", "volume", "duty", "sweep", "lowpass", "highpass", "envelope"};

Voicing ReadVoicing(const json& j, const std::string& where) {
    Voicing v;
    v.wave = ReadWave(j, where);
    v.volume = ReadF(j, "volume", 1, 0, 1, where);
    v.duty = ReadF(j, "duty", 0.5f, 0.01, 0.99, where);
    v.sweep = ReadF(j, "sweep", 1, 0.01, 100, where);
    v.lowpass = ReadF(j, "lowpass", 0, 0, 20000, where);
    v.highpass = ReadF(j, "highpass", 0, 0, 20000, where);
    if (auto it = j.find("envelope"); it != j.end()) {
        std::string at = where + ", envelope";
        CheckKeys(*it, {"attack", "decay", "sustain", "release"}, at);
        // The fallbacks are the struct's own defaults, so an envelope giving only "release" keeps
        // the usual attack, decay and sustain.
        v.envelope.attack = ReadF(*it, "attack", v.envelope.attack, 0, 10, at);
        v.envelope.decay = ReadF(*it, "decay", v.envelope.decay, 0, 10, at);
        v.envelope.sustain = ReadF(*it, "sustain", v.envelope.sustain, 0, 1, at);
        v.envelope.release = ReadF(*it, "release", v.envelope.release, 0, 10, at);
    }
    return v;
}

float ReadFrequency(const json& j, const std::string& where) {
    auto it = j.find("frequency");
    if (it == j.end()) return 440.0f;
    // Text is always taken as a note name, so "440" in quotes is refused while the number 440 is
    // accepted.
    if (it->is_string()) {
        try {
            return SoundRecipe::NoteFrequency(it->get<std::string>());
        } catch (const SoundRecipeError& e) {
            // Caught and thrown again to put the tone's place in front of the note's message.
            Fail(where, e.what());
        }
    }
    return ReadF(j, "frequency", 440, 1, 20000, where);
}

Pattern ReadPattern(const json& j, const std::string& where) {
    auto keys = VoicingKeys;
    keys.insert("notes");
    CheckKeys(j, keys, where);
    Pattern p;
    p.voicing = ReadVoicing(j, where);
    auto it = j.find("notes");
    if (it == j.end() || !it->is_string()) Fail(where, "\"notes\" must be a text of notes");
    // Notes are laid end to end, with p.beats as the running position. "E5/1 C5/0.5 D5/0.5 - |
    // A5/2" starts its notes at beats 0, 1, 1.5 and 3, the rest fills beat 2, and the pattern is 5
    // beats long.
    std::istringstream in(it->get<std::string>());
    std::string token;
    int index = 0;
    while (in >> token) {
        // Skipped before counting, so the note number in an error counts notes and rests but not
        // bar lines.
        if (token == "|") continue;
        ++index;
        std::string at = where + ", note " + std::to_string(index) + " \"" + token + "\"";
        std::string name = token;
        double beats = 1;
        if (auto slash = token.find('/'); slash != std::string::npos) {
            name = token.substr(0, slash);
            std::string length = token.substr(slash + 1);
            size_t used = 0;
            try {
                beats = std::stod(length, &used);
            } catch (...) {
                used = 0;
            }
            // `used` must cover the whole text, which refuses "1x", and an empty length leaves it
            // at 0. The comparisons also refuse "nan" and "inf", which stod accepts.
            if (used == 0 || used != length.size() || !(beats > 0) || beats > 64)
                Fail(at, "the length after '/' must be a number of beats above 0 and up to 64");
        }
        // The position moves on before the rest is skipped; that is what leaves the gap.
        Note note{p.beats, beats, 0};
        p.beats += beats;
        if (name == "-") continue;
        if (p.voicing.wave == Waveform::Noise) {
            // A hit keeps frequency 0, as noise has no pitch to look up.
            if (name != "x") Fail(at, "a noise pattern has hits \"x\" and rests \"-\"");
        } else {
            try {
                note.frequency = SoundRecipe::NoteFrequency(name);
            } catch (const SoundRecipeError& e) {
                Fail(at, e.what());
            }
        }
        p.notes.push_back(note);
    }
    // Reached by empty text or bar lines alone. A pattern of rests only has a length, so it
    // passes.
    if (p.beats <= 0) Fail(where, "the pattern has no notes");
    return p;
}

} // namespace

float SoundRecipe::NoteFrequency(const std::string& note) {
    // Semitones above the C of the same octave, indexed by letter from A; octaves begin at C, so A
    // and B sit at the top.
    static const int Semitones[] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G
    auto bad = [&]() -> float {
        throw SoundRecipeError("\"" + note + "\" is not a note (a letter A to G, an optional # or b, an octave 0 to 8)");
    };
    if (note.size() < 2) return bad();
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return bad();
    int semitone = Semitones[letter - 'A'];
    size_t i = 1;
    // Only the first letter ignores case, so "bb3" is B flat. An accidental may cross the octave:
    // B#4 gives semitone 12 and so the same pitch as C5.
    if (note[i] == '#') ++semitone, ++i;
    else if (note[i] == 'b') --semitone, ++i;
    // Exactly one digit must be left and end the text. The length is tested first, so "A#" fails
    // before a character past its end is examined.
    if (i + 1 != note.size() || !std::isdigit(static_cast<unsigned char>(note[i]))) return bad();
    int octave = note[i] - '0';
    if (octave > 8) return bad();
    // A4 gives 12 * 5 + 9 = 69, the reference, so 440 Hz. Bb3 gives 12 * 4 + 10 = 58, eleven
    // semitones lower, about 233.1 Hz.
    int midi = 12 * (octave + 1) + semitone;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

double SoundRecipe::Length() const {
    // A given duration wins even when tones or patterns run longer.
    if (duration > 0) return duration;
    double length = 0;
    // A tone's release counts even in a looping recipe, unlike a pattern's below.
    for (auto& t : tones) length = std::max(length, static_cast<double>(t.start + t.length + t.voicing.envelope.release));
    double beat = 60.0 / tempo;
    for (auto& p : patterns) {
        // At tempo 120 a beat is 0.5 s, so 8 beats last 4 s. A loop must stay exactly that long to
        // keep time, so its release is left out and wraps round when rendered.
        double patternLength = p.beats * beat;
        if (!loop) {
            // A sound that does not loop lets its last note ring out.
            patternLength += p.voicing.envelope.release;
        }
        length = std::max(length, patternLength);
    }
    return length;
}

SoundRecipe SoundRecipe::FromJson(const std::string& name, const json& j, const std::string& where) {
    CheckKeys(j, {"volume", "duration", "loop", "tempo", "seed", "tones", "patterns"}, where);
    SoundRecipe r;
    r.name = name;
    r.volume = ReadF(j, "volume", 1, 0, 1, where);
    r.duration = ReadF(j, "duration", 0, 0, 600, where);
    r.tempo = Read(j, "tempo", 120, 20, 400, where);
    // A double holds every 32-bit whole number exactly, so large seeds survive. A fraction is cut
    // off: 1.5 becomes 1.
    r.seed = static_cast<uint32_t>(Read(j, "seed", 1, 1, 4294967295.0, where));
    if (auto it = j.find("loop"); it != j.end()) {
        if (!it->is_boolean()) Fail(where, "\"loop\" must be true or false");
        r.loop = it->get<bool>();
    }
    if (auto it = j.find("tones"); it != j.end()) {
        if (!it->is_array()) Fail(where, "\"tones\" must be a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const json& t = (*it)[i];
            std::string at = where + ", tone " + std::to_string(i + 1);
            auto keys = VoicingKeys;
            keys.insert({"frequency", "start", "length"});
            CheckKeys(t, keys, at);
            Tone tone;
            tone.voicing = ReadVoicing(t, at);
            tone.frequency = ReadFrequency(t, at);
            tone.start = ReadF(t, "start", 0, 0, 600, at);
            tone.length = ReadF(t, "length", 0.1f, 0, 600, at);
            r.tones.push_back(tone);
        }
    }
    if (auto it = j.find("patterns"); it != j.end()) {
        if (!it->is_array()) Fail(where, "\"patterns\" must be a list");
        for (size_t i = 0; i < it->size(); ++i)
            r.patterns.push_back(ReadPattern((*it)[i], where + ", pattern " + std::to_string(i + 1)));
    }
    if (r.tones.empty() && r.patterns.empty()) Fail(where, "a sound needs \"tones\" or \"patterns\"");
    // Still possible with a tone whose start, length and release are all 0.
    if (r.Length() <= 0) Fail(where, "the sound has no length");
    return r;
}

} // namespace Engine
