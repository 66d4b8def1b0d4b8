/*
 * Runs playlists of one-second clips on the music channel and listens at fixed moments to learn
 * which clip is sounding. A playlist moves on when its current clip ends, following listOrder and
 * starting over after the last entry. The cases compare the names heard with that order and check
 * that Stop() and a fade both break the chain.
 */
#include "game/Intro/Audio/PlayListAudioChannelSO.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "tests/testkit/TestWorld.h"

#include <algorithm>
#include <memory>

namespace
{

class PlayListAudioChannelSOTest : public zk::testkit::TestWorld
{
protected:
    // A playlist of three 1 s clips "a", "b", "c" on the music channel.
    PlayListAudioChannelSO& Playlist(bool shuffle)
    {
        // The engine takes ownership, so the playlist outlives this helper; Adopt() gives back a
        // base reference, hence the cast.
        auto& list = static_cast<PlayListAudioChannelSO&>(engine().Adopt(std::make_unique<PlayListAudioChannelSO>()));
        for (const char* name : {"a", "b", "c"})
            list.Clip.emplace_back(&engine::AudioClip::Create(name, 1));
        list.Conf.ChannelType = "music";
        list.TypeChannel = "music";
        list.Shuffle = shuffle;
        return list;
    }
    // The clip sounding at the middle of each of the next `count` clips.
    std::vector<std::string> Listen(int count)
    {
        // Clips change on whole seconds, so the half-second offset samples at 0.5, 1.5, 2.5 s and
        // so on, well away from each change.
        std::vector<std::string> heard;
        StepSeconds(0.5);
        for (int i = 0; i < count; ++i)
        {
            const auto& slots = AudioPlayer::Ins()->Setting()->GetAudioType("music")->listCurrentAud;
            // "?" stands for silence as well as for two slots at once, so overlapping clips fail
            // the comparison too.
            heard.push_back(slots.size() == 1 ? slots.front()->NameClip() : "?");
            StepSeconds(1);
        }
        return heard;
    }
};

TEST_F(PlayListAudioChannelSOTest, PlaysInOrderAndStartsOverAfterTheLast)
{
    PlayListAudioChannelSO& list = Playlist(false);
    list.Play();
    EXPECT_EQ(list.listOrder, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Listen(7), (std::vector<std::string>{"a", "b", "c", "a", "b", "c", "a"}));

    // Comes at 7.5 s, midway through the eighth clip.
    list.Stop();
    EXPECT_EQ(Listen(1), std::vector<std::string>{"?"});
}

TEST_F(PlayListAudioChannelSOTest, ShufflePlaysOnePermutationOverAndOver)
{
    // Fixes the draw so that runs repeat. The checks sort the order first and so hold for
    // whichever permutation comes out.
    engine::Random::Seed(7);
    PlayListAudioChannelSO& list = Playlist(true);
    list.Play();
    std::vector<int> order = list.listOrder;
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // Six clips are two rounds; equal halves show that the order is not drawn again for the second
    // round.
    const std::vector<std::string> heard = Listen(6);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 3),
              std::vector<std::string>(heard.begin() + 3, heard.end()));
    std::vector<std::string> names(heard.begin(), heard.begin() + 3);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PlayListAudioChannelSOTest, AFadeTakesTheCurrentClipOut)
{
    PlayListAudioChannelSO& list = Playlist(false);
    list.Play();
    int faded = 0;
    list.StopEase(engine::Ease::Linear, [&] { ++faded; });
    // At 0.5 s the fading clip still holds its slot; by 1.5 s it has gone and "b" has not followed
    // it.
    EXPECT_EQ(Listen(2), (std::vector<std::string>{"a", "?"}));
    EXPECT_EQ(faded, 1);
}

TEST_F(PlayListAudioChannelSOTest, AnEmptyPlaylistIsLoggedAndPlaysNothing)
{
    auto& list = static_cast<PlayListAudioChannelSO&>(engine().Adopt(std::make_unique<PlayListAudioChannelSO>()));
    list.Conf.ChannelType = "music";
    list.Play();
    list.Stop();
    // One message for both calls: stopping an empty playlist adds none.
    EXPECT_EQ(log().Count("no clips to play"), 1);
    EXPECT_TRUE(AudioPlayer::Ins()->Setting()->GetAudioType("music")->listCurrentAud.empty());
}

} // namespace
