// The music player over the silent output and a real preference file: one
// looping track, the doubled and clamped volume, and the stored switch.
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
#include "Engine/Core/Time.h"
#include "Library/Common/MusicPlayer.h"
#include "Library/Common/SoundPlayer.h"
#include "Library/Common/StaticContainer.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <optional>

using namespace Vostrel::Mossgard::Library::Common;
using Engine::Preferences;

namespace {

using Testing::Frame;

// A runtime over a data folder, with a silent audio module and the container
// object carrying both players. Values to store beforehand go in `stored`.
class PlayersFixture {
public:
    // The order matters: the stored values are set once the runtime knows its data folder and
    // before the players are added, so a player that reads its switch while being created finds
    // them.
    explicit PlayersFixture(const Testing::TempDir& dir, std::map<std::string, int> stored = {}) {
        Engine::RuntimeOptions o;
        o.dataDir = dir.Path();
        rt = std::make_unique<Engine::Runtime>(o);
        for (auto& [k, v] : stored) Preferences::SetInt(k, v);
        auto out = std::make_unique<Engine::SilentAudioOutput>();
        // The raw pointer is taken before the move, because the audio module owns the output from
        // the next line on. It stays usable for as long as the module keeps the output.
        output = out.get();
        rt->AddModule<Engine::AudioModule>(std::move(out));
        // The tests use music and sound as soon as the constructor returns, so they rely on Load
        // having run this function by then. Inside it, o is the container object and hides the
        // runtime options of the same name.
        rt->GetScene().Load([this](Engine::Scene& s) {
            auto& o = s.CreateObject("StaticContainer");
            music = &o.AddComponent<MusicPlayer>();
            // Two clips share the name background_music and differ in length, 10 and 1 seconds, so
            // a test can tell from the duration which of them was picked.
            music->SetAudioClips({Testing::SilentClip("menu", 3), Testing::SilentClip("background_music", 10), Testing::SilentClip("background_music", 1)});
            sound = &o.AddComponent<SoundPlayer>();
            sound->SetAudioClips({Testing::SilentClip("jump", 0.2), Testing::SilentClip("coin", 0.5), Testing::SilentClip("crash", 1)});
            // Added last, when both players it hands out are already on the object.
            o.AddComponent<StaticContainer>();
        });
    }
    // Steps the runtime by n frames of 1/60 second, so 60 frames are one second of unscaled time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Frame(Frame);
    }
    std::vector<Engine::SilentAudioOutput::VoiceInfo> Voices() const { return output->Voices(); }

    // Owns the scene and the audio module. The three pointers below borrow from them and dangle
    // once the runtime is gone.
    std::unique_ptr<Engine::Runtime> rt;
    Engine::SilentAudioOutput* output = nullptr;
    MusicPlayer* music = nullptr;
    SoundPlayer* sound = nullptr;
};

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetStderrLevel(Engine::LogLevel::None); }
    // Log level and time scale are global and outlive the test. A scale left at 0 would freeze the
    // game time of the tests that follow, and this runs even when an assertion has ended the test
    // early.
    void TearDown() override {
        Engine::Time::SetTimeScale(1);
        Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
    }
    // A fresh folder for each test. The players' fixtures are locals of the test bodies, so they
    // are destroyed before the folder is.
    Testing::TempDir dir;
};

// Reads the file itself rather than asking Preferences, so it shows what has reached the disk and
// not a value still held in memory. A missing file and a missing key both give nullopt, which is
// not equal to a stored 0.
std::optional<int> StoredInFile(const Testing::TempDir& dir, const std::string& key) {
    std::ifstream in(dir / Preferences::FileName);
    if (!in) return std::nullopt;
    auto j = nlohmann::json::parse(in);
    if (!j.contains(key)) return std::nullopt;
    return j[key].get<int>();
}

} // namespace

TEST_F(MusicPlayerTest, WithNoStoredPreferencesBothPlayersAreOnAndTheContainerHasThem) {
    PlayersFixture f(dir);
    EXPECT_TRUE(f.music->IsEnabled());
    EXPECT_TRUE(f.sound->IsEnabled());
    EXPECT_EQ(StaticContainer::MusicPlayer(), f.music);
    EXPECT_EQ(StaticContainer::SoundPlayer(), f.sound);
    // Its one source was added to the container object at creation.
    ASSERT_NE(f.music->Source(), nullptr);
    // Compares addresses: the source must sit on the very object that carries the player.
    EXPECT_EQ(&f.music->Source()->Object(), &f.music->Object());
    EXPECT_FALSE(f.music->CurrentMusicName().has_value());
}

