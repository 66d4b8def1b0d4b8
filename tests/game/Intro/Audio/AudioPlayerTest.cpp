/*
 * Plays clips through the shared player on simulated time and checks three places where the result
 * shows: the audio sources on the player, the channel's listCurrentAud and the player's
 * listAvailableAud. A playback takes a slot on its channel; when the clip ends, is stopped or has
 * faded out, the slot leaves the channel and its source is kept for the next clip. Most cases
 * therefore build a Conf, play, step time past or just short of a deadline, then compare these
 * counts. The last case runs in a plain world, because it needs a player that has not been built
 * yet.
 */
#include "game/Intro/Audio/AudioPlayer.h"

#include "engine/assets/DataLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/TarnLib/Common/LoadSceneManager.h"
#include "tests/testkit/TempDir.h"
#include "tests/testkit/TestWorld.h"

#include <cmath>
#include <filesystem>

namespace
{

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioSource;
using Conf = AudioPlayer::AudCommonConf;

// Counts calls of its registered method "Hit" (a target for data-bound events).
class HitCounter : public engine::Behaviour
{
public:
    int hits = 0;
    void Hit() { ++hits; }
};
ZK_REFLECT(HitCounter, engine::Behaviour).method("Hit", &HitCounter::Hit);

// The real "Audio player" template and "Audio setting" (channels "music" and "sound", the latter stopped on scene
// exit), with clips made here.
class AudioPlayerTest : public zk::testkit::TestWorld
{
protected:
    // Ins() builds the player on first use and the reference is bound here, so it exists before
    // each test body runs.
    AudioPlayerTest() : player(*AudioPlayer::Ins()) {}

    static Conf On(const std::string& channel, bool loop = false)
    {
        // The fields left alone keep their defaults, and the tests lean on them: full volume, no
        // stacking, and an existing playback of the same clip is restarted.
        Conf conf;
        conf.ChannelType = channel;
        conf.Loop = loop;
        return conf;
    }
    // GetAudioType() returns null for an unknown name and the result is dereferenced unchecked, so
    // pass only a configured channel.
    AudioSetting::AudioType& Channel(const std::string& name) { return *player.Setting()->GetAudioType(name); }
    // The sources sounding the clip.
    std::vector<AudioSource*> Playing(const AudioClip& clip) const
    {
        std::vector<AudioSource*> out;
        // A freed source stays on the player as a component, so both the clip and the playing
        // state are compared. Clips are matched by address, not by name.
        for (AudioSource* s : player.GetComponents<AudioSource>())
            if (s->clip() == &clip && s->isPlaying()) out.push_back(s);
        return out;
    }
    // Counts sounding and free sources alike, so an unchanged number after a new play shows that a
    // source was reused.
    size_t Sources() const { return player.GetComponents<AudioSource>().size(); }

