// The sound player: five channels reused in order of last use, the sixth sound
// cutting off the oldest, the doubled and clamped volume, and the switch.
#include "Library/Common/SilentClips.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioModule.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/SilentAudioOutput.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Library/Common/SoundPlayer.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Vostrel::Mossgard::Library::Common;

namespace {

using Testing::Frame;

// Runs the sound player against a silent output and reads back what would be heard. PlaySound
// picks a channel, starts the clip on it and moves that channel to the front of the list, so the
// back holds the least recently used one. The tests look at both ends: the channel list for the
// order of use and the output's voices for what sounds. Time passes only through frames, so clip
// lengths are compared with frame counts. Each test gets its own runtime and data directory.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        Engine::RuntimeOptions o;
        o.dataDir = dir.Path();
        rt = std::make_unique<Engine::Runtime>(o);
        auto out = std::make_unique<Engine::SilentAudioOutput>();
        // The plain pointer is taken before the output is moved into the audio module, and is
        // valid only while the runtime lives.
        output = out.get();
        rt->AddModule<Engine::AudioModule>(std::move(out));
        rt->GetScene().Load([this](Engine::Scene& s) {
            sound = &s.CreateObject("StaticContainer").AddComponent<SoundPlayer>();
            sound->SetAudioClips({Testing::SilentClip("jump", 0.2), Testing::SilentClip("coin", 0.5), Testing::SilentClip("crash", 1), Testing::SilentClip("s1", 2), Testing::SilentClip("s2", 2),
                                  Testing::SilentClip("s3", 2), Testing::SilentClip("s4", 2), Testing::SilentClip("s5", 2), Testing::SilentClip("s6", 2)});
        });
        rt->Frame(Frame);
    }
    void TearDown() override {
        // Ends the runtime while the data directory still exists; output and sound must not be
        // used after this.
        rt.reset();
        Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Frame(Frame);
    }
    std::vector<std::string> Sounding() const {
        std::vector<std::string> out;
        for (auto& v : output->Voices()) out.push_back(v.clip);
        return out;
    }

    Testing::TempDir dir;
    std::unique_ptr<Engine::Runtime> rt;
    Engine::SilentAudioOutput* output = nullptr;
    SoundPlayer* sound = nullptr;
};

} // namespace

TEST_F(SoundPlayerTest, FiveChannelsAreMadeOnceOnTheContainerObject) {
    ASSERT_EQ(sound->Channels().size(), 5u);
    EXPECT_EQ(sound->Object().GetComponents<Engine::AudioSource>().size(), 5u);
    // Twenty sounds are four times the number of channels, so a player that made a source per
    // sound would show up in the count below.
    for (int i = 0; i < 20; ++i) sound->PlaySound("jump", 1);
    EXPECT_EQ(sound->Object().GetComponents<Engine::AudioSource>().size(), 5u);
}

TEST_F(SoundPlayerTest, ASoundPlaysOnceAtTwiceTheVolumeAsked) {
    sound->PlaySound("coin", 0.2f);
    auto voices = output->Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "coin");
    EXPECT_FALSE(voices[0].loop);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.4f);
    // 30 frames of 1/60 s are the 0.5 s of the coin clip.
    Frames(30);
    EXPECT_TRUE(output->Voices().empty());   // half a second later it is over
}

TEST_F(SoundPlayerTest, VolumesAreDoubledAndClamped) {
    // Pairs of the volume asked and the volume played: 0.05 becomes 0.1, 0.7 would be 1.4 and is
    // held at 1, and -0.3 would be -0.6 and is held at 0.
    for (auto [asked, played] : {std::pair{0.05f, 0.1f}, {0.1f, 0.2f}, {0.5f, 1.0f}, {0.7f, 1.0f}, {1.0f, 1.0f},
                                 {0.0f, 0.0f}, {-0.3f, 0.0f}}) {
        sound->PlaySound("crash", asked);
        // The channel just used is at the front, so this reads the volume of the latest sound even
        // when older ones still play.
        EXPECT_FLOAT_EQ(sound->Channels().front()->Volume(), played) << asked;
    }
}