TEST_F(MusicPlayerTest, ATrackPlaysInALoopAtTwiceTheVolumeAskedAndStartsOnce) {
    PlayersFixture f(dir);
    f.music->PlayMusic("background_music", 0.2f);
    f.Frames(3);
    // The same request again must leave the running voice alone, so the start count stays at 1.
    f.music->PlayMusic("background_music", 0.2f);
    EXPECT_EQ(f.output->StartCount(), 1u);
    auto voices = f.Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "background_music");
    EXPECT_TRUE(voices[0].loop);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.4f);
    // The first clip of that name, and it keeps going past its end.
    EXPECT_DOUBLE_EQ(f.music->Source()->Clip()->Duration(), 10.0);
    // 700 frames are about 11.7 seconds, more than the 10 of the clip, so a source that did not
    // loop would have stopped by now.
    f.Frames(700);
    EXPECT_TRUE(f.music->Source()->IsPlaying());
}

TEST_F(MusicPlayerTest, AnotherTrackReplacesTheCurrentOne) {
    PlayersFixture f(dir);
    f.music->PlayMusic("menu", 0.5f);
    f.music->PlayMusic("background_music", 0.05f);
    ASSERT_EQ(f.Voices().size(), 1u);
    EXPECT_EQ(f.Voices()[0].clip, "background_music");
    EXPECT_FLOAT_EQ(f.Voices()[0].volume, 0.1f);
    EXPECT_EQ(f.music->CurrentMusicName(), "background_music");
    // The player reports the volume as it was asked for, 0.05, while the voice above plays at the
    // doubled 0.1.
    EXPECT_FLOAT_EQ(f.music->CurrentVolume(), 0.05f);
}

TEST_F(MusicPlayerTest, DisablingStopsAndEnablingRestartsTheLastTrackFromTheBeginning) {
    PlayersFixture f(dir);
    f.music->PlayMusic("background_music", 0.3f);
    f.Frames(60);
    f.music->SetEnabled(false);
    EXPECT_FALSE(f.music->Source()->IsPlaying());
    EXPECT_TRUE(f.Voices().empty());
    EXPECT_EQ(StoredInFile(dir, MusicPlayer::PrefName), 0);   // saved at once
    // A track asked for while off is remembered, not played.
    f.music->PlayMusic("menu", 0.25f);
    EXPECT_TRUE(f.Voices().empty());
    f.music->SetEnabled(true);
    EXPECT_EQ(StoredInFile(dir, MusicPlayer::PrefName), 1);
    ASSERT_EQ(f.Voices().size(), 1u);
    EXPECT_EQ(f.Voices()[0].clip, "menu");
    EXPECT_FLOAT_EQ(f.Voices()[0].volume, 0.5f);
    // No frame has run since the player was switched on, so the time can be compared with exactly
    // 0.
    EXPECT_EQ(f.music->Source()->PlaybackTime(), 0.0);
}

TEST_F(MusicPlayerTest, EnablingBeforeAnyTrackWasAskedForPlaysNothing) {
    PlayersFixture f(dir);
    // Switching off first makes the next call a real change from off to on, the case in which a
    // remembered track would be restarted.
    f.music->SetEnabled(false);
    f.music->SetEnabled(true);
    EXPECT_EQ(f.output->StartCount(), 0u);
}

TEST_F(MusicPlayerTest, ATrackWithNoClipPlaysSilenceWithoutAnError) {
    // Capturing starts before the fixture is built, so an error logged while the players are
    // created would count too.
    Engine::LogCapture capture;
    PlayersFixture f(dir);
    f.music->PlayMusic("nothing_by_that_name", 0.2f);
    EXPECT_FALSE(f.music->Source()->IsPlaying());
    EXPECT_EQ(f.music->Source()->Clip(), nullptr);
    EXPECT_EQ(f.output->StartCount(), 0u);
    EXPECT_EQ(capture.Count("", Engine::LogLevel::Error), 0u);
    // The name is remembered although no clip was found for it.
    EXPECT_EQ(f.music->CurrentMusicName(), "nothing_by_that_name");
}

TEST_F(MusicPlayerTest, AFailureToPlayIsLoggedAndSwallowed) {
    Engine::LogCapture capture;
    MusicPlayer loose;   // never created: it has no source
    loose.PlayMusic("background_music", 0.2f);
    EXPECT_TRUE(capture.Contains("[MusicPlayer] PlayMusic : the player has no audio source yet", Engine::LogLevel::Error));
    // The request is recorded even though playing it failed.
    EXPECT_EQ(loose.CurrentMusicName(), "background_music");
}

TEST_F(MusicPlayerTest, TheMusicIsNotPausedWithTheGame) {
    PlayersFixture f(dir);
    f.music->PlayMusic("background_music", 0.2f);
    Engine::Time::SetTimeScale(0);
    f.Frames(30);
    // 30 frames of 1/60 second give 0.5 seconds although the time scale is 0, so the music follows
    // unscaled time. The tolerance covers the rounding of the float frame step.
    EXPECT_NEAR(f.music->Source()->PlaybackTime(), 0.5, 1e-6);
}

