// The synthesiser and its recipe files: notes, envelopes, lengths, loops,
// clear errors for broken recipes, and the game's own sounds and music.
#include "Engine/Assets/Assets.h"
#include "Engine/Audio/SoundBank.h"
#include "Engine/Audio/SoundCache.h"
#include "Engine/Audio/SoundRecipe.h"
#include "Engine/Audio/SoundRecipeError.h"
#include "Engine/Audio/Synth.h"
#include "Engine/Core/Log.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace Engine;

namespace {

// Turns recipe texts into samples and measures them instead of comparing whole waveforms: Peak
// gives loudness, Crossings gives pitch. Recipe goes straight from JSON to one recipe for
// Synth::Render, while SoundBank reads a whole file of named sounds and returns clips that render
// on first use. Rendering depends on the recipe and the sample rate alone, which is what lets long
// clips be kept on disk by their recipe. The last tests cover the game's own audio files and that
// cache, through the global settings of Assets.
SoundRecipe Recipe(const std::string& json) { return SoundRecipe::FromJson("test", nlohmann::json::parse(json), "test"); }

// The loudest absolute value from "from" up to but not including "to". An end past the samples is
// cut back, so the default means to the end, and an empty stretch gives 0.
float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

// Zero crossings per second of a stretch: twice the frequency of a plain tone.
double Crossings(const std::vector<float>& s, size_t from, size_t to, int rate) {
    // Counts changes of sign between neighbours and scales them to a second. Zero counts as
    // positive, so touching zero from above is not a crossing.
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n * static_cast<double>(rate) / static_cast<double>(to - from);
}

std::string ErrorOf(const std::string& text) {
    try {
        SoundBank::Parse(text, "sounds.json");
    } catch (const SoundRecipeError& e) {
        return e.what();
    }
    // Returned when parsing succeeds, so a case that should fail shows this text in its message.
    return "no error";
}

} // namespace

TEST(AudioSynthTest, NoteNamesGiveEqualTemperedFrequencies) {
    EXPECT_FLOAT_EQ(SoundRecipe::NoteFrequency("A4"), 440.0f);
    // C4 lies nine semitones below A4: 440 × 2^(-9/12) = 261.63.
    EXPECT_NEAR(SoundRecipe::NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_FLOAT_EQ(SoundRecipe::NoteFrequency("C#4"), SoundRecipe::NoteFrequency("Db4"));
    EXPECT_FLOAT_EQ(SoundRecipe::NoteFrequency("A5"), 880.0f);
    // A letter that is no note, a missing octave with and without a sharp, an octave out of range,
    // extra text and an empty name.
    for (const char* bad : {"H4", "A", "A9", "A#", "A4x", ""}) EXPECT_THROW(SoundRecipe::NoteFrequency(bad), SoundRecipeError) << bad;
}

TEST(AudioSynthTest, AToneHasItsPitchLengthAndEnvelope) {
    auto r = Recipe(R"({"tones": [{"wave": "sine", "frequency": 500, "length": 0.5,
                      "envelope": {"attack": 0.1, "decay": 0, "sustain": 1, "release": 0.1}}]})");
    // The release comes after the held length: 0.5 + 0.1 = 0.6 s, which is 4800 samples at 8000 a
    // second.
    EXPECT_NEAR(r.Length(), 0.6, 1e-6);
    auto s = Synth::Render(r, 8000);
    ASSERT_EQ(s.size(), 4800u);
    // Samples 1000 to 3000 lie after the attack, which ends at 800, and before the release, which
    // starts at 4000. A 500 Hz tone crosses zero 1000 times a second; one crossing more or less in
    // this quarter second shifts the result by 4, hence the tolerance of 5.
    EXPECT_NEAR(Crossings(s, 1000, 3000, 8000), 1000, 5);
    EXPECT_LT(Peak(s, 0, 80), 0.11f);              // rising in the first 10 ms
    EXPECT_NEAR(Peak(s, 1000, 3000), 1.0f, 0.01f);  // full while held
    // The last 100 samples of a release of 800 start at a level of 100 / 800 = 0.125.
    EXPECT_LT(Peak(s, 4700), 0.15f);                // fading at the end
}

