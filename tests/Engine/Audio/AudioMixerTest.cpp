// The SDL2_mixer output on SDL's dummy audio driver (a device that plays into
// nothing at real speed), and the clear error when no device can be opened.
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioDeviceError.h"
#include "Engine/Audio/RetryingAudioOutput.h"
#include "Engine/Core/Log.h"
#include "Engine/Audio/AudioModule.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/MixerAudioOutput.h"
#include "Engine/Audio/SilentAudioOutput.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace Engine;

namespace {

// Plays generated square-wave tones through the real mixer on the dummy driver, and uses a driver
// name that cannot be opened to force failures. A voice is a number given by Start and passed to
// SetVolume and Stop, with zero meaning that none was started. The retrying output begins silent
// when opening fails and tries again from Update, so those tests step it by calling Update. Some
// tests wait on the device's real clock, while the last one runs on frame time.
std::shared_ptr<AudioClip> Tone(const std::string& name, int rate, double seconds) {
    std::vector<float> s(static_cast<size_t>(rate * seconds));
    // The sign flips every 50 samples, so a full wave is 100 samples: 441 Hz at a rate of 44100.
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 50) % 2 ? 0.3f : -0.3f;
    return std::make_shared<AudioClip>(name, rate, std::move(s));
}

} // namespace

