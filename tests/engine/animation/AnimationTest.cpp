/*
 * Checks how an Animation component plays named clips: length, looping, switching and the refusal
 * of an unknown name. Each test builds a fresh component with the same three clips, starts one and
 * steps the world's clock before it reads the state.
 */
#include "engine/animation/Animation.h"

#include "engine/core/Time.h"
#include "tests/testkit/TestWorld.h"

namespace animation_test
{
namespace
{

using namespace engine;

class AnimationTest : public zk::testkit::TestWorld
{
protected:
    Animation& Make()
    {
        Animation& a = TestWorld::Make("MissionPanel").AddComponent<Animation>();
        a.SetClips({{"OpenMission", 0.5f, false}, {"DoneMission", 1.0f, false}, {"Pulse", 0.4f, true}});
        return a;
    }
};

TEST_F(AnimationTest, ClipPlaysForItsLengthInGameTime)
{
    Animation& a = Make();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(a.Play("OpenMission"));
    EXPECT_TRUE(a.IsPlaying("OpenMission"));
    EXPECT_FALSE(a.IsPlaying("DoneMission"));

    Time::SetTimeScale(0);
    StepSeconds(1.0);
    EXPECT_TRUE(a.isPlaying());
    Time::SetTimeScale(1);
    // 29 frames are 0.483 s, still inside the 0.5 s clip, and two more make 0.517 s. No check sits
    // on frame 30, where rounding would decide.
    StepFrames(29, 1.0 / 60);
    EXPECT_TRUE(a.IsPlaying("OpenMission"));
    StepFrames(2, 1.0 / 60);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AnimationTest, PlayRestartsAndSwitchesClips)
{
    Animation& a = Make();
    a.Play("Pulse");
    StepFrames(10, 0.1); // a looping clip keeps going
    EXPECT_TRUE(a.IsPlaying("Pulse"));
    // 1.0 s of a 0.4 s loop is two passes and 0.2 s: the time wraps.
    EXPECT_NEAR(a.time(), 0.2f, 1e-4f);

    a.Play("DoneMission");
    EXPECT_FALSE(a.IsPlaying("Pulse"));
    EXPECT_FLOAT_EQ(a.time(), 0);
    a.Stop();
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AnimationTest, UnknownClipIsAnErrorAndKeepsTheCurrentOne)
{
    Animation& a = Make();
    a.Play("OpenMission");
    EXPECT_FALSE(a.Play("MissionCompleted"));
    EXPECT_TRUE(a.IsPlaying("OpenMission"));
    EXPECT_TRUE(log().Contains("Animation on 'MissionPanel': no clip 'MissionCompleted'"));
}

} // namespace
} // namespace animation_test
