// Audio sources over the silent output: play once or looping, stop, volume,
// and how long a clip plays (its length in unscaled time, also while paused).
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioModule.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/SilentAudioOutput.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Engine;

namespace {

// Runs audio sources in a small scene, frame by frame, over an output that makes no sound but
// records its voices. A source passes Play, Stop and volume changes to the output and counts its
// own playing time from the frames, so a test needs no real clock: 30 frames are half a second.
// The checks look at both ends, the source's state and the list of voices, because a source that
// has stopped must not leave a voice behind.
constexpr float Frame = 1.0f / 60;

std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
    // 8000 samples a second, so half a second is 4000 samples of a constant value. The content
    // does not matter here, only the length.
    return std::make_shared<AudioClip>(name, 1000 * 8, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.25f));
}

// Sets up a runtime with an audio module and one source on an object named "speaker", and puts the
// global log level and time scale back afterwards.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrLevel(LogLevel::Warning);
        auto out = std::make_unique<SilentAudioOutput>();
        // The module takes ownership on the next line, so the plain pointer is kept first. It
        // stays good as long as the runtime holds the module.
        output = out.get();
        module = &rt.AddModule<AudioModule>(std::move(out));
        rt.GetScene().Load([this](Scene& s) { source = &s.CreateObject("speaker").AddComponent<AudioSource>(); });
        rt.Frame(Frame);
    }
    void TearDown() override {
        // The pause test leaves the time scale at 0, which would otherwise carry over into later
        // tests.
        Time::SetTimeScale(1);
        Log::SetStderrLevel(LogLevel::Info);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(Frame);
    }

    // Owns the module, the output and the scene; the pointers below only borrow from it.
    Runtime rt;
    SilentAudioOutput* output = nullptr;
    AudioModule* module = nullptr;
    AudioSource* source = nullptr;
};

} // namespace

TEST_F(AudioSourceTest, AClipPlaysOnceForItsLength) {
    source->SetClip(Clip("beep", 0.5));
    source->SetVolume(0.4f);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(output->Voices().size(), 1u);
    EXPECT_EQ(output->Voices()[0].clip, "beep");
    EXPECT_FALSE(output->Voices()[0].loop);
    EXPECT_FLOAT_EQ(output->Voices()[0].volume, 0.4f);
    Frames(29);   // 29/60 s: still playing
    EXPECT_TRUE(source->IsPlaying());
    // Compared with a tolerance because the time is a sum of rounded float frames.
    EXPECT_NEAR(source->PlaybackTime(), 29.0 / 60, 1e-6);
    Frames(1);    // 30/60 s = the clip's length
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(output->Voices().empty());   // the module ended the voice
    EXPECT_EQ(module->PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, ALoopingClipPlaysUntilStopped) {
    source->SetClip(Clip("tune", 0.25));
    source->SetLoop(true);
    source->Play();
    // 120 frames are 2 s, eight rounds of a clip of 0.25 s. The playback time starts over with
    // each round, so it stays below the clip's length.
    Frames(120);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->PlaybackTime(), 0.25);
    EXPECT_TRUE(output->Voices()[0].loop);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(output->Voices().empty());
}

TEST_F(AudioSourceTest, PlayingAgainStartsFromTheBeginning) {
    source->SetClip(Clip("beep", 0.5));
    source->Play();
    Frames(20);
    source->Play();
    // Exactly zero: Play resets the time at once, without waiting for a frame.
    EXPECT_EQ(source->PlaybackTime(), 0.0);
    EXPECT_EQ(output->StartCount(), 2u);
    EXPECT_EQ(output->Voices().size(), 1u);   // the first voice was stopped
    // 49 frames have passed since the first Play, more than the clip's 30. It still plays, because
    // only the 29 since the restart count.
    Frames(29);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, AClipKeepsPlayingWhileTheGameIsPaused) {
    source->SetClip(Clip("beep", 0.5));
    source->Play();
    // Scaled time now stands still. The clip ends after its 30 frames all the same, since its
    // length is measured in unscaled time.
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(output->StartCount(), 0u);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesThePlayingVoice) {
    source->SetClip(Clip("beep", 1));
    source->Play();
    // Values above 1 and below 0 go to the nearest limit. NaN becomes 0; an ordinary clamp would
    // let it through, because each comparison with NaN is false.
    for (auto [asked, kept] : {std::pair{0.3f, 0.3f}, {1.7f, 1.0f}, {-2.0f, 0.0f}, {NAN, 0.0f}}) {
        source->SetVolume(asked);
        EXPECT_EQ(source->Volume(), kept);
        // The change reaches the voice that is already playing, without another Play.
        EXPECT_EQ(output->Voices()[0].volume, kept);
    }
}

TEST_F(AudioSourceTest, ANewClipOrDisablingTheSourceStopsIt) {
    source->SetClip(Clip("a", 1));
    source->Play();
    // Changing the clip stops the source and does not start the new clip; that takes another Play.
    source->SetClip(Clip("b", 1));
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(output->Voices().empty());
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceEndsItsVoice) {
    source->SetClip(Clip("a", 1));
    source->Play();
    rt.GetScene().Destroy(source->Object());
    // A frame is run before the checks, so the destruction and the module's clean-up of the voice
    // have both taken place.
    rt.Frame(Frame);
    EXPECT_TRUE(output->Voices().empty());
    EXPECT_EQ(module->PlayingCount(), 0u);
}

TEST(AudioSourceWithoutModuleTest, KeepsTimeAndPlaysNothing) {
    Log::SetStderrLevel(LogLevel::Warning);
    Runtime rt;
    AudioSource* source = nullptr;
    rt.GetScene().Load([&](Scene& s) { source = &s.CreateObject("speaker").AddComponent<AudioSource>(); });
    source->SetClip(Clip("beep", 0.1));
    source->Play();
    // Without a module nothing is heard, but the source still reports that it plays and ends after
    // 6 frames, 0.1 s. Game code waiting for a sound to end therefore works either way.
    EXPECT_TRUE(source->IsPlaying());
    for (int i = 0; i < 6; ++i) rt.Frame(Frame);
    EXPECT_FALSE(source->IsPlaying());
    Log::SetStderrLevel(LogLevel::Info);
}

TEST(AudioClipTest, ARecipeClipKnowsItsLengthAndRendersOnFirstUse) {
    int renders = 0;
    // The rate and the sample count are given up front, so the length, 11025 / 22050 = 0.5 s, is
    // known before the recipe runs.
    AudioClip clip("later", 22050, 11025, [&] {
        ++renders;
        return std::vector<float>(100, 0.5f);   // too short: padded with silence
    });
    EXPECT_DOUBLE_EQ(clip.Duration(), 0.5);
    EXPECT_FALSE(clip.IsRendered());
    // The first call runs the recipe, which returns 100 samples, and the rest is filled up to the
    // promised count. The calls after it reuse the result.
    EXPECT_EQ(clip.Samples().size(), 11025u);
    EXPECT_EQ(clip.Samples()[99], 0.5f);
    EXPECT_EQ(clip.Samples()[100], 0.0f);
    EXPECT_EQ(renders, 1);
    // A clip without samples is refused when it is constructed.
    EXPECT_THROW(AudioClip("bad", 100, std::vector<float>{}), std::invalid_argument);
}