TEST(AudioMixerTest, NoDeviceIsOneClearError) {
    try {
        MixerAudioOutput out("no-such-driver");
        FAIL() << "opened " << out.Name();
    } catch (const AudioDeviceError& e) {
        std::string message = e.what();
        // rfind with position 0 checks that the message starts this way. What follows the colon is
        // SDL's own reason, so it is not compared.
        EXPECT_EQ(message.rfind("cannot open the audio device (SDL audio driver 'no-such-driver'): ", 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
    // A failed attempt leaves nothing open: the next one works.
    MixerAudioOutput out("dummy");
    EXPECT_EQ(out.Name(), "SDL2_mixer (dummy)");
}

TEST(AudioMixerTest, HeadlessRunsGetTheSilentOutput) {
    // The first argument asks for a headless run. The driver name would fail if it were tried, so
    // getting an output without an exception shows that no device was opened.
    auto out = AudioModule::OpenOutput(true, "no-such-driver");
    EXPECT_NE(dynamic_cast<SilentAudioOutput*>(out.get()), nullptr);
}

TEST(AudioMixerTest, WithoutASoundDeviceTheWindowPlaysSilentlySaysSoOnceAndPicksUpADeviceLater) {
    {
        // The capture has its own block, so the warning counted here stays apart from the one
        // counted further down.
        Engine::LogCapture log;
        auto out = AudioModule::OpenOutput(false, "no-such-driver");
        auto* retrying = dynamic_cast<RetryingAudioOutput*>(out.get());
        ASSERT_NE(retrying, nullptr);
        EXPECT_TRUE(retrying->Silent());
        EXPECT_EQ(log.Count("[Audio] no sound device (cannot open the audio device", Engine::LogLevel::Warning), 1u);
        auto clip = Tone("t", 44100, 0.2);
        // A silent voice still gets a number other than zero, because callers read zero as a
        // failed start.
        EXPECT_NE(out->Start(*clip, false, 1.0f), 0u);   // a silent voice: the game goes on as if heard
        out->Update();
        EXPECT_EQ(log.Count("no sound device", Engine::LogLevel::Warning), 1u);
    }
    // The device comes later: the first tries fail, a later one opens it and new voices sound.
    int tries = 0;
    Engine::LogCapture log;
    RetryingAudioOutput out(
        [&]() -> std::unique_ptr<AudioOutput> {
            // Attempts 1 and 2 fail and attempt 3 opens the dummy device. The constructor makes
            // the first attempt and the two Update calls make the others.
            return std::make_unique<MixerAudioOutput>(++tries < 3 ? "no-such-driver" : "dummy");
        },
        std::chrono::milliseconds(0));
    EXPECT_TRUE(out.Silent());
    auto clip = Tone("t", 44100, 0.2);
    auto silent = out.Start(*clip, false, 1.0f);
    out.Update();
    EXPECT_TRUE(out.Silent());
    out.Update();
    ASSERT_FALSE(out.Silent());
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(out.Name(), "SDL2_mixer (dummy)");
    EXPECT_TRUE(log.Contains("[Audio] the sound device opened: SDL2_mixer (dummy)"));
    auto heard = out.Start(*clip, false, 1.0f);
    // Voice numbers must not repeat across the change of output. Otherwise stopping the old silent
    // voice would cut off the new one.
    EXPECT_NE(heard, silent);
    out.Stop(silent);
    out.Stop(heard);
    // The second failed attempt adds no further warning.
    EXPECT_EQ(log.Count("no sound device", Engine::LogLevel::Warning), 1u);
}

TEST(AudioMixerTest, ClipsAskedForAheadWhileSilentAreMadeOnceTheDeviceOpens) {
    int tries = 0;
    RetryingAudioOutput out(
        [&]() -> std::unique_ptr<AudioOutput> {
            return std::make_unique<MixerAudioOutput>(++tries < 2 ? "no-such-driver" : "dummy");
        },
        std::chrono::milliseconds(0));
    ASSERT_TRUE(out.Silent());
    // A clip made from a recipe: 800 samples at 8000 Hz, rendered when needed, so IsRendered can
    // tell whether anyone asked for them.
    auto clip = std::make_shared<AudioClip>("t", 8000, 800, [] { return std::vector<float>(800, 0.25f); });
    out.MakeAhead({clip});
    // Gives a background render time to show up, if one had been started by mistake.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(clip->IsRendered());   // silent: nothing is made
    out.Update();
    ASSERT_FALSE(out.Silent());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Update only gets the work going, so the result is polled for. The long deadline is for a
    // slow machine; normally the loop ends early.
    while (!clip->IsRendered() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(clip->IsRendered());
}

TEST(AudioMixerTest, VoicesPlayStopAndEndOnTheDevice) {
    MixerAudioOutput out("dummy");
    auto shortClip = Tone("short", 22050, 0.5);    // converted to 44.1 kHz stereo on first use
    auto longClip = Tone("long", 44100, 5);
    auto a = out.Start(*shortClip, false, 0.5f);
    // This voice loops, so it is still there when the short one ends and the count falls to 1
    // rather than 0.
    auto b = out.Start(*longClip, true, 1.0f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(out.PlayingCount(), 2u);
    out.SetVolume(b, 0.25f);
    // The short one plays out by itself on the device's clock (waiting long enough for a loaded machine).
    for (int i = 0; i < 1500 && out.PlayingCount() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    out.Update();
    EXPECT_EQ(out.PlayingCount(), 1u);
    out.Stop(a);   // already over: nothing else is touched
    EXPECT_EQ(out.PlayingCount(), 1u);
    out.Stop(b);
    EXPECT_EQ(out.PlayingCount(), 0u);
}

TEST(AudioMixerTest, MoreVoicesThanChannelsGetMoreChannels) {
    MixerAudioOutput out("dummy");
    auto clip = Tone("hum", 44100, 2);
    std::vector<AudioOutput::Voice> voices;
    // Looping keeps the early voices alive while the later ones start, so all of them really need
    // a channel at the same time.
    for (int i = 0; i < MixerAudioOutput::InitialChannels + 5; ++i) voices.push_back(out.Start(*clip, true, 0.1f));
    for (auto v : voices) EXPECT_NE(v, 0u);
    EXPECT_EQ(out.PlayingCount(), voices.size());
}

TEST(AudioMixerTest, SourcesPlayThroughTheDevice) {
    Log::SetStderrLevel(LogLevel::Warning);
    Runtime rt;
    // The module takes over the output, which is why the test reaches it through module.Output()
    // later on.
    auto& module = rt.AddModule<AudioModule>(std::make_unique<MixerAudioOutput>("dummy"));
    AudioSource* source = nullptr;
    rt.GetScene().Load([&](Scene& s) { source = &s.CreateObject("speaker").AddComponent<AudioSource>(); });
    source->SetClip(Tone("tone", 44100, 0.1));
    source->Play();
    auto& out = static_cast<MixerAudioOutput&>(module.Output());
    EXPECT_EQ(out.PlayingCount(), 1u);
    // Seven frames are 0.117 s for a clip of 0.1 s. Six would land right on the length, where
    // rounding could decide the result.
    for (int i = 0; i < 7; ++i) rt.Frame(1.0f / 60);   // past the clip's length
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(out.PlayingCount(), 0u);   // the voice was ended with the source
    // The log level is global and is put back for the other tests.
    Log::SetStderrLevel(LogLevel::Info);
}