TEST(AudioSynthTest, EnvelopeLevels) {
    // Attack, decay, sustain level and release, in that order. The last argument of the calls
    // below is how long the note is held, 1 s.
    Envelope e{0.1f, 0.2f, 0.5f, 0.4f};
    EXPECT_FLOAT_EQ(Synth::EnvelopeLevel(e, 0.05f, 1), 0.5f);
    // 0.1 s into a decay of 0.2 s: halfway from 1 down to 0.5.
    EXPECT_FLOAT_EQ(Synth::EnvelopeLevel(e, 0.2f, 1), 0.75f);
    EXPECT_FLOAT_EQ(Synth::EnvelopeLevel(e, 0.5f, 1), 0.5f);
    EXPECT_FLOAT_EQ(Synth::EnvelopeLevel(e, 1.2f, 1), 0.25f);   // halfway through the release
    // The release ends at 1 + 0.4 s, and the level stays at zero from then on.
    EXPECT_FLOAT_EQ(Synth::EnvelopeLevel(e, 1.5f, 1), 0.0f);
}

TEST(AudioSynthTest, ASweepBendsThePitch) {
    auto r = Recipe(R"({"tones": [{"wave": "square", "frequency": 200, "sweep": 4, "length": 1,
                      "envelope": {"release": 0}}]})");
    auto s = Synth::Render(r, 16000);
    // Compares the first and the last tenth of a second. The release of 0 makes the sound end with
    // the tone at 1 s, so the late stretch holds nothing but tone.
    double early = Crossings(s, 0, 1600, 16000), late = Crossings(s, 14400, 16000, 16000);
    EXPECT_GT(late / early, 3.0);
}

TEST(AudioSynthTest, PatternsFollowTheTempoAndShortOnesRepeat) {
    auto r = Recipe(R"({"tempo": 120, "loop": true, "patterns": [
                      {"wave": "triangle", "notes": "A4/2 | - C5/1"},
                      {"wave": "noise", "notes": "x/0.5 -/0.5"}]})");
    // A4 for two beats, a rest and C5 of one beat each. The rest has no length written, so it
    // takes one beat, and the bar line takes no time. At 0.5 s a beat that is 2 s.
    EXPECT_DOUBLE_EQ(r.Length(), 2.0);   // 4 beats at 120 a minute
    // The rest is not stored as a note; it just moves C5 on to beat 3. The noise pattern is one
    // beat long and repeats to fill the four.
    ASSERT_EQ(r.patterns[0].notes.size(), 2u);
    EXPECT_DOUBLE_EQ(r.patterns[0].notes[1].beat, 3.0);
    auto s = Synth::Render(r, 8000);
    EXPECT_EQ(s.size(), 16000u);
    // The noise hit comes back every beat (0.5 s) of the 2 s.
    for (int beat = 0; beat < 4; ++beat) EXPECT_GT(Peak(s, beat * 4000u + 10, beat * 4000u + 400), 0.05f) << beat;
}

TEST(AudioSynthTest, ALoopsTailComesBackInAtItsStart) {
    auto r = Recipe(R"({"loop": true, "duration": 1, "tones": [{"frequency": 300, "start": 0.9, "length": 0.1,
                      "envelope": {"release": 0.3}}]})");
    auto s = Synth::Render(r, 8000);
    // The tone is held until 1.0 s and rings until 1.3 s, past the end of the loop at 1 s. Those
    // last 0.3 s are mixed into the start, and the first 1600 samples cover 0.2 s of them.
    EXPECT_GT(Peak(s, 0, 1600), 0.1f);                  // the release rings on after the loop point
    auto once = Recipe(R"({"duration": 1, "tones": [{"frequency": 300, "start": 0.9, "length": 0.1,
                         "envelope": {"release": 0.3}}]})");
    // The same sound without the loop: its tail is cut off at the end, so the start is exact
    // silence.
    EXPECT_EQ(Peak(Synth::Render(once, 8000), 0, 1600), 0.0f);
}