TEST_F(SoundPlayerTest, TheSixthSoundCutsOffTheFirst) {
    for (const char* name : {"s1", "s2", "s3", "s4", "s5"}) sound->PlaySound(name, 0.5f);
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"s1", "s2", "s3", "s4", "s5"}));
    auto* first = sound->Channels().back();   // least recently used
    EXPECT_EQ(first->Clip()->Name(), "s1");
    // With the five channels busy, the choice falls on the back of the list, the one that plays
    // s1.
    EXPECT_EQ(sound->GetChannel(), first);
    sound->PlaySound("s6", 0.5f);
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"s2", "s3", "s4", "s5", "s6"}));
    EXPECT_EQ(sound->Channels().front(), first);
    EXPECT_EQ(first->Clip()->Name(), "s6");
    std::vector<std::string> order;
    for (auto* c : sound->Channels()) order.push_back(c->Clip()->Name());
    // The newest is first: s6 took over the channel of s1 and moved from the back to the front,
    // and the others kept their order behind it.
    EXPECT_EQ(order, (std::vector<std::string>{"s6", "s5", "s4", "s3", "s2"}));
}

TEST_F(SoundPlayerTest, AFreeChannelIsUsedBeforeABusyOne) {
    sound->PlaySound("jump", 0.5f);    // 0.2 s
    sound->PlaySound("crash", 0.5f);   // 1 s
    // 15 frames are 0.25 s: past the 0.2 s of the jump, well within the 1 s of the crash.
    Frames(15);                        // the jump is over
    auto* free = sound->GetChannel();
    EXPECT_FALSE(free->IsPlaying());
    sound->PlaySound("coin", 0.5f);
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"crash", "coin"}));
}

TEST_F(SoundPlayerTest, UsingAChannelMovesItToTheFront) {
    // Keeps the order from before the moves, to compare with afterwards.
    auto channels = sound->Channels();
    sound->OnChannelUsed(channels[3]);
    EXPECT_EQ(sound->Channels()[0], channels[3]);
    // The channels before the moved one shift back by one: 0 1 2 3 4 becomes 3 0 1 2 4.
    EXPECT_EQ(sound->Channels()[1], channels[0]);
    sound->OnChannelUsed(channels[3]);   // already first: nothing changes
    EXPECT_EQ(sound->Channels()[0], channels[3]);
    EXPECT_EQ(sound->Channels().size(), 5u);
}

TEST_F(SoundPlayerTest, WhileOffNothingPlaysAndSwitchingOffStopsEveryChannel) {
    for (const char* name : {"s1", "s2", "s3"}) sound->PlaySound(name, 0.5f);
    sound->SetEnabled(false);
    EXPECT_TRUE(output->Voices().empty());
    for (auto* c : sound->Channels()) EXPECT_FALSE(c->IsPlaying());
    // The fallback 7 would come back if nothing had been stored, so a 0 proves that the switch was
    // saved.
    EXPECT_EQ(Engine::Preferences::GetInt(SoundPlayer::PrefName, 7), 0);
    sound->PlaySound("coin", 1);
    EXPECT_TRUE(output->Voices().empty());
    sound->SetEnabled(true);   // plays nothing by itself
    EXPECT_TRUE(output->Voices().empty());
    sound->PlaySound("coin", 1);
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"coin"}));
}

TEST_F(SoundPlayerTest, ASoundWithNoClipPlaysSilenceWithoutAnError) {
    Engine::LogCapture capture;
    sound->PlaySound("no_such_sound", 1);
    EXPECT_TRUE(output->Voices().empty());
    EXPECT_EQ(capture.Count("", Engine::LogLevel::Error), 0u);
}

TEST_F(SoundPlayerTest, AFailureToPlayIsLoggedAndSwallowed) {
    Engine::LogCapture capture;
    // Built outside a scene, so PlaySound finds no channel. The error must end up in the log and
    // not reach the caller.
    SoundPlayer loose;   // never created: it has no channels
    loose.PlaySound("jump", 1);
    EXPECT_TRUE(capture.Contains("[SoundPlayer] PlaySound : the player has no audio sources yet", Engine::LogLevel::Error));
}
