/*
 * Plays sounds by name and checks the voices that result: their volume, position, lifetime and
 * what stops them. A voice ends with its clip unless it loops, and one started at an object
 * follows that object and ends with it. Ended voices are gone after a frame has been stepped, so
 * the tests step before counting, and they don't touch a voice pointer after its sound has ended.
 */
#include "addons/sound/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using addons::sound::SoundManager;
using addons::sound::SoundVoice;

using SoundManagerTest = zk::testkit::TestWorld;

TEST_F(SoundManagerTest, EverySoundTheGameNamesHasAClip)
{
    for (const char* name : {"bgm", "Explosion", "Punch", "EngineSound", "Grappling", "Jump", "Hit", "Roll"})
    {
        SoundVoice* voice = SoundManager::PlaySound(name, {0, 0, 0});
        // Asserted before the voice is used; the name in the message tells which entry of the list
        // has no clip.
        ASSERT_NE(voice, nullptr) << name;
        EXPECT_TRUE(voice->source().isPlaying()) << name;
    }
    EXPECT_TRUE(log().Errors().empty());
}

TEST_F(SoundManagerTest, AOneShotEndsWithItsClipAndALoopPlaysOn)
{
    SoundVoice* punch = SoundManager::PlaySound("Punch", {1, 2, 3}, 0.5f);
    SoundVoice* bgm = SoundManager::PlaySound("bgm", {0, 0, 0});
    ASSERT_TRUE(punch && bgm);
    EXPECT_EQ(punch->transform().position(), engine::Vector3(1, 2, 3));
    // A volume passed by the caller is used as given here, while bgm, played without one, gets
    // 0.6.
    EXPECT_FLOAT_EQ(punch->source().volume(), 0.5f);
    EXPECT_FLOAT_EQ(bgm->source().volume(), 0.6f); // the library's volume
    StepSeconds(0.5);                              // Punch lasts 0.35 s
    EXPECT_EQ(SoundManager::PlayingCount("Punch"), 0);
    EXPECT_EQ(SoundManager::PlayingCount("bgm"), 1);
    // Longer than the 118 s of the bgm clip, so the voice must have started over to be still
    // playing.
    StepSeconds(200);
    EXPECT_EQ(SoundManager::PlayingCount("bgm"), 1);
    SoundManager::StopAll("bgm");
    StepFrames(1);
    EXPECT_TRUE(SoundManager::Voices().empty());
}

TEST_F(SoundManagerTest, SoundsAtAnObjectFollowItAndStopWithIt)
{
    engine::SceneObject& bus = Make("Bus");
    engine::SceneObject& other = Make("Other");
    SoundVoice* engineSound = SoundManager::PlaySoundAt("EngineSound", bus.transform());
    SoundManager::PlaySound3D("Explosion", bus.transform());
    SoundManager::PlaySoundAt("EngineSound", other.transform());
    ASSERT_NE(engineSound, nullptr);
    EXPECT_FLOAT_EQ(engineSound->source().spatialBlend(), 1);
    bus.transform().SetPosition({50, 0, 0});
    // No frame is stepped after the move, so the voice follows its object directly and not through
    // a later update.
    EXPECT_EQ(engineSound->transform().position(), engine::Vector3(50, 0, 0));

    // Stops both sounds of the bus, whatever their names. The same EngineSound at the other object
    // goes on, so the object decides here and not the name.
    SoundManager::StopAllAt(bus.transform());
    StepFrames(1);
    EXPECT_EQ(SoundManager::PlayingCount("EngineSound"), 1); // the other object's
    EXPECT_EQ(SoundManager::PlayingCount("Explosion"), 0);

    engine::Destroy(other); // its sound goes with it
    StepFrames(1);
    EXPECT_TRUE(SoundManager::Voices().empty());
}

TEST_F(SoundManagerTest, APlaylistMovesThroughItsClipsAndStartsOnce)
{
    SoundVoice* list = SoundManager::StartPlaylist("bgm");
    ASSERT_NE(list, nullptr);
    // Starting a running playlist again returns the voice already playing, so repeated calls don't
    // layer the music.
    EXPECT_EQ(SoundManager::StartPlaylist("bgm"), list);
    EXPECT_EQ(list->source().clip()->name(), "bgm");
    // Two seconds past the end of the first clip: the same voice has moved on to the next clip and
    // is playing it.
    StepSeconds(120); // bgm lasts 118 s
    EXPECT_EQ(list->source().clip()->name(), "bgm_game");
    EXPECT_TRUE(list->source().isPlaying());
}

TEST_F(SoundManagerTest, ANameWithoutAClipIsOneErrorAndPlaysNothing)
{
    EXPECT_EQ(SoundManager::PlaySound("NoSuchSound", {0, 0, 0}), nullptr);
    EXPECT_EQ(log().Errors().size(), 1u);
    log().Clear();
    // An unknown playlist behaves like an unknown sound: null, one error and no voice left behind.
    EXPECT_EQ(SoundManager::StartPlaylist("NoSuchList"), nullptr);
    EXPECT_EQ(log().Errors().size(), 1u);
    EXPECT_TRUE(SoundManager::Voices().empty());
    SoundManager::StopAll("NoSuchSound"); // nothing to stop: silent
}

} // namespace
