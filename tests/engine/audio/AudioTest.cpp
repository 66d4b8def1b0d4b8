/*
 * Steps frames of fixed length to check how long sources sound, how loud they are and what they
 * load from data. Playback advances with the real time of the steps, so expected times are sums of
 * 0.1 s steps. Loudness is a product of the source's volume, its mixer group's gain and the
 * listener's volume, with mute forcing zero. Bad calls are checked through the log, since they
 * report an error and play nothing.
 */
#include "engine/assets/DataLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "tests/testkit/TestWorld.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace audio_test
{
namespace
{

using namespace engine;

// Tolerance for values that build up rounding, such as repeated 0.1 s steps or a gain that passes
// through decibels.
constexpr float kEps = 1e-4f;

class AudioSourceTest : public zk::testkit::TestWorld
{
protected:
    // Creates a new object and a new clip on each call and does not start playback.
    AudioSource& Source(float clipSeconds = 1, const std::string& name = "Speaker")
    {
        AudioSource& s = Make(name).AddComponent<AudioSource>();
        s.SetClip(&AudioClip::Create("music", clipSeconds));
        return s;
    }
};

TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthAtItsPitchInRealTime)
{
    struct Case
    {
        float pitch;
        int tenths; // real tenths of a second a 1 s clip lasts: length / |pitch|
    };
    Time::SetTimeScale(0); // sounds keep real time
    // A 1 s clip lasts 1 / |pitch| seconds: 1 / 1.25 = 0.8 s gives 8 tenths, and -0.5 gives 20,
    // since the sign does not alter the length.
    for (const Case c : {Case{1, 10}, Case{2, 5}, Case{-0.5f, 20}, Case{1.25f, 8}})
    {
        AudioSource& s = Make("Rope").AddComponent<AudioSource>();
        s.SetPitch(c.pitch);
        s.PlayOneShot(&AudioClip::Create("whoosh", 1), 0.5f);
        ASSERT_EQ(s.oneShots().size(), 1u);
        EXPECT_FLOAT_EQ(s.oneShots()[0].volumeScale, 0.5f);
        // Stops one step short of the end, so that the checks on both sides of the next step pin
        // the end to a single frame.
        StepFrames(c.tenths - 1, 0.1);
        EXPECT_TRUE(s.isPlaying()) << "pitch " << c.pitch;
        StepFrames(1, 0.1);
        EXPECT_FALSE(s.isPlaying()) << "pitch " << c.pitch;
        EXPECT_TRUE(s.oneShots().empty());
    }
}

TEST_F(AudioSourceTest, ClipEndsOrLoopsAndReportsItsTime)
{
    AudioSource& once = Source(0.5f, "Once");
    AudioSource& looped = Source(0.5f, "Looped");
    looped.SetLoop(true);
    once.Play();
    looped.Play();
    StepFrames(4, 0.1);
    EXPECT_NEAR(once.time(), 0.4f, kEps);
    EXPECT_TRUE(once.isPlaying());
    StepFrames(1, 0.1);
    EXPECT_FALSE(once.isPlaying());
    // A clip that runs out goes back to time 0 instead of staying at its length.
    EXPECT_FLOAT_EQ(once.time(), 0);
    StepFrames(2, 0.1);
    EXPECT_TRUE(looped.isPlaying());
    // Seven steps make 0.7 s, which is one full pass of 0.5 s plus 0.2 s of the next.
    EXPECT_NEAR(looped.time(), 0.2f, kEps);
}

TEST_F(AudioSourceTest, StopPauseAndDisableEndOrHoldSound)
{
    AudioSource& s = Source(1);
    s.Play();
    s.PlayOneShot(s.clip());
    StepFrames(2, 0.1);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    // Half a second passes while paused. The time must still be 0.2 afterwards and not 0.7.
    StepFrames(5, 0.1);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2f, kEps);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    // Stop also ends the one-shot, which was started beside the main clip and would otherwise run
    // on to 1 s.
    EXPECT_TRUE(s.oneShots().empty());

    s.Play();
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    // With this set, enabling the source starts the clip again without a call to Play.
    s.SetPlayOnAwake(true);
    s.SetEnabled(true);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, BadCallsAreErrorsAndPlayNothing)
{
    AudioSource& s = Make("Empty").AddComponent<AudioSource>();
    s.Play();
    s.PlayOneShot(nullptr);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log().Contains("AudioSource on 'Empty': Play without a clip"));
    EXPECT_TRUE(log().Contains("AudioSource on 'Empty': PlayOneShot without a clip"));
    // A negative length is reported and becomes 0; a clip is still returned.
    EXPECT_FLOAT_EQ(AudioClip::Create("bad", -1).length(), 0);
    EXPECT_TRUE(log().Contains("AudioClip 'bad': negative length"));
}

