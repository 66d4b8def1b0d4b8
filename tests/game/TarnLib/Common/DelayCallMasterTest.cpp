/*
 * Checks routines that delay or repeat a callback by seconds or by frames, each started on a plain
 * host behaviour. A flag chooses between game time, which stops at time scale 0, and unscaled
 * time, which runs on. Several forms run their first part inside the start call, so some effects
 * are checked before a frame is stepped.
 */
#include "game/TarnLib/Common/DelayCallMaster.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/testkit/TestWorld.h"

#include <vector>

namespace
{

using Tarn_Library::Common::DelayCallMaster;

// Empty on purpose: routines need a behaviour to run on, and this one adds nothing of its own.
class Host : public engine::Behaviour
{
};

class DelayCallMasterTest : public zk::testkit::TestWorld
{
protected:
    DelayCallMasterTest() : host(Make("Host").AddComponent<Host>()) {}
    Host& host;
    std::vector<int> calls;
};

// With a rate of 1 s and three calls, the calls fall at 0, 1 and 2 s. The routine still waits
// after the last one: it is running at 2.91 s and finished by 3.11 s.
TEST_F(DelayCallMasterTest, CountedRepeatCallsAtOnceThenEveryRateAndEndsAfterTheLastWait)
{
    const engine::RoutineHandle handle = host.StartRoutine(DelayCallMaster::RepeatCall(
        1, 3, [&](int count) { calls.push_back(count); }, false));
    EXPECT_EQ(calls, (std::vector<int>{0}));
    StepSeconds(1.01);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    StepSeconds(1.0);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
    StepSeconds(0.9);
    EXPECT_TRUE(handle.IsRunning());
    StepSeconds(0.2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(DelayCallMasterTest, CountedRepeatWithoutCallsEndsAtOnce)
{
    // A count of zero finishes inside the start call, without a callback and without a first wait.
    const engine::RoutineHandle handle =
        host.StartRoutine(DelayCallMaster::RepeatCall(1, 0, [&](int count) { calls.push_back(count); }));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(calls.empty());
}

TEST_F(DelayCallMasterTest, UnscaledRepeatRunsWhileGameTimeStands)
{
    engine::Time::SetTimeScale(0);
    int ticks = 0;
    host.StartRoutine(DelayCallMaster::RepeatCall(
        2, [&] { ++ticks; }, true));
    EXPECT_EQ(ticks, 1);
    // Calls fall at 0, 2 and 4 s of unscaled time, so 4.05 s gives three.
    StepSeconds(4.05);
    EXPECT_EQ(ticks, 3);
}

TEST_F(DelayCallMasterTest, ScaledDelayStallsWhileGameTimeStands)
{
    int scaled = 0;
    int unscaled = 0;
    host.StartRoutine(DelayCallMaster::WaitAndDoIE(
        1, [&] { ++scaled; }, false));
    host.StartRoutine(DelayCallMaster::WaitAndDoIE(
        1, [&] { ++unscaled; }, true));
    // Set after both routines have started, so they differ only in the clock they wait on.
    engine::Time::SetTimeScale(0);
    StepSeconds(2);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    engine::Time::SetTimeScale(1);
    // The scaled delay has made no progress during the stop, so it needs its full second from
    // here.
    StepSeconds(1.05);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(unscaled, 1);
}

TEST_F(DelayCallMasterTest, WaitForFrameCountsFrames)
{
    int atOnce = 0;
    int later = 0;
    // Zero frames runs the callback within the start call, while two frames hold it back until the
    // second step.
    host.StartRoutine(DelayCallMaster::WaitForFrame([&] { ++atOnce; }, 0));
    host.StartRoutine(DelayCallMaster::WaitForFrame([&] { ++later; }, 2));
    EXPECT_EQ(atOnce, 1);
    StepFrames(1);
    EXPECT_EQ(later, 0);
    StepFrames(1);
    EXPECT_EQ(later, 1);
}

} // namespace