// The stored switches: 1 is on, anything else off, absent on; both players alike.
struct StoredCase {
    std::optional<int> stored;
    bool on;
};

class PlayerSwitchTest : public MusicPlayerTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(PlayerSwitchTest, AStoredValueOtherThanOneIsOff) {
    std::map<std::string, int> stored;
    // For the absent case the map stays empty, so neither key is written and the players fall back
    // to their default.
    if (GetParam().stored) {
        stored[MusicPlayer::PrefName] = *GetParam().stored;
        stored[SoundPlayer::PrefName] = *GetParam().stored;
    }
    PlayersFixture f(dir, stored);
    EXPECT_EQ(f.music->IsEnabled(), GetParam().on);
    EXPECT_EQ(f.sound->IsEnabled(), GetParam().on);
}

// The values 2 and -1 tell a comparison with 1 apart from a test for nonzero, which would take
// both as on.
INSTANTIATE_TEST_SUITE_P(Values, PlayerSwitchTest,
                         ::testing::Values(StoredCase{std::nullopt, true}, StoredCase{1, true}, StoredCase{0, false},
                                           StoredCase{2, false}, StoredCase{-1, false}));

TEST_F(MusicPlayerTest, TheSwitchesSurviveARestart) {
    {
        // The block ends this runtime before the file is read and before the next runtime opens
        // the same folder.
        PlayersFixture f(dir);
        f.music->SetEnabled(false);
        f.sound->SetEnabled(false);
    }
    EXPECT_EQ(StoredInFile(dir, MusicPlayer::PrefName), 0);
    EXPECT_EQ(StoredInFile(dir, SoundPlayer::PrefName), 0);
    {
        PlayersFixture f(dir);
        EXPECT_FALSE(f.music->IsEnabled());
        EXPECT_FALSE(f.sound->IsEnabled());
        // Turning on just the music shows in the last run that the two switches are stored apart.
        f.music->SetEnabled(true);
    }
    PlayersFixture f(dir);
    EXPECT_TRUE(f.music->IsEnabled());
    EXPECT_FALSE(f.sound->IsEnabled());
}

// A cross-fade: the old track fades out on the second source while the new one
// fades in, both heard half-way; at the end only the new one plays, at its volume.
TEST_F(MusicPlayerTest, ACrossFadeTakesTheOldTrackOutAsTheNewOneComesIn) {
    PlayersFixture f(dir);
    f.music->PlayMusic("menu", 0.25f);
    f.Frames(1);
    f.music->CrossFadeTo("background_music", 0.2f, 1.0f);
    EXPECT_TRUE(f.music->CrossFading());
    EXPECT_EQ(f.music->CurrentMusicName(), "background_music");
    // Gives -1 when no voice plays the clip, a value far from any expected volume, so a missing
    // voice fails the comparison.
    auto volumeOf = [&](const std::string& clip) {
        for (const auto& v : f.Voices())
            if (v.clip == clip) return v.volume;
        return -1.0f;
    };
    // Half of the one-second fade. The old track is at half of its doubled 0.5, which is 0.25, and
    // the new one at half of 0.4, which is 0.2. One frame moves a volume by less than 0.01, so the
    // tolerance allows for a frame either way.
    f.Frames(30);
    EXPECT_NEAR(volumeOf("menu"), 0.25f, 0.02f);
    EXPECT_NEAR(volumeOf("background_music"), 0.2f, 0.02f);
    // 61 frames in total, one more than the fade needs, so rounding in the summed frame times
    // cannot leave it unfinished.
    f.Frames(31);
    EXPECT_FALSE(f.music->CrossFading());
    ASSERT_EQ(f.Voices().size(), 1u);
    EXPECT_EQ(f.Voices()[0].clip, "background_music");
    EXPECT_FLOAT_EQ(f.Voices()[0].volume, 0.4f);

    // The same track again changes nothing; a track that does not exist is logged and the music goes on.
    f.music->CrossFadeTo("background_music", 0.2f, 1.0f);
    EXPECT_FALSE(f.music->CrossFading());
    Engine::LogCapture capture;
    f.music->CrossFadeTo("no such track", 0.2f, 1.0f);
    EXPECT_TRUE(capture.Contains("[MusicPlayer] CrossFadeTo : no music named 'no such track'", Engine::LogLevel::Error));
    // Gives a fade begun by mistake a frame in which to show itself before the voices are counted.
    f.Frames(1);
    ASSERT_EQ(f.Voices().size(), 1u);
    EXPECT_EQ(f.Voices()[0].clip, "background_music");
}
