/*
 * Runs coroutines owned by a behaviour in a test world that is stepped by hand, and checks when
 * each kind of wait resumes and what ends a routine early. Each test gets a new Host; routines
 * record progress in its log or in counters and flags that the test owns, and the test steps
 * frames or seconds and compares. Delayed calls by name are tested on the same Host, because
 * deactivation ends them as it ends routines. Routines hold the test's locals by reference, so
 * those must outlive them.
 */
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "tests/testkit/TestWorld.h"

#include <string>
#include <vector>

namespace
{

using namespace engine;

class Host : public Behaviour
{
public:
    std::vector<std::string> log;
    int ticks = 0;
    void Tick() { ++ticks; }
};
// Invoke finds its target by string, so Tick has to be registered under the name that the tests
// pass.
ZK_REFLECT(Host, Behaviour).method("Tick", &Host::Tick);

class RoutineTest : public zk::testkit::TestWorld
{
protected:
    RoutineTest() : host(Make("host").AddComponent<Host>()) { Time::SetFixedDeltaTime(0); }
    Host& host;
};

Routine Steps(Host& h)
{
    h.log.push_back("first");
    co_await NextFrame();
    h.log.push_back("second");
    co_await WaitSeconds(1);
    h.log.push_back("after 1s");
}

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutineThenPerFrame)
{
    RoutineHandle handle = host.StartRoutine(Steps(host));
    EXPECT_EQ(host.log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(handle.IsRunning());
    StepFrames(1);
    EXPECT_EQ(host.log.back(), "second");
    // 0.95 s stays short of the one-second wait and the next 0.1 s takes it to 1.05 s, so the test
    // never relies on landing exactly on the limit.
    StepSeconds(0.95);
    EXPECT_EQ(host.log.back(), "second");
    StepSeconds(0.1);
    EXPECT_EQ(host.log.back(), "after 1s");
    EXPECT_FALSE(handle.IsRunning());
}

Routine Forever(Host& h, int& resumes)
{
    while (true)
    {
        // Counts the first run inside StartRoutine as well as every later resume.
        ++resumes;
        co_await NextFrame();
    }
    h.log.push_back("never");
}

TEST_F(RoutineTest, RoutineEndsWithItsOwnersDeactivationDisableAndDestroy)
{
    int resumes = 0;
    host.StartRoutine(Forever(host, resumes));
    StepFrames(3);
    // One run at the start plus one for each of three frames.
    EXPECT_EQ(resumes, 4);
    host.gameObject().SetActive(false);
    host.gameObject().SetActive(true); // re-activation does not revive it
    StepFrames(3);
    EXPECT_EQ(resumes, 4);

    auto handle = host.StartRoutine(Forever(host, resumes));
    host.SetEnabled(false);
    EXPECT_FALSE(handle.IsRunning());
    host.SetEnabled(true);

    handle = host.StartRoutine(Forever(host, resumes));
    // Taken after the start, so it already includes that routine's first run; the single resume
    // expected below is the one in the frame of the Destroy call.
    const int before = resumes;
    Destroy(host.gameObject());
    StepFrames(1); // still runs this frame, freed at its end
    StepFrames(2);
    // The object is gone by now, so only the handle and the local counter are used, not host.
    EXPECT_EQ(resumes, before + 1);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, StartRoutineOnAnInactiveObjectLogsAndReturnsAnEmptyHandle)
{
    int resumes = 0;
    host.gameObject().SetActive(false);
    RoutineHandle handle = host.StartRoutine(Forever(host, resumes));
    EXPECT_FALSE(handle.IsRunning());
    // Calling a routine function only creates it; the body waits for StartRoutine, which refuses
    // here, so not even the first step runs.
    EXPECT_EQ(resumes, 0);
    EXPECT_TRUE(log().Contains("StartRoutine"));
}

Routine WaitScaled(bool& done, float s)
{
    co_await WaitSeconds(s);
    done = true;
}
Routine WaitReal(bool& done, float s)
{
    co_await WaitRealSeconds(s);
    done = true;
}

TEST_F(RoutineTest, ScaledWaitsStallAtScaleZeroWhileRealWaitsRun)
{
    struct Case
    {
        float scale;
        double realSeconds;
        bool scaledDone, realDone;
    };
    // The wait is 1 s in both routines, so the scaled one needs scale times real seconds to pass
    // 1: 0.02 * 51 = 1.02 does, 0.02 * 5 = 0.1 does not.
    const Case cases[] = {
        {0.0f, 5.0, false, true},
        {0.02f, 5.0, false, true},  // 5 s real = 0.1 s scaled
        {0.02f, 51.0, true, true},  // > 1 s scaled
        {1.0f, 1.1, true, true},
    };
    for (const Case& c : cases)
    {
        Time::SetTimeScale(c.scale);
        bool scaled = false, real = false;
        host.StartRoutine(WaitScaled(scaled, 1.0f));
        host.StartRoutine(WaitReal(real, 1.0f));
        StepSeconds(c.realSeconds, 0.1);
        EXPECT_EQ(scaled, c.scaledDone) << "scale " << c.scale << " after " << c.realSeconds;
        EXPECT_EQ(real, c.realDone) << "scale " << c.scale << " after " << c.realSeconds;
        // A scaled wait may still be pending and refers to a flag that dies with this iteration,
        // so it must not resume later.
        host.StopAllRoutines();
    }
}

Routine Child(Host& h)
{
    h.log.push_back("child start");
    co_await NextFrame();
    h.log.push_back("child end");
}
Routine Parent(Host& h)
{
    h.log.push_back("parent start");
    // The child's first step runs at once, and the parent stays suspended until the child ends,
    // then goes on in that same frame.
    co_await Child(h);
    h.log.push_back("parent end");
    // Resumes later in the current frame, which is why one StepFrames(1) is enough to reach the
    // last log entry.
    co_await EndOfFrame();
    h.log.push_back("end of frame");
}

TEST_F(RoutineTest, NestedRoutinesResumeTheCallerWhenTheyEnd)
{
    host.StartRoutine(Parent(host));
    EXPECT_EQ(host.log, (std::vector<std::string>{"parent start", "child start"}));
    StepFrames(1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end", "end of frame"}));
}

Routine Until(Host& h, bool& flag)
{
    // The flag is captured by reference, so each test of the condition reads its current value.
    co_await WaitUntil([&] { return flag; });
    h.log.push_back("flag");
    // A wait of zero frames does not give up the frame, so both entries appear after a single
    // step.
    co_await WaitFrames(0);
    h.log.push_back("zero frames: at once");
}

TEST_F(RoutineTest, WaitUntilIsTestedFromTheNextFrame)
{
    // Already true at the start, yet nothing is logged until a frame passes: the condition is not
    // tested inside StartRoutine.
    bool flag = true;
    host.StartRoutine(Until(host, flag));
    EXPECT_TRUE(host.log.empty());
    StepFrames(1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"flag", "zero frames: at once"}));
}