TEST(AudioSynthTest, TheSameRecipeAlwaysSoundsTheSame) {
    auto r = Recipe(R"({"seed": 5, "tones": [{"wave": "noise", "length": 0.2}]})");
    // The noise comes from the recipe's seed, not from shared random state. Samples kept on disk
    // by their recipe rely on this.
    EXPECT_EQ(Synth::Render(r, 8000), Synth::Render(r, 8000));
    auto other = Recipe(R"({"seed": 6, "tones": [{"wave": "noise", "length": 0.2}]})");
    EXPECT_NE(Synth::Render(r, 8000), Synth::Render(other, 8000));
}

TEST(AudioSynthTest, ABankNamesItsClipsAndRendersThemOnlyWhenAsked) {
    auto clips = SoundBank::Parse(R"({"sampleRate": 8000, "sounds": {
                                     "b": {"tones": [{"length": 0.25, "envelope": {"release": 0.25}}]},
                                     "a": {"tones": [{"length": 1}]}}})",
                                  "bank");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->Name(), "b");   // the file's order
    EXPECT_EQ(clips[1]->Name(), "a");
    // 0.25 s held and 0.25 s of release, known from the recipe before anything is rendered.
    EXPECT_DOUBLE_EQ(clips[0]->Duration(), 0.5);
    EXPECT_FALSE(clips[0]->IsRendered());
    EXPECT_EQ(clips[0]->Samples().size(), 4000u);
    EXPECT_GT(Peak(clips[0]->Samples()), 0.5f);
}

// Broken recipe files: each error names the file, the sound and what is wrong.
struct BrokenCase {
    const char* text;
    const char* says;
};

