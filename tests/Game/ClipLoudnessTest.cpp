// The loudness of every sound effect against the music, as the game plays
// them: each clip synthesised from assets/Audio, scaled by the volume the
// game passes (the players double it, at most full scale), measured as RMS in
// dBFS and printed as a table. Every effect of a run is clearly audible over
// the music, none shouts over it, and every world has a tune of its own.
#include "Engine/Audio/SoundBank.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Clips = std::map<std::string, std::shared_ptr<Engine::AudioClip>>;

Clips Load(const char* file) {
    Clips out;
    for (auto& clip : Engine::SoundBank::LoadFile(Testing::SourceDir() / "assets/Audio" / file)) out[clip->Name()] = clip;
    return out;
}

// RMS in dBFS of the clip at `gain`, over the part where it sounds (from its
// first to its last sample above -60 dBFS), so that a short clip's tail of
// silence does not dilute it.
double RmsDb(const Engine::AudioClip& clip, double gain) {
    const auto& s = clip.Samples();
    size_t first = 0, last = s.size();
    while (first < last && std::fabs(s[first]) < 1e-3f) ++first;
    while (last > first && std::fabs(s[last - 1]) < 1e-3f) --last;
    if (last <= first) return -200;
    double sum = 0;
    for (size_t i = first; i < last; ++i) sum += static_cast<double>(s[i]) * s[i];
    double rms = std::sqrt(sum / static_cast<double>(last - first)) * gain;
    return 20 * std::log10(std::max(rms, 1e-10));
}

double PlayerGain(double volume) { return std::min(1.0, volume * 2); }

} // namespace

TEST(ClipLoudnessTest, EveryEffectIsHeardOverTheMusicOfEveryWorld) {
    Clips sounds = Load("sounds.json");
    Clips music = Load("music.json");
    // What the game plays, at the volume it passes (see the callers named).
    struct Played {
        const char* clip;
        double volume;
        const char* where;
    };
    const Played effects[] = {
        {"jump", 0.05, "PersonController::TryJump"},
        {"flying", 0.2, "Block::Move"},
        {"landing", 1, "PersonController::OnCollide"},
        {"crash", 1, "PersonController::OnCollide (the break)"},
        {"coin", 0.5, "StoryGameLogic::AppendAndShowCoin"},
        {"precise_1", 0.1, "StoryGameLogic::ShowBonus (x2)"},
        {"precise_3", 0.1, "StoryGameLogic::ShowBonus (x4)"},
        {"precise_5", 0.1, "StoryGameLogic::ShowBonus (x6 and up)"},
        {"sound_click", 0.5, "SoundButton (menus)"},
    };
    const char* worlds[] = {"music_hell", "music_mine", "music_canalization", "music_forest", "music_house", "music_sky"};
    constexpr double MusicVolume = 0.2;   // AppController and the world changes
    double loudestMusic = -200;
    std::printf("%-22s %8s   %s\n", "clip", "dBFS", "played by");
    for (const char* name : worlds) {
        ASSERT_TRUE(music.count(name)) << name;
        double db = RmsDb(*music[name], PlayerGain(MusicVolume));
        loudestMusic = std::max(loudestMusic, db);
        std::printf("%-22s %8.1f   music at %.2f\n", name, db, MusicVolume);
    }
    for (const auto& e : effects) {
        ASSERT_TRUE(sounds.count(e.clip)) << e.clip;
        double db = RmsDb(*sounds[e.clip], PlayerGain(e.volume));
        std::printf("%-22s %8.1f   %+.1f dB over the loudest music; %s at %.2f\n", e.clip, db, db - loudestMusic,
                    e.where, e.volume);
        // Clearly heard over the music, and never shouting over it.
        EXPECT_GE(db - loudestMusic, 4.0) << e.clip;
        EXPECT_LE(db - loudestMusic, 14.0) << e.clip;
    }
    // Each world its own tune: no two worlds' tracks are the same samples.
    std::set<std::vector<float>> distinct;
    for (const char* name : worlds) distinct.insert(music[name]->Samples());
    EXPECT_EQ(distinct.size(), std::size(worlds));
}