TEST_F(RoutineTest, StopByHandleFromInsideAnotherRoutine)
{
    int resumes = 0;
    RoutineHandle victim = host.StartRoutine(Forever(host, resumes));
    // Takes its data as parameters because a coroutine lambda's captures live in the lambda
    // object, not in the coroutine's frame.
    auto killer = [](Host& h, RoutineHandle& v) -> Routine {
        co_await NextFrame();
        h.StopRoutine(v);
    };
    host.StartRoutine(killer(host, victim));
    StepFrames(3);
    EXPECT_FALSE(victim.IsRunning());
    // One run at the start and one in the first frame: the victim was started first and still gets
    // that frame before the killer stops it.
    EXPECT_EQ(resumes, 2);
}

TEST_F(RoutineTest, InvokeRunsOnceInvokeRepeatingRepeatsAndCancelStops)
{
    host.Invoke("Tick", 0.5f);
    EXPECT_TRUE(host.IsInvoking("Tick"));
    StepSeconds(0.4);
    EXPECT_EQ(host.ticks, 0);
    StepSeconds(0.2);
    EXPECT_EQ(host.ticks, 1);
    EXPECT_FALSE(host.IsInvoking());

    host.InvokeRepeating("Tick", 0.0f, 1.0f);
    StepSeconds(3.05);
    EXPECT_EQ(host.ticks, 1 + 4); // at 0, 1, 2, 3
    host.CancelInvoke("Tick");
    StepSeconds(3);
    EXPECT_EQ(host.ticks, 5);

    // An unknown name is logged by the call itself, not when the delay runs out, as no time is
    // stepped before the check.
    host.Invoke("Missing", 0.1f);
    EXPECT_TRUE(log().Contains("Missing"));

    host.Invoke("Tick", 0.1f);
    host.gameObject().SetActive(false); // same lifetime rule as routines
    host.gameObject().SetActive(true);
    StepSeconds(1);
    EXPECT_EQ(host.ticks, 5);
}

} // namespace