    AudioPlayer& player;
    // The lengths are in seconds, and the waits in the tests are chosen against them: 10 s
    // outlasts most waits, 2 s ends within them. Stop calls find a clip by the name given here.
    AudioClip& song = AudioClip::Create("song", 10);
    AudioClip& blip = AudioClip::Create("blip", 2);
};

TEST_F(AudioPlayerTest, BuiltOnceUnderThePersistentHost)
{
    EXPECT_EQ(AudioPlayer::Ins(), &player);
    EXPECT_EQ(player.gameObject().scene(), &engine().persistentScene());
    ASSERT_NE(player.Setting(), nullptr);
    EXPECT_NE(player.Setting()->GetAudioType("music"), nullptr);
    EXPECT_EQ(player.Setting()->GetAudioType("nope"), nullptr);
    EXPECT_TRUE(log().Errors().empty());
}

TEST_F(AudioPlayerTest, ChannelVolumeIsWrittenInDecibels)
{
    struct Case
    {
        float value;
        float decibels;
    };
    // The level is 20 * log10(value): 0.5 gives -6.0206 and 0.1 gives -20. Zero, negative values
    // and NaN have no usable logarithm and land on the floor of -80.
    const Case cases[] = {{1, 0}, {0.5f, -6.0206f}, {0.1f, -20}, {0, -80}, {-0.3f, -80}, {std::nanf(""), -80}};
    engine::AudioMixer& mixer = *Channel("music").audioMixer;
    for (const Case& c : cases)
    {
        player.ChangeVol("music", c.value);
        // Starts at a level that no case expects, so a read that left it untouched would fail the
        // comparison.
        float decibels = 1;
        ASSERT_TRUE(mixer.GetFloat("V_music", decibels));
        EXPECT_NEAR(decibels, c.decibels, 1e-3f) << c.value;
    }
    player.ChangeVol("nope", 1);
    EXPECT_EQ(log().Errors(), std::vector<std::string>{"CANNOT FIND TYPE: nope"});
}

TEST_F(AudioPlayerTest, UnknownChannelPlaysNothing)
{
    bool done = false;
    player.PlayAudioClip(&blip, On("nope"), [&] { done = true; });
    player.StopAudioClip("blip", "nope");
    player.StopEaseAudioClip("blip", On("nope"), engine::Ease::Linear, [&] { done = true; });
    StepSeconds(3);
    // One message for each of the three calls. The 3 s wait is longer than the 2 s clip, so a
    // completion callback would have come by now.
    EXPECT_EQ(log().Count("AUDIO PLAYER => CANNOT FIND TYPE: nope"), 3);
    EXPECT_TRUE(Playing(blip).empty());
    EXPECT_FALSE(done);
}

TEST_F(AudioPlayerTest, TheSameClipRestartsUnlessItMayStack)
{
    player.PlayAudioClip(&song, On("music", true));
    StepSeconds(1);
    player.PlayAudioClip(&song, On("music", true));
    ASSERT_EQ(Playing(song).size(), 1u);
    // One second had been played, so a position of 0 shows a restart and not a playback left
    // running.
    EXPECT_FLOAT_EQ(Playing(song).front()->time(), 0);
    EXPECT_EQ(Channel("music").listCurrentAud.size(), 1u);

    // With CanStackPlay the running playback is left alone and a second slot is taken beside it.
    Conf stacking = On("music", true);
    stacking.CanStackPlay = true;
    player.PlayAudioClip(&song, stacking);
    EXPECT_EQ(Playing(song).size(), 2u);
    EXPECT_EQ(Channel("music").listCurrentAud.size(), 2u);
}

TEST_F(AudioPlayerTest, IgnoreIfPlayingPlaysNothingNewAndNeverCallsBack)
{
    player.PlayAudioClip(&blip, On("sound"));
    StepSeconds(1);
    Conf ignore = On("sound");
    ignore.IgnoreIfPlaying = true;
    int calls = 0;
    player.PlayAudioClip(&blip, ignore, [&] { ++calls; });
    EXPECT_EQ(Playing(blip).size(), 1u);
    // About 1 s in, the first playback is still at its own position; a restart would have put it
    // back to 0.
    EXPECT_GT(Playing(blip).front()->time(), 0.9f);
    // Goes past the end of the first playback, which shows that the ignored call's callback was
    // not attached to it either.
    StepSeconds(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(AudioPlayerTest, StopAllClearsTheChannelFirst)
{
    player.PlayAudioClip(&song, On("music", true));
    player.PlayAudioClip(&blip, On("music", true));
    Conf stopAll = On("music", true);
    stopAll.StopAll = true;
    AudioClip& other = AudioClip::Create("other", 1);
    player.PlayAudioClip(&other, stopAll);
    EXPECT_TRUE(Playing(song).empty());
    EXPECT_TRUE(Playing(blip).empty());
    EXPECT_EQ(Playing(other).size(), 1u);
    EXPECT_EQ(Channel("music").listCurrentAud.size(), 1u);
    // Three clips needed only two sources: the channel is cleared before the new clip looks for a
    // source, so it takes one of the two just freed.
    EXPECT_EQ(Sources(), 2u);
}

// End timers count the clip's length in game time: at time scale 0.5 a 2 s clip ends after 4 s of real time.
TEST_F(AudioPlayerTest, ANonLoopingClipCompletesInGameTimeAndFreesItsSource)
{
    HitCounter& counter = Make("Counter").AddComponent<HitCounter>();
    Conf conf = On("sound");
    // Pitch must not shorten the timer. If it did, the clip would end after 1 s of game time,
    // which is 2 s of real time, and the check at 3.9 s would fail.
    conf.Pitch = 2;
    // This binding finds its method by the registered name, as one from data would, while the
    // listener below is added in code. Both must be raised once.
    conf.OnComplete.bindings.push_back({engine::Ref<engine::Object>(&counter), "", "Hit", {}});
    int listened = 0;
    conf.OnComplete.AddListener([&] { ++listened; });
    int calls = 0;
    engine::Time::SetTimeScale(0.5f);
    player.PlayAudioClip(&blip, conf, [&] { ++calls; });
    // 3.9 s of real time is 1.95 s of game time, just short of the 2 s clip; the next step brings
    // it to 2.05 s.
    StepSeconds(3.9);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Channel("sound").listCurrentAud.size(), 1u);
    StepSeconds(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(counter.hits, 1);
    EXPECT_EQ(listened, 1) << "a listener added in code is raised too";
    EXPECT_TRUE(Channel("sound").listCurrentAud.empty());
    ASSERT_EQ(player.listAvailableAud.size(), 1u);
    // The freed slot lets go of its clip and mixer group, so it carries nothing over to its next
    // use.
    EXPECT_EQ(player.listAvailableAud.front()->source->clip(), nullptr);
    EXPECT_EQ(player.listAvailableAud.front()->source->outputAudioMixerGroup(), nullptr);
}

TEST_F(AudioPlayerTest, ALoopingClipNeverCompletes)
{
    int calls = 0;
    player.PlayAudioClip(&blip, On("music", true), [&] { ++calls; });
    StepSeconds(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Playing(blip).size(), 1u);
}

TEST_F(AudioPlayerTest, AFadeRunsFromTheConfiguredVolumeToSilenceThenFreesTheSlot)
{
    Conf conf = On("sound");
    conf.Volume = 0.8f;
    int completed = 0, faded = 0;
    AudioClip& shortClip = AudioClip::Create("short", 0.5f);
    player.PlayAudioClip(&shortClip, conf, [&] { ++completed; });
    // Taken while the clip sounds, because Playing() no longer finds the source once its clip is
    // cleared.
    AudioSource& source = *Playing(shortClip).front();
    player.StopEaseAudioClip("short", conf, engine::Ease::Linear, [&] { ++faded; });
    StepSeconds(0.375);
    // Half of 0.8 after 0.375 s means a linear fade of 0.75 s. The clip's own end at 0.5 s falls
    // inside it, and the next step reaches 0.825 s, past its end.
    EXPECT_NEAR(source.volume(), 0.4f, 0.03f);
    StepSeconds(0.45);
    EXPECT_EQ(faded, 1);
    EXPECT_EQ(completed, 0); // the clip's own end came during the fade and did nothing
    EXPECT_EQ(source.clip(), nullptr);
    EXPECT_TRUE(Channel("sound").listCurrentAud.empty());

    player.StopEaseAudioClip("short", conf, engine::Ease::Linear, [&] { ++faded; });
    StepSeconds(1);
    EXPECT_EQ(faded, 1); // nothing of that name on the channel
}

// Restarting the clip frees the fading slot; the old fade is killed, so the reused source keeps playing at its
// volume and the old fade never calls back.
TEST_F(AudioPlayerTest, ReplayDuringAFadeIsNeverFadedOrStoppedByTheOldFade)
{
    Conf conf = On("music", true);
    int faded = 0;
    player.PlayAudioClip(&song, conf);
    player.StopEaseAudioClip("song", conf, engine::Ease::Linear, [&] { ++faded; });
    // Stops partway through the 0.75 s fade, so the replay meets a slot that is still fading.
    StepSeconds(0.3);
    player.PlayAudioClip(&song, conf);
    ASSERT_EQ(Playing(song).size(), 1u);
    AudioSource& source = *Playing(song).front();
    EXPECT_EQ(Sources(), 1u);
    // Long enough for the old fade to have finished, had it still been alive.
    StepSeconds(2);

    EXPECT_EQ(faded, 0);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.volume(), 1);
    EXPECT_EQ(source.clip(), &song);
    ASSERT_EQ(Channel("music").listCurrentAud.size(), 1u);
    EXPECT_FALSE(Channel("music").listCurrentAud.front()->isFadingOut);

    player.StopAudioClip("song", "music");
    EXPECT_TRUE(Playing(song).empty());
}

TEST_F(AudioPlayerTest, LeavingASceneSilencesFlaggedChannelsAndTheirSourcesAreReused)
{
    player.PlayAudioClip(&song, On("music", true));
    player.PlayAudioClip(&blip, On("sound", true));
    int calls = 0;
    player.PlayAudioClip(&AudioClip::Create("shot", 3), On("sound"), [&] { ++calls; });
    EXPECT_EQ(Sources(), 3u);

    Tarn_Library::Common::LoadSceneManager::Instance()->LoadScene("Boot");
    // The flagged channel is checked one frame after the load is asked for, so the scene change
    // needs that frame to take effect.
    StepFrames(1);
    EXPECT_EQ(Playing(song).size(), 1u);
    EXPECT_TRUE(Playing(blip).empty());
    EXPECT_TRUE(Channel("sound").listCurrentAud.empty());
    EXPECT_EQ(player.listAvailableAud.size(), 2u);

    player.PlayAudioClip(&blip, On("sound"));
    player.PlayAudioClip(&AudioClip::Create("step", 1), On("sound"));
    // The two sources freed by the scene change take the new clips, so the count stays at three.
    EXPECT_EQ(Sources(), 3u);
    // Outlasts the 3 s clip "shot", whose end timer must not fire although its source may be
    // playing something else by now.
    StepSeconds(4);
    EXPECT_EQ(calls, 0);
}

TEST_F(AudioPlayerTest, NoClipIsLoggedAndPlaysNothing)
{
    // The missing clip is noticed before a source is added, so the player still has none.
    player.PlayAudioClip(nullptr, On("sound"));
    EXPECT_TRUE(log().Contains("AUDIO PLAYER => NO CLIP TO PLAY ON: sound"));
    EXPECT_EQ(Sources(), 0u);
}

using AudioPlayerBuildTest = zk::testkit::TestWorld;

TEST_F(AudioPlayerBuildTest, MissingTemplateIsLoggedAndNothingIsBuilt)
{
    const fs::path previous = engine::DataLoader::dataDirectory();
    const zk::testkit::TempDir empty("zk_audio_empty_");
    engine::DataLoader::SetDataDirectory(empty);
    // The directory is shared by the whole process and must be put back. EXPECT rather than ASSERT
    // lets the next line do so even when this check fails.
    EXPECT_EQ(AudioPlayer::Ins(), nullptr);
    engine::DataLoader::SetDataDirectory(previous);
    EXPECT_TRUE(log().Contains("the template \"Audio player\" is missing"));
}

} // namespace