TEST_F(AudioSourceTest, LoudnessCombinesVolumeMuteGroupAndListener)
{
    auto& mixer = static_cast<AudioMixer&>(engine().Adopt(std::make_unique<AudioMixer>()));
    // Each entry is the parameter name, the group it controls and its starting level in decibels.
    // The group below is called "music", so V_music at 0 dB applies to it and leaves the volume at
    // 0.8.
    mixer.SetExposedParameters({{"V_music", "music", 0}, {"V_sfx", "sfx", -80}});
    auto& group = static_cast<AudioMixerGroup&>(engine().Adopt(std::make_unique<AudioMixerGroup>()));
    group.SetMixer(&mixer);
    group.SetGroupName("music");

    AudioSource& s = Source(1);
    s.SetVolume(0.8f);
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.8f);
    s.SetOutputAudioMixerGroup(&group);
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.8f);
    // 20 * log10(0.5) is about -6.02 dB, a gain of one half, so 0.8 drops to 0.4.
    EXPECT_TRUE(mixer.SetFloat("V_music", 20 * std::log10(0.5f)));
    EXPECT_NEAR(s.effectiveVolume(), 0.4f, kEps);
    AudioListener::SetVolume(0.5f);
    // 0.8 * 0.5 for the group * 0.5 for the listener = 0.2.
    EXPECT_NEAR(s.effectiveVolume(), 0.2f, kEps);
    s.SetMute(true);
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0);
    s.SetMute(false);
    s.SetOutputAudioMixerGroup(nullptr);
    // Without a group its gain no longer counts, but the listener's does: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(s.effectiveVolume(), 0.4f, kEps);
}

TEST_F(AudioSourceTest, MixerSetsOnlyExposedParameters)
{
    auto& mixer = static_cast<AudioMixer&>(engine().Adopt(std::make_unique<AudioMixer>()));
    mixer.SetExposedParameters({{"V_bgm", "", -10}});
    float db = 0;
    EXPECT_FALSE(mixer.SetFloat("V_missing", -6));
    EXPECT_FALSE(mixer.GetFloat("V_missing", db));
    EXPECT_FALSE(mixer.ClearFloat("V_missing"));
    ASSERT_TRUE(mixer.GetFloat("V_bgm", db));
    EXPECT_FLOAT_EQ(db, -10);
    EXPECT_TRUE(mixer.SetFloat("V_bgm", -80));
    mixer.GetFloat("V_bgm", db);
    EXPECT_FLOAT_EQ(db, -80);
    // Clearing drops the value that was set and brings back the starting level of -10; it does not
    // remove the parameter.
    EXPECT_TRUE(mixer.ClearFloat("V_bgm"));
    mixer.GetFloat("V_bgm", db);
    EXPECT_FLOAT_EQ(db, -10);
}

TEST_F(AudioSourceTest, ClipsAndSourcesComeFromData)
{
    // The lookup goes by file name, while the clip's own name comes from the data in the file, so
    // the two may differ.
    AudioClip* click = AudioClip::Load("test_click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->name(), "click");
    EXPECT_FLOAT_EQ(click->length(), 0.25f);
    EXPECT_EQ(AudioClip::Load("test_click"), click);
    EXPECT_EQ(AudioClip::Load("nope"), nullptr);
    EXPECT_TRUE(log().Contains("Audio clip 'nope': no file clips/nope.json"));

    // A braced pair that starts with a string becomes a json object, and the additional braces
    // around it make the arrays. Removing one pair of braces changes the shape of the data.
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "Speaker"},
           {"components",
            {{{"type", "AudioSource"},
              {"fields", {{"volume", 0.5}, {"pitch", 1.2}, {"loop", true}, {"spatialBlend", 1.0}}}}}}}}}};
    ASSERT_TRUE(DataLoader::BuildScene(scene, "scenes/test.json", engine().activeScene()));
    const AudioSource* s = FindFirst<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_FLOAT_EQ(s->pitch(), 1.2f);
    EXPECT_TRUE(s->loop());
    EXPECT_FLOAT_EQ(s->spatialBlend(), 1);
    EXPECT_FALSE(s->isPlaying());
    // The one error is from the missing clip 'nope' above, so building the scene added none.
    EXPECT_TRUE(log().Errors().size() == 1u) << log().Errors().back();
}

TEST_F(AudioSourceTest, EveryClipDataFileLoadsCleanly)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DataLoader::dataDirectory() / "clips"))
        if (entry.path().extension() == ".json")
        {
            ++files;
            EXPECT_NE(AudioClip::Load(entry.path().stem().string()), nullptr) << entry.path();
        }
    // Without this, an empty folder would let the test pass with nothing checked.
    EXPECT_GT(files, 0);
    EXPECT_TRUE(log().Errors().empty());
}

} // namespace
} // namespace audio_test