// One run for each broken text, so a failure points to its own case and does not hide the others.
class AudioRecipeErrorTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AudioRecipeErrorTest, SaysWhatIsWrongAndWhere) {
    std::string error = ErrorOf(GetParam().text);
    EXPECT_NE(error.find("sounds.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// Unknown keys are errors, so a misspelt setting cannot be silently ignored. A repeated key is
// caught as well, although nlohmann::json accepts it by default. Messages count tones, patterns
// and notes from 1. The search is for a fragment, so text around it may change.
INSTANTIATE_TEST_SUITE_P(
    Files, AudioRecipeErrorTest,
    ::testing::Values(
        BrokenCase{"{", "not valid JSON"},
        BrokenCase{"[]", "expected an object"},
        BrokenCase{R"({"sounds": {}})", "\"sounds\" must be an object of named recipes"},
        BrokenCase{R"({"sound": {}})", "unknown key \"sound\""},
        BrokenCase{R"({"sampleRate": 12.5, "sounds": {"a": {"tones": [{}]}}})", "\"sampleRate\" must be a whole number"},
        BrokenCase{R"({"sounds": {"a": {"tones": [{}]}, "a": {"tones": [{}]}}})", "the key \"a\" appears twice"},
        BrokenCase{R"({"sounds": {"jump": {}}})", "sound 'jump': a sound needs \"tones\" or \"patterns\""},
        BrokenCase{R"({"sounds": {"jump": {"tones": [{"wave": "squar"}]}}})",
                   "sound 'jump', tone 1: unknown wave \"squar\""},
        BrokenCase{R"({"sounds": {"jump": {"tones": [{"frequency": "H4"}]}}})", "tone 1: \"H4\" is not a note"},
        BrokenCase{R"({"sounds": {"jump": {"tones": [{"volume": 2}]}}})", "\"volume\" is 2, outside 0 to 1"},
        BrokenCase{R"({"sounds": {"jump": {"tones": [{"length": "long"}]}}})", "\"length\" must be a number"},
        BrokenCase{R"({"sounds": {"jump": {"tones": [{"envelope": {"atack": 1}}]}}})",
                   "tone 1, envelope: unknown key \"atack\""},
        BrokenCase{R"({"sounds": {"jump": {"tones": [{"length": 0, "envelope": {"release": 0}}]}}})",
                   "the sound has no length"},
        BrokenCase{R"({"sounds": {"m": {"patterns": [{"notes": "A4/0"}]}}})",
                   "pattern 1, note 1 \"A4/0\": the length after '/' must be a number"},
        BrokenCase{R"({"sounds": {"m": {"patterns": [{"notes": "A4 x"}]}}})", "note 2 \"x\": \"x\" is not a note"},
        BrokenCase{R"({"sounds": {"m": {"patterns": [{"wave": "noise", "notes": "x C4"}]}}})",
                   "a noise pattern has hits \"x\" and rests \"-\""},
        BrokenCase{R"({"sounds": {"m": {"patterns": [{"notes": ""}]}}})", "pattern 1: the pattern has no notes"},
        BrokenCase{R"({"sounds": {"m": {"loop": 1, "tones": [{}]}}})", "\"loop\" must be true or false"}));

TEST(AudioSynthTest, AMissingFileIsAClearError) {
    Testing::TempDir dir;
    try {
        SoundBank::LoadFile(dir / "none.json");
        FAIL();
    } catch (const SoundRecipeError& e) {
        EXPECT_NE(std::string(e.what()).find("none.json: cannot be read"), std::string::npos);
    }
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // it is read below. An empty tone is valid and takes the default for each setting.
    std::ofstream(dir / "ok.json") << R"({"sounds": {"a": {"tones": [{}]}}})";
    EXPECT_EQ(SoundBank::LoadFile(dir / "ok.json").size(), 1u);
}

// The game's sounds: every name the game asks for, short, not clipping; the
// music loops for a while.
TEST(AudioSynthTest, TheGamesSoundsAndMusicAreThere) {
    Assets::SetRoot(Testing::SourceDir() / "assets");
    std::map<std::string, std::shared_ptr<AudioClip>> byName;
    for (auto& c : SoundBank::LoadAsset("Audio/sounds.json")) byName[c->Name()] = c;
    for (const char* name : {"flying", "jump", "landing", "crash", "coin", "sound_click"}) {
        // This has to stop the test: looking up a missing name in the map below would insert a
        // null clip, which is then used.
        ASSERT_TRUE(byName.count(name)) << name;
        auto& clip = byName[name];
        EXPECT_GT(clip->Duration(), 0.01) << name;
        EXPECT_LT(clip->Duration(), 1.0) << name;
        float peak = Peak(clip->Samples());
        EXPECT_GT(peak, 0.2f) << name;
        // Below full scale with room to spare for the float result, so the sound does not clip.
        EXPECT_LT(peak, 1.0f) << name;
    }
    // The menu's tune and one for each world.
    auto music = SoundBank::LoadAsset("Audio/music.json");
    // Checked before the loop, because tracks has seven names and is read by the same index. The
    // order in the file counts too.
    ASSERT_EQ(music.size(), 7u);
    const char* tracks[] = {"background_music", "music_hell",  "music_mine", "music_canalization",
                            "music_forest",     "music_house", "music_sky"};
    for (size_t i = 0; i < music.size(); ++i) {
        EXPECT_EQ(music[i]->Name(), tracks[i]);
        EXPECT_GT(music[i]->Duration(), 15.0) << tracks[i];
    }
    const auto& s = music[0]->Samples();
    // Counts the samples at or beyond full scale. The clip is rendered here, as the checks above
    // needed only names and lengths.
    size_t clipped = static_cast<size_t>(std::count_if(s.begin(), s.end(), [](float v) { return std::abs(v) >= 1.0f; }));
    EXPECT_EQ(clipped, 0u);
    EXPECT_GT(Peak(s), 0.3f);
    // Seamless: the two ends of the loop meet without a jump.
    EXPECT_LT(std::abs(s.front() - s.back()), 0.2f);
}

TEST(AudioSynthTest, AMissingAssetIsAClearError) {
    Assets::SetRoot(Testing::SourceDir() / "assets");
    // The caller sees the same kind of exception as for a broken recipe, so one handler covers
    // both.
    EXPECT_THROW(SoundBank::LoadAsset("Audio/nothing.json"), SoundRecipeError);
}

// Long clips (music) are kept in the cache folder once made, keyed by their
// recipe: a later bank reads them (the very samples kept), another recipe or
// a short clip is not taken from there, and a damaged entry is said in the
// log and made again.
TEST(AudioSynthTest, ALongClipIsKeptInTheCacheByItsRecipe) {
    Testing::TempDir dir;
    Assets::SetCacheFolder(dir.Path());
    // The two sounds lie on either side of the length from which clips are kept: 3 s and 0.5 s.
    const std::string bank = R"({"sampleRate": 8000, "sounds": {
                                "music": {"seed": 3, "tones": [{"wave": "noise", "length": 3}]},
                                "short": {"tones": [{"length": 0.5}]}}})";
    // Lists the folder anew with each call, so it shows what the latest step has added.
    auto entries = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) found.push_back(e.path());
        return found;
    };
    // The expected samples are rendered directly, without a bank or a cache, from the same recipe
    // and rate as "music" in the bank.
    const auto made = Synth::Render(Recipe(R"({"seed": 3, "tones": [{"wave": "noise", "length": 3}]})"), 8000);
    auto first = SoundBank::Parse(bank, "bank");
    // Parsing alone renders nothing; asking for the samples makes the clip and stores it.
    EXPECT_EQ(first[0]->Samples(), made);
    // Guards the test's own data: if the limit were lowered below this clip, the count of one
    // entry would no longer mean anything.
    EXPECT_LT(first[1]->Duration(), SoundCache::LongClipSeconds);
    EXPECT_FALSE(first[1]->Samples().empty());
    auto kept = entries();
    ASSERT_EQ(kept.size(), 1u);   // the long clip alone
    EXPECT_EQ(kept[0].extension(), ".sound");

    // A later bank takes the kept samples: one changed in the file shows.
    {
        // Opened for reading and writing without truncation, so the rest of the entry stays as it
        // is.
        std::fstream f(kept[0], std::ios::in | std::ios::out | std::ios::binary);
        // The file ends with the samples, so the last four bytes are the final one.
        f.seekp(-static_cast<std::streamoff>(sizeof(float)), std::ios::end);
        const float marked = 0.125f;
        f.write(reinterpret_cast<const char*>(&marked), sizeof marked);
    }
    auto second = SoundBank::Parse(bank, "bank");
    ASSERT_EQ(second[0]->Samples().size(), made.size());
    // A fresh render would end in the original value; finding the marked one proves that the
    // samples came from the file.
    EXPECT_EQ(second[0]->Samples().back(), 0.125f);

    // Another recipe is made, and kept beside it.
    auto other = SoundBank::Parse(R"({"sampleRate": 8000, "sounds": {
                                     "music": {"seed": 4, "tones": [{"wave": "noise", "length": 3}]}}})",
                                  "bank");
    // Only the seed differs. The name is the same, so the entry cannot have been looked up by
    // name.
    EXPECT_NE(other[0]->Samples(), made);
    EXPECT_EQ(entries().size(), 2u);

    // Damaged (cut short, or not an entry at all): said, made again and rewritten.
    for (const char* damage : {"cut", "garbage"}) {
        SCOPED_TRACE(damage);
        // Taken before the damage, to compare with the rewritten file. The second round starts
        // from the entry that the first one restored.
        const auto size = std::filesystem::file_size(kept[0]);
        if (std::string(damage) == "cut") {
            std::filesystem::resize_file(kept[0], size / 2);
        } else {
            std::ofstream(kept[0], std::ios::binary | std::ios::trunc) << "not samples";
        }
        // A new capture for each round, so that a count of one means one warning per damaged read.
        LogCapture log;
        auto again = SoundBank::Parse(bank, "bank");
        // The original samples are back and the marked value is gone, so nothing of the damaged
        // file was used.
        EXPECT_EQ(again[0]->Samples(), made);
        EXPECT_EQ(log.Count("[Audio] the kept samples " + kept[0].string() + " are damaged; making them again",
                            LogLevel::Warning),
                  1u);
        EXPECT_EQ(std::filesystem::file_size(kept[0]), size);
    }
    // The setting is global and the folder goes away with this test, so later tests must not keep
    // pointing at it.
    Assets::SetCacheFolder({});
}
