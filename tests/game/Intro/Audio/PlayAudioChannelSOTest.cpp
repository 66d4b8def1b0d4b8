/*
 * Plays the repository's own sound assets, first directly and then through the facade, and reads
 * the result from the slots of the shared player's channels. An asset picks one of its
 * configurations by index, which decides the channel and volume. Since no time is stepped, a clip
 * leaves its channel here only by being stopped.
 */
#include "game/Intro/Audio/PlayAudioChannelSO.h"

#include "engine/assets/Catalogue.h"
#include "engine/audio/AudioSource.h"
#include "game/Intro/Audio/AudioManager.h"
#include "tests/testkit/TestWorld.h"

namespace
{

// The real sound assets of data/assets/Sound and the facade "AudioManager" over them.
class PlayAudioChannelSOTest : public zk::testkit::TestWorld
{
protected:
    static PlayAudioChannelSO& Sound(const char* name)
    {
        return *engine::Catalogue::LoadObject<PlayAudioChannelSO>(std::string("Sound/") + name);
    }
    // Clip names on a channel, in the order they were taken.
    static std::vector<std::string> On(const std::string& channel)
    {
        std::vector<std::string> names;
        for (const auto& slot : AudioPlayer::Ins()->Setting()->GetAudioType(channel)->listCurrentAud)
            names.push_back(slot->NameClip());
        return names;
    }
};

TEST_F(PlayAudioChannelSOTest, PlaysAndStopsWithItsConfigurations)
{
    PlayAudioChannelSO& click = Sound("Click");
    click.Play();
    EXPECT_EQ(On("sound"), std::vector<std::string>{"click"});
    click.Stop();
    EXPECT_TRUE(On("sound").empty());

    // Indexes on either side of the range are logged and play nothing.
    click.Play(1);
    click.Play(-1);
    EXPECT_EQ(log().Count("Out of index Conf: click"), 2);
    // Without configurations even the default index is out of range, for Play() and Stop() alike,
    // which brings the count from 2 to 4.
    click.Confs.clear();
    click.Play();
    click.Stop();
    EXPECT_EQ(log().Count("Out of index Conf: click"), 4);
    EXPECT_TRUE(On("sound").empty());

    PlayAudioChannelSO& music = Sound("BGM menu");
    music.Play();
    // Stopping on a channel where the clip is not playing leaves it running on its own.
    music.Stop("sound");
    EXPECT_EQ(On("music"), std::vector<std::string>{"bgm_menu"});
    music.Stop("music");
    EXPECT_TRUE(On("music").empty());
}

TEST_F(PlayAudioChannelSOTest, TheFacadePlaysItsSoundsAndSkipsMissingOnes)
{
    AudioManager& sounds = *AudioManager::Instance();
    sounds.PlayBGMMenu();
    sounds.PlayClickSound();
    sounds.PlayPop();
    EXPECT_EQ(On("music"), std::vector<std::string>{"bgm_menu"});
    EXPECT_EQ(On("sound"), (std::vector<std::string>{"click", "pop"}));
    sounds.StopBGMMenu();
    sounds.PlayBGM();
    EXPECT_EQ(On("music"), std::vector<std::string>{"bgm_game"});
    EXPECT_FLOAT_EQ(AudioPlayer::Ins()->Setting()->GetAudioType("music")->listCurrentAud.front()->source->volume(),
                    0.8f);

    // With its reference emptied, the coin sound is skipped. Neither of the next two calls takes a
    // slot or logs an error.
    sounds.coin.Reset();
    sounds.PlayCoin();
    sounds.PlayConveyor();
    EXPECT_EQ(On("sound"), (std::vector<std::string>{"click", "pop"}));
    EXPECT_TRUE(log().Errors().empty());
}

} // namespace
