// Clips made on another thread: the samples are made once whichever thread
// asks first, a making that is stopped keeps nothing, and the mixer (on SDL's
// dummy audio driver) makes long clips on a worker while their voices wait.
// These run under ThreadSanitizer with the other threaded tests.
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/MixerAudioOutput.h"
#include "Engine/Audio/SoundBank.h"
#include "Engine/Audio/SoundRecipe.h"
#include "Engine/Audio/Synth.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

using namespace Engine;

namespace {

// A render that says when it has begun and finishes only once it is let go.
struct HeldRender {
    std::atomic<int> renders{0};
    std::promise<void> begun, letGo;
    std::shared_future<void> letGoFuture = letGo.get_future().share();

    AudioClip::Render Function(size_t frames, float value) {
        return [this, frames, value] {
            if (renders.fetch_add(1) == 0) {
                begun.set_value();
                letGoFuture.wait();
            }
            return std::vector<float>(frames, value);
        };
    }
};

// Updates the output until no voice waits for its clip (a bound, not a timing: a loaded machine may take long).
void UpdateUntilNothingWaits(MixerAudioOutput& out) {
    for (int i = 0; i < 20000 && out.WaitingCount() > 0; ++i) {
        out.Update();
        if (out.WaitingCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

TEST(AudioClipThreadsTest, TheSamplesAreMadeOnceWhicheverThreadAsksFirst) {
    HeldRender held;
    AudioClip clip("music", 8000, 16000, held.Function(12000, 0.25f));   // short: padded with silence
    std::thread first([&] { EXPECT_EQ(clip.Samples().size(), 16000u); });
    held.begun.get_future().wait();
    EXPECT_FALSE(clip.IsRendered());
    // A second thread asking meanwhile waits for the first one's samples.
    std::thread second([&] {
        const auto& s = clip.Samples();
        ASSERT_EQ(s.size(), 16000u);
        EXPECT_EQ(s[11999], 0.25f);
        EXPECT_EQ(s[12000], 0.0f);
    });
    held.letGo.set_value();
    first.join();
    second.join();
    EXPECT_TRUE(clip.IsRendered());
    EXPECT_EQ(held.renders.load(), 1);
    EXPECT_EQ(clip.Samples()[0], 0.25f);
}

TEST(AudioClipThreadsTest, AStoppedSynthesisGivesUpAndTheClipIsMadeWholeLater) {
    // The synthesiser looks at the stop flag between notes.
    auto recipe = SoundRecipe::FromJson("tune", nlohmann::json::parse(R"({"tempo": 120, "patterns": [
                                            {"notes": "C4/1 E4/1 G4/1 C5/1"}]})"),
                                        "tune");
    const std::atomic<bool> stop{true};
    auto given = Synth::Render(recipe, 8000, &stop);
    EXPECT_EQ(given.size(), Synth::FrameCount(recipe, 8000));
    EXPECT_EQ(given, std::vector<float>(given.size(), 0.0f));

    // A mixer closed while a worker makes a long clip stops the worker; the clip keeps nothing.
    std::atomic<int> renders{0};
    std::promise<void> begun;
    AudioClip clip("long", 8000, 16000, AudioClip::StoppableRender([&](const std::atomic<bool>& stopping) {
        if (renders.fetch_add(1) == 0) {
            begun.set_value();
            while (!stopping.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::vector<float>(10, 1.0f);   // unfinished
        }
        return std::vector<float>(16000, 0.5f);
    }));
    {
        MixerAudioOutput out("dummy");
        ASSERT_NE(out.Start(clip, true, 1.0f), 0u);
        EXPECT_EQ(out.WaitingCount(), 1u);
        EXPECT_EQ(out.PlayingCount(), 0u);
        begun.get_future().wait();
    }
    EXPECT_FALSE(clip.IsRendered());
    const auto& s = clip.Samples();   // made whole here
    ASSERT_EQ(s.size(), 16000u);
    EXPECT_EQ(s[0], 0.5f);
    EXPECT_EQ(renders.load(), 2);
}

TEST(AudioMixerWorkerTest, ALongClipIsMadeOnAWorkerAndItsVoicesPlayOnceItIsReady) {
    MixerAudioOutput out("dummy");
    HeldRender held;
    AudioClip music("music", 22050, 44100, held.Function(44100, 0.1f));   // two seconds
    const auto looped = out.Start(music, true, 0.5f);
    const auto once = out.Start(music, false, 1.0f);
    ASSERT_NE(looped, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_NE(looped, once);
    held.begun.get_future().wait();
    // Nothing waits on the main thread: the voices wait for the worker.
    out.Update();
    EXPECT_EQ(out.WaitingCount(), 2u);
    EXPECT_EQ(out.PlayingCount(), 0u);
    out.Stop(once);   // stopped before it began: it never plays
    out.SetVolume(looped, 0.25f);
    EXPECT_EQ(out.WaitingCount(), 1u);
    held.letGo.set_value();
    UpdateUntilNothingWaits(out);
    EXPECT_EQ(out.WaitingCount(), 0u);
    EXPECT_EQ(out.PlayingCount(), 1u);
    EXPECT_EQ(held.renders.load(), 1);
    // Converted, the clip's own samples are given back: the mixer's copy plays.
    EXPECT_FALSE(music.IsRendered());
    // Made once: the next voice of the clip plays at once, from that copy.
    ASSERT_NE(out.Start(music, false, 1.0f), 0u);
    EXPECT_EQ(out.WaitingCount(), 0u);
    EXPECT_EQ(out.PlayingCount(), 2u);
    EXPECT_EQ(held.renders.load(), 1);
    out.Stop(looped);
    EXPECT_EQ(out.PlayingCount(), 1u);
}

TEST(AudioMixerWorkerTest, ShortClipsAndMadeClipsPlayAtOnce) {
    MixerAudioOutput out("dummy");
    auto bank = SoundBank::Parse(R"({"sampleRate": 8000, "sounds": {
                                     "jump": {"tones": [{"frequency": 400, "length": 0.2}]},
                                     "music": {"loop": true, "tones": [{"frequency": 200, "length": 2}]}}})",
                                 "bank");
    ASSERT_EQ(bank.size(), 2u);
    // Shorter than MixerAudioOutput::WorkerSeconds: made here, playing at once.
    ASSERT_NE(out.Start(*bank[0], false, 1.0f), 0u);
    EXPECT_EQ(out.WaitingCount(), 0u);
    EXPECT_TRUE(bank[0]->IsRendered());
    // A long clip whose samples are made already is only converted, here.
    EXPECT_GE(bank[1]->Duration(), MixerAudioOutput::WorkerSeconds);
    const auto& made = bank[1]->Samples();
    ASSERT_NE(out.Start(*bank[1], true, 1.0f), 0u);
    EXPECT_EQ(out.WaitingCount(), 0u);
    EXPECT_EQ(out.PlayingCount(), 2u);
    // Made on a worker, the same recipe gives the very same samples.
    auto again = SoundBank::Parse(R"({"sampleRate": 8000, "sounds": {
                                     "music": {"loop": true, "tones": [{"frequency": 200, "length": 2}]}}})",
                                  "bank");
    ASSERT_NE(out.Start(*again[0], true, 1.0f), 0u);
    EXPECT_EQ(out.WaitingCount(), 1u);
    UpdateUntilNothingWaits(out);
    EXPECT_EQ(out.PlayingCount(), 3u);
    EXPECT_EQ(again[0]->Samples(), made);
}

TEST(AudioMixerWorkerTest, ShortClipsAskedForAheadAreMadeOnAWorkerBeforeTheyArePlayed) {
    MixerAudioOutput out("dummy");
    auto bank = SoundBank::Parse(R"({"sampleRate": 8000, "sounds": {
                                     "jump": {"tones": [{"frequency": 400, "length": 0.2}]},
                                     "coin": {"tones": [{"frequency": 900, "length": 0.1}]},
                                     "music": {"loop": true, "tones": [{"frequency": 200, "length": 2}]}}})",
                                 "bank");
    ASSERT_EQ(bank.size(), 3u);
    out.MakeAhead(bank);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(bank[0]->IsRendered() && bank[1]->IsRendered()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(bank[0]->IsRendered());
    EXPECT_TRUE(bank[1]->IsRendered());
    // The long one is left to its first play (made on a worker then).
    EXPECT_FALSE(bank[2]->IsRendered());
    // Played, they are the samples made ahead, at once.
    const auto made = bank[0]->Samples();
    ASSERT_NE(out.Start(*bank[0], false, 1.0f), 0u);
    EXPECT_EQ(out.WaitingCount(), 0u);
    EXPECT_EQ(bank[0]->Samples(), made);
}
