/*
 * Plays a sound that draws one of its clips for each call, with stacking on so that every play
 * stays countable. No time passes in these cases, so the channel's slots are a full record of what
 * was drawn. The last draw is kept in currentIndex, and Stop() works on that clip alone.
 */
#include "game/Intro/Audio/PlayRandomChannelSO.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "tests/testkit/TestWorld.h"

#include <memory>
#include <set>

namespace
{

class PlayRandomChannelSOTest : public zk::testkit::TestWorld
{
protected:
    PlayRandomChannelSO& Random(std::initializer_list<const char*> clips)
    {
        auto& sound = static_cast<PlayRandomChannelSO&>(engine().Adopt(std::make_unique<PlayRandomChannelSO>()));
        for (const char* name : clips)
            sound.Clip.emplace_back(&engine::AudioClip::Create(name, 5));
        sound.Confs.resize(1);
        sound.Confs[0].ChannelType = "sound";
        // Without stacking, drawing the same clip again would restart it and the number of slots
        // would fall behind the number of plays.
        sound.Confs[0].CanStackPlay = true;
        return sound;
    }
    static std::multiset<std::string> Sounding()
    {
        std::multiset<std::string> names;
        for (const auto& slot : AudioPlayer::Ins()->Setting()->GetAudioType("sound")->listCurrentAud)
            names.insert(slot->NameClip());
        return names;
    }
};

TEST_F(PlayRandomChannelSOTest, OneClipIsAlwaysThatClip)
{
    PlayRandomChannelSO& sound = Random({"only"});
    for (int i = 0; i < 5; ++i)
        sound.Play();
    EXPECT_EQ(Sounding(), (std::multiset<std::string>{"only", "only", "only", "only", "only"}));
    sound.Stop();
    EXPECT_TRUE(Sounding().empty());
}

TEST_F(PlayRandomChannelSOTest, DrawsAmongItsClipsAndStopsTheOneChosenLast)
{
    PlayRandomChannelSO& sound = Random({"a", "b", "c"});
    std::set<std::string> drawn;
    // If the draws are even, the chance that 40 of them miss one of three clips is about 3 *
    // (2/3)^40, or 3 in 10 million.
    for (int i = 0; i < 40; ++i)
    {
        sound.Play();
        drawn.insert(sound.Clip[static_cast<size_t>(sound.currentIndex)]->name());
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"a", "b", "c"}));
    const std::string last = sound.Clip[static_cast<size_t>(sound.currentIndex)]->name();
    // Stop() removes all slots of this name: had the last clip been drawn 13 times, 27 of the 40
    // would remain.
    const size_t before = Sounding().count(last);
    sound.Stop("sound");
    EXPECT_EQ(Sounding().count(last), 0u);
    EXPECT_EQ(Sounding().size(), 40 - before);

    // The configuration is checked before a new clip is drawn, so the message still names the
    // previous one.
    sound.Play(3);
    EXPECT_TRUE(log().Contains("Out of index Conf: " + last));
    sound.Clip.clear();
    sound.Play();
    EXPECT_TRUE(log().Contains("no clips to play"));
}

} // namespace
