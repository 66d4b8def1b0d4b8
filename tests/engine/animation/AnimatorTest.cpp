/*
 * Drives Animator components with controllers built from JSON and checks events, transitions,
 * parameters, root motion, bones and data loading. Most tests take the same path: Controller
 * builds the data, Make attaches it to a new object with an EventRecorder beside it, the world is
 * stepped by a chosen time, and the test reads the state info or the recorded calls. The fixture's
 * recorders share one list, so it shows the order across receivers as well as the counts. Many
 * expected numbers come from the clip lengths and event times in Controller, so a change there
 * shifts results in many tests.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimatorController.h"
#include "engine/assets/DataLoader.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "tests/testkit/TestWorld.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace animation_test
{
namespace
{

using namespace engine;
using json = nlohmann::json;
using ::testing::ElementsAre;

// Records the clip events it receives as "label:Method[:argument]".
class EventRecorder : public Behaviour
{
public:
    std::string label = "r";
    // Not owned, and written through without a null check: it must be set before the first event
    // can reach this recorder.
    std::vector<std::string>* calls = nullptr;
    // Optional hook that runs inside the event, so a test can change the state, the controller or
    // the components in the middle of an advance.
    std::function<void()> onHit;

    void OnHit()
    {
        // Recorded before the hook runs, so the call is counted even when the hook replaces the
        // controller or changes the state.
        calls->push_back(label + ":OnHit");
        if (onHit) onHit();
    }
    void OnInt(int v) { calls->push_back(label + ":OnInt:" + std::to_string(v)); }
    void OnFloat(float v) { calls->push_back(label + ":OnFloat:" + fmt::format("{}", v)); }
    void OnText(std::string v) { calls->push_back(label + ":OnText:" + v); }
};

// Clip data names its event methods as strings; this table ties those strings to the members. A
// new handler needs an entry here as well as a "function" in the data.
ZK_REFLECT(EventRecorder, Behaviour)
    .method("OnHit", &EventRecorder::OnHit)
    .method("OnInt", &EventRecorder::OnInt)
    .method("OnFloat", &EventRecorder::OnFloat)
    .method("OnText", &EventRecorder::OnText);

// A small controller: a looping 0.5 s "Run" with an event at 0.2 s, a held 1 s "Attack", and parameters of every
// kind. Tests add transitions through `extra`.
json Controller(const json& runTransitions = json::array(), const json& anyState = json::array())
{
    // The tests reach into this data by index: state 0 is Run, and states added later start at 3,
    // after Attack and Idle. Keep the order. `runTransitions` becomes Run's own list and
    // `anyState` the layer's list; with both empty nothing in the data leaves Run, while Attack
    // can always leave for Idle on "Go". "Hips/Missing" is a path for which no test builds an
    // object.
    return {
        {"parameters",
         {{{"name", "Go"}, {"type", "Trigger"}},
          {{"name", "Grounded"}, {"type", "Bool"}, {"default", true}},
          {{"name", "State"}, {"type", "Int"}},
          {{"name", "Speed"}, {"type", "Float"}}}},
        {"bones", {{"LeftHand", "Hips/LeftHand"}, {"RightHand", "Hips/Missing"}}},
        {"layers",
         {{{"name", "Base Layer"},
           {"defaultState", "Run"},
           {"anyStateTransitions", anyState},
           {"states",
            {{{"name", "Run"},
              {"tag", "move"},
              {"length", 0.5},
              {"loop", true},
              {"events", {{{"time", 0.2}, {"function", "OnHit"}}}},
              {"transitions", runTransitions}},
             {{"name", "Attack"},
              {"tag", "fight"},
              {"length", 1.0},
              {"events",
               {{{"time", 0.0}, {"function", "OnInt"}, {"argument", 7}},
                {{"time", 0.5}, {"function", "OnFloat"}, {"argument", 2.5}},
                {{"time", 1.0}, {"function", "OnText"}, {"argument", "end"}}}},
              {"transitions",
               {{{"to", "Idle"}, {"conditions", {{{"parameter", "Go"}, {"mode", "If"}}}}, {"duration", 0}}}}},
             {{"name", "Idle"}, {"length", 2.0}, {"loop", true}}}}}}},
    };
}

// Fixture for the controller tests. It keeps the list of calls that its recorders append to, so a
// test that adds a recorder of its own has to point it at the same list.
class AnimatorTest : public zk::testkit::TestWorld
{
protected:
    // An animator on a new object with a recorder beside it; real-time by default so large frames are not capped.
    Animator& Make(const json& data = Controller(), AnimatorUpdateMode mode = AnimatorUpdateMode::UnscaledTime)
    {
        // Each call makes a new object named "Hero" and moves `recorder` to the newest one; a test
        // that calls this twice no longer reaches the first recorder through the field.
        SceneObject& o = TestWorld::Make("Hero");
        recorder = &o.AddComponent<EventRecorder>();
        recorder->calls = &calls;
        Animator& a = o.AddComponent<Animator>();
        // Setting the controller enters its default state at once, so a test may read the state or
        // call Play before the first frame.
        a.SetController(AnimatorController::Parse(data, "test"));
        a.SetUpdateMode(mode);
        return a;
    }
    // Matches the whole text, label and argument included: "r:OnInt" does not count "r:OnInt:7".
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    std::vector<std::string> calls;
    EventRecorder* recorder = nullptr;
};

// ---- Clip events -----------------------------------------------------------------------------------------------

TEST_F(AnimatorTest, EventFiresOncePerPassAlsoOverLoopsAndLargeSteps)
{
    Make();
    struct Step
    {
        double seconds;
        int total; // OnHit calls so far: the event at 0.2 s of the 0.5 s loop
    };
    // The clip time after each step is 0.5, 1.0, 1.1, 1.25 and 3.25 s. The third step crosses no
    // event, the fourth crosses 1.2 s, and the last crosses 1.7, 2.2, 2.7 and 3.2 s, which takes
    // the total from 3 to 7.
    for (const Step step : {Step{0.5, 1}, Step{0.5, 2}, Step{0.1, 2}, Step{0.15, 3}, Step{2.0, 7}})
    {
        // The whole step is one frame, so a 2 s step has to find all four passes in a single
        // advance instead of comparing only the start and end times.
        StepFrames(1, step.seconds);
        EXPECT_EQ(Count("r:OnHit"), step.total) << "after a step of " << step.seconds;
    }
}

TEST_F(AnimatorTest, EventsFireAtFrameRateInScaledTime)
{
    Make(Controller(), AnimatorUpdateMode::Normal);
    StepSeconds(0.95); // passes 0.2 and 0.7
    EXPECT_EQ(Count("r:OnHit"), 2);
}

TEST_F(AnimatorTest, HeldClipFiresEachEventOnceWithItsArgument)
{
    Animator& a = Make();
    a.Play("Attack");
    StepFrames(1, 0.25); // the time-0 event fires on the first advance
    EXPECT_THAT(calls, ElementsAre("r:OnInt:7"));
    // The total is now 1.5 s in a clip of 1 s. The event at 1.0 s lies exactly on the end and
    // still fires, and the frames spent held there do not fire it again.
    StepFrames(5, 0.25); // past the end: held there
    EXPECT_THAT(calls, ElementsAre("r:OnInt:7", "r:OnFloat:2.5", "r:OnText:end"));

    // The third argument is a fraction of the clip: 0.5 of 1 s starts at 0.5 s. The event at
    // exactly that time belongs to the new play, so OnFloat reaches two calls while OnInt stays at
    // one.
    a.Play("Attack", 0, 0.5f); // events before the start time stay silent
    StepFrames(1, 0.1);
    EXPECT_EQ(Count("r:OnFloat:2.5"), 2);
    EXPECT_EQ(Count("r:OnInt:7"), 1);
}

TEST_F(AnimatorTest, EventReachesEveryBehaviourOfItsObjectOnly)
{
    Animator& a = Make();
    // Two behaviours on one object both receive the event, in the order they were added. The
    // recorder on the other object shares the list, so a call that leaked to it would show up.
    auto& second = a.gameObject().AddComponent<EventRecorder>();
    second.label = "second";
    second.calls = &calls;
    auto& elsewhere = TestWorld::Make("Other").AddComponent<EventRecorder>();
    elsewhere.label = "other";
    elsewhere.calls = &calls;

    StepFrames(1, 0.3);
    EXPECT_THAT(calls, ElementsAre("r:OnHit", "second:OnHit"));
}

TEST_F(AnimatorTest, EventReceiversFollowTheObjectsComponents)
{
    Animator& a = Make();
    StepFrames(1, 0.3); // the event at 0.2 s: the receivers are resolved
    auto& added = a.gameObject().AddComponent<EventRecorder>();
    added.label = "added";
    added.calls = &calls;
    // A receiver added while an event runs hears the next one, not this one.
    recorder->onHit = [&]
    {
        recorder->onHit = nullptr;
        auto& late = a.gameObject().AddComponent<EventRecorder>();
        late.label = "late";
        late.calls = &calls;
    };
    // The clip goes from 0.3 to 0.8 s and crosses the event at 0.7 s. The receiver added since the
    // last event must be heard now, so a list resolved once and kept for good would fail here.
    StepFrames(1, 0.5);
    EXPECT_THAT(calls, ElementsAre("r:OnHit", "r:OnHit", "added:OnHit"));
    Destroy(*recorder);
    StepFrames(1, 0.01); // freed at the end of this frame
    // From 0.81 to 1.31 s, across the event at 1.2 s. The destroyed recorder is gone from the
    // receivers, and "late" hears its first event.
    StepFrames(1, 0.5);
    EXPECT_THAT(calls, ElementsAre("r:OnHit", "r:OnHit", "added:OnHit", "added:OnHit", "late:OnHit"));
}

TEST_F(AnimatorTest, EventThatChangesStateEndsThePass)
{
    Animator& a = Make();
    // Play is called from inside the advance that fires the event. The passes of Run still left in
    // this frame must be dropped, as Idle has no events of its own.
    recorder->onHit = [&] { a.Play("Idle"); };
    StepFrames(1, 2.0); // four passes over 0.2 s, but the first one leaves "Run"
    EXPECT_EQ(Count("r:OnHit"), 1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, EventThatReplacesTheControllerEndsThePassOnTheNewOne)
{
    Animator& a = Make();
    const json idleOnly = {{"layers",
                            {{{"name", "Base Layer"},
                              {"defaultState", "Idle"},
                              {"states", {{{"name", "Idle"}, {"length", 1.0}, {"loop", true}}}}}}}};
    recorder->onHit = [&] { a.SetController(AnimatorController::Parse(idleOnly, "idle only")); };
    StepFrames(1, 2.0); // the old controller's states and receivers are gone by the second pass over 0.2 s
    EXPECT_EQ(Count("r:OnHit"), 1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Another two whole passes of the old clip's length. An event list kept from the replaced
    // controller would raise the count here.
    StepFrames(2, 0.5);
    EXPECT_EQ(Count("r:OnHit"), 1);
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnce)
{
    Make();
    SceneObject& bare = TestWorld::Make("Bare");
    Animator& lonely = bare.AddComponent<Animator>();
    lonely.SetController(AnimatorController::Parse(Controller(), "test"));
    lonely.SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    // The event falls due three times on both animators. Hero's recorder hears all three, but it
    // is no receiver for "Bare", which warns at the first and then stays quiet.
    StepFrames(3, 0.5);
    EXPECT_EQ(log().Count("Animator on 'Bare': event 'OnHit' of state 'Run' has no receiver"), 1);
    EXPECT_EQ(Count("r:OnHit"), 3);
}

// ---- States and transitions -------------------------------------------------------------------------------------

TEST_F(AnimatorTest, CrossFadeReportsBothStatesUntilItEnds)
{
    Animator& a = Make();
    // The fade length is in seconds here, and the transition counts as begun before any frame is
    // stepped: Run stays the current state and Attack is the next one.
    a.CrossFadeInFixedTime("Attack", 0.25f);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Attack"));

    StepFrames(1, 0.2);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag("move"));
    // The target clip runs during the fade: 0.2 s of its 1 s length.
    EXPECT_NEAR(a.GetNextAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);

    // 0.3 s in all, past the 0.25 s fade. Attack becomes the current state and keeps the time it
    // gathered as the next state, hence 0.3 below and not a restart from zero.
    StepFrames(1, 0.1);
    EXPECT_FALSE(a.IsInTransition(0));
    const AnimatorStateInfo now = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(now.IsName("Attack"));
    // A state answers to its short name and to its path with the layer's name in front.
    EXPECT_TRUE(now.IsName("Base Layer.Attack"));
    EXPECT_TRUE(now.IsTag("fight"));
    EXPECT_FALSE(now.IsName("Run"));
    EXPECT_NEAR(now.normalizedTime, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(now.length, 1.0f);
    EXPECT_FALSE(a.GetNextAnimatorStateInfo(0).IsName("Attack"));
}

TEST_F(AnimatorTest, NormalizedCrossFadeLastsAFractionOfTheSourceState)
{
    Animator& a = Make();
    // The fraction is taken of the state being left. Measured on Idle's 2 s it would last 1 s, and
    // the check after 0.26 s would still find a transition.
    a.CrossFade("Idle", 0.5f); // half of Run's 0.5 s
    StepFrames(1, 0.2);
    EXPECT_TRUE(a.IsInTransition(0));
    StepFrames(1, 0.06);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransition)
{
    // Run -Go-> Attack -Go-> Idle: one SetTrigger moves one step only.
    Animator& a = Make(
        Controller({{{"to", "Attack"}, {"conditions", {{{"parameter", "Go"}, {"mode", "If"}}}}, {"duration", 0}}}));
    a.SetTrigger("Go");
    // Three frames give Attack's own "Go" transition time to run too. A trigger still set after
    // the first move would carry the animator on to Idle.
    StepFrames(3, 0.1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Attack"));

    a.SetTrigger("Go");
    // A trigger that is reset before the next frame leaves no trace, even though Attack has a
    // transition waiting for it.
    a.ResetTrigger("Go");
    StepFrames(2, 0.1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Attack"));

    // The hash and the name address the same parameter.
    a.SetTrigger(Animator::StringToHash("Go"));
    StepFrames(1, 0.1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, ConditionsCompareParametersByMode)
{
    struct Case
    {
        const char* parameter;
        const char* mode;
        float threshold;
        std::function<void(Animator&)> set;
        bool moves;
    };
    // Each row is one condition on a transition from Run to Idle. The rows with an empty `set`
    // rely on "Grounded" being true by default. Equality at the threshold does not pass "Greater":
    // 0.5 against 0.5 stays in Run.
    const Case cases[] = {
        {"Grounded", "IfNot", 0, [](Animator& a) { a.SetBool("Grounded", false); }, true},
        {"Grounded", "IfNot", 0, [](Animator&) {}, false},
        {"Grounded", "If", 0, [](Animator&) {}, true},
        {"Speed", "Greater", 0.5f, [](Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
        {"Speed", "Greater", 0.5f, [](Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
        {"Speed", "Less", 0.5f, [](Animator& a) { a.SetFloat("Speed", 0.4f); }, true},
        {"State", "Equals", 2, [](Animator& a) { a.SetInteger("State", 2); }, true},
        {"State", "Equals", 2, [](Animator& a) { a.SetInteger("State", 3); }, false},
        {"State", "NotEqual", 2, [](Animator& a) { a.SetInteger("State", 3); }, true},
        {"State", "Greater", 1, [](Animator& a) { a.SetInteger("State", 2); }, true},
    };
    for (const Case& c : cases)
    {
        calls.clear();
        Animator& a = Make(
            Controller({{{"to", "Idle"},
                         {"conditions", {{{"parameter", c.parameter}, {"mode", c.mode}, {"threshold", c.threshold}}}},
                         {"duration", 0}}}));
        // Set after the controller is in place, since the parameters belong to it, and before the
        // single frame that evaluates the condition.
        c.set(a);
        StepFrames(1, 0.1);
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"), c.moves) << c.parameter << " " << c.mode;
        // Last in the loop because `a` lives on this object; the next row then starts with its own
        // animator.
        Destroy(a.gameObject());
    }
}

TEST_F(AnimatorTest, QuietFramesCountTimeAndHearSpeedAndParameterChanges)
{
    // Run loops 0.5 s with its event at 0.2 s, and leaves for Idle once Speed is below 0.
    Animator& a = Make(Controller({{{"to", "Idle"},
                                    {"conditions", {{{"parameter", "Speed"}, {"mode", "Less"}, {"threshold", 0}}}},
                                    {"duration", 0}}}));
    StepFrames(3, 0.1); // 0.3 s: past the event; nothing is due before 0.7 s
    EXPECT_EQ(Count("r:OnHit"), 1);
    // Nothing falls due in these two frames, yet their time must show in the state info: 0.4 s of
    // 0.5 s is 0.8.
    StepFrames(2, 0.05);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.8f, 1e-4f);
    // This is the playback speed, not the "Speed" parameter that the transition tests. 0.1 s now
    // counts as 0.2 s, so the clip goes from 0.4 to 0.6 s, which is 1.2 passes; the time is not
    // wrapped.
    a.SetSpeed(2);
    StepFrames(1, 0.1);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.2f, 1e-4f);
    StepFrames(1, 0.05); // 0.7 s: the second loop's event
    EXPECT_EQ(Count("r:OnHit"), 2);
    // With no event near, only the changed parameter can cause the move. The animator has to
    // notice it on the next frame and not wait for the next event.
    a.SetFloat("Speed", -1);
    StepFrames(1, 0.01);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForThePointInTheLoop)
{
    // Leaves Run at 0.8 of a pass, blending 0.1 s.
    Animator& a = Make(Controller({{{"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 0.8}, {"duration", 0.1}}}));
    // The exit point is 0.8 of 0.5 s, so 0.4 s. The first step ends at 0.35 s, and the second at
    // 0.45 s starts the blend.
    StepFrames(1, 0.35); // normalized 0.7
    EXPECT_FALSE(a.IsInTransition(0));
    StepFrames(1, 0.1); // 0.9: passed
    EXPECT_TRUE(a.IsInTransition(0));
    // Another 0.1 s covers the whole blend even if it is counted from the end of the previous
    // frame.
    StepFrames(1, 0.1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesAnyStateButNotItsTarget)
{
    Animator& a = Make(
        Controller(json::array(), {{{"to", "Attack"},
                                    {"conditions", {{{"parameter", "State"}, {"mode", "Equals"}, {"threshold", 1}}}},
                                    {"duration", 0}}}));
    a.Play("Idle");
    // The value stays at 1 for the rest of the test, so the condition remains true after Attack is
    // entered.
    a.SetInteger("State", 1);
    StepFrames(1, 0.1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    StepFrames(10, 0.1); // stays: no transition into itself
    // A transition back into Attack would restart the clip on each frame and leave this time near
    // zero.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, BadCallsAreReportedOnceAndChangeNothing)
{
    Animator& a = Make();
    a.Play("Nope");
    a.SetFloat("Missing", 1);
    // The same mistake a second time: the log is expected to hold it once, so a bad call made on
    // every frame does not flood it.
    a.SetFloat("Missing", 2);
    // The type must match the declared one. The call is refused and not converted, so "Speed"
    // still reads 0 below.
    a.SetInteger("Speed", 3); // a float parameter
    a.Play("Run", 4);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0);
    EXPECT_EQ(log().Count("Animator on 'Hero': Play: no state 'Nope' in layer 'Base Layer'"), 1);
    EXPECT_EQ(log().Count("Animator on 'Hero': SetFloat: no parameter 'Missing'"), 1);
    EXPECT_EQ(log().Count("SetInteger: parameter 'Speed' is a Float"), 1);
    EXPECT_EQ(log().Count("Animator on 'Hero': Play: no layer 4"), 1);

    // Without a controller the animator has no parameters or layers: the setter reports it, and
    // the query answers false.
    Animator& none = TestWorld::Make("Empty").AddComponent<Animator>();
    none.SetTrigger("Go");
    EXPECT_FALSE(none.IsInTransition(0));
    EXPECT_EQ(log().Count("Animator on 'Empty': SetTrigger without a controller"), 1);
}

// ---- Parameters, time, root motion, bones ---------------------------------------------------------------------

TEST_F(AnimatorTest, DampedFloatApproachesLikeACriticallyDampedSpring)
{
    Animator& a = Make();
    const float dampTime = 0.2f, dt = 1.0f / 60.0f;
    float previous = 0;
    for (int i = 1; i <= 60; ++i)
    {
        // Damping moves by the `dt` passed in, once per call; no frame is stepped in this loop.
        // Calling it twice in a frame would advance the value twice.
        a.SetFloat("Speed", 1.0f, dampTime, dt);
        const float v = a.GetFloat(Animator::StringToHash("Speed"));
        // Critical damping means no overshoot: the value only rises and never passes the target of
        // 1.
        EXPECT_GE(v, previous);
        EXPECT_LE(v, 1.0f);
        previous = v;
        if (i == 12)
        {
            // The curve is 1 - (1 + x)e^-x with x = 2t / dampTime. Call 12 is at 0.2 s, so x is 2
            // and the value is 1 - 3 * 0.135 = 0.594.
            EXPECT_NEAR(v, 0.594f, 0.02f); // t = dampTime: 1 - 3e^-2
        }
    }
    EXPECT_NEAR(previous, 1.0f, 0.01f); // t = 5 dampTime
    a.SetFloat("Speed", 0.25f);         // undamped: at once
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, NormalModeStopsAtTimeScaleZeroUnscaledRuns)
{
    Animator& scaled = Make(Controller(), AnimatorUpdateMode::Normal);
    Animator& real = Make(Controller(), AnimatorUpdateMode::UnscaledTime);
    Time::SetTimeScale(0);
    StepFrames(6, 0.05);
    EXPECT_FLOAT_EQ(scaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    // Six frames of 0.05 s are 0.3 s of real time, 0.6 of the 0.5 s clip.
    EXPECT_NEAR(real.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f);
    scaled.SetSpeed(2);
    Time::SetTimeScale(1);
    StepFrames(1, 0.05);
    // 0.05 s at speed 2 is 0.1 s, or 0.2 of the clip. The time that went by at scale zero is not
    // caught up.
    EXPECT_NEAR(scaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsState)
{
    Animator& a = Make();
    a.SetEnabled(false);
    StepFrames(1, 0.3);
    EXPECT_TRUE(calls.empty());
    a.SetEnabled(true);
    // The clip starts from 0, not from 0.3 s. If the disabled time had counted, this step would
    // run from 0.3 to 0.6 s and cross no event.
    StepFrames(1, 0.3);
    EXPECT_EQ(Count("r:OnHit"), 1);
}

TEST_F(AnimatorTest, RootMotionMovesAlongTheObjectOnlyWhenApplied)
{
    json data = Controller();
    // State 0 is Run. The velocity is in the object's own axes, 2 units per second forward, and
    // the turn is 90 degrees per second about Y.
    data["layers"][0]["states"][0]["rootMotion"] = {{"velocity", {0, 0, 2}}, {"angularVelocity", {0, 90, 0}}};
    Animator& a = Make(data);
    a.transform().SetRotation(Quaternion::Euler(0, 90, 0)); // forward is +X

    StepFrames(1, 0.5);
    // The delta is in world space: half a second at 2 along the object's forward axis, which
    // points to +X. It is reported even while it is not applied, which lets another component use
    // it.
    EXPECT_NEAR(a.deltaPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(a.deltaRotation(), Quaternion::Euler(0, 45, 0)), 0, 0.01f);
    EXPECT_EQ(a.transform().position(), Vector3::zero());

    a.SetApplyRootMotion(true);
    StepFrames(1, 0.5);
    // A full 1.0 along X means the move uses the rotation from the start of the frame. Following
    // the turn of 45 degrees would give about 0.9.
    EXPECT_NEAR(a.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(a.transform().eulerAngles().y, 135.0f, 0.01f);
}

// Sums the root motion it reads each physics step, as a controller turning it into a body velocity does.
class StepReader final : public Behaviour
{
public:
    Vector3 total;
    int steps = 0;
    void FixedUpdate() override
    {
        // Needs an Animator on the same object. It adds whatever delta is current, so the sum is
        // right only when the animator advances once for each physics step.
        total += GetComponent<Animator>()->deltaPosition();
        ++steps;
    }
};

class AnimatorPhysicsStep : public AnimatorTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(AnimatorPhysicsStep, RootMotionReadPerStepCoversTheClipsDistanceAtAnyFrameRate)
{
    Time::SetFixedDeltaTime(0.02f);
    json data = Controller();
    data["layers"][0]["states"][0]["rootMotion"] = {{"velocity", {0, 0, 2}}};
    Animator& a = Make(data, AnimatorUpdateMode::AnimatePhysics);
    auto& reader = a.gameObject().AddComponent<StepReader>();
    // The product comes before the division, so the frame counts are exact in integers: 33, 66 and
    // 132 frames, each 1.1 s long.
    const int fps = GetParam();
    StepFrames(fps * 11 / 10, 1.0 / fps); // 1.1 s: 55 steps, events at 0.2 and 0.7 s of the looping clip
    // 1.1 s in steps of 0.02 s. At 30 fps a frame holds one or two steps, and at 120 fps many
    // frames hold none, but the total must not change.
    EXPECT_EQ(reader.steps, 55);
    // The first step's reader runs before any advance.
    EXPECT_NEAR(reader.total.z, 2.0f * 0.02f * 54, 0.01f * 2.16f);
    EXPECT_EQ(Count("r:OnHit"), 2);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.1f / 0.5f, 1e-3f);
}

// One rate below the 50 physics steps per second and two above it.
INSTANTIATE_TEST_SUITE_P(Animation, AnimatorPhysicsStep, ::testing::Values(30, 60, 120));

TEST_F(AnimatorTest, PerFrameModeStaysTheDefaultAndSkipsPhysicsSteps)
{
    Time::SetFixedDeltaTime(0.02f);
    SceneObject& o = TestWorld::Make("Plain");
    Animator& a = o.AddComponent<Animator>();
    EXPECT_EQ(a.updateMode(), AnimatorUpdateMode::Normal);
    json data = Controller();
    data["layers"][0]["states"][0]["rootMotion"] = {{"velocity", {0, 0, 2}}};
    a.SetController(AnimatorController::Parse(data, "test"));
    auto& reader = o.AddComponent<StepReader>();
    StepFrames(30, 1.0 / 30); // two steps a frame read the same frame's delta twice
    // A frame's delta is 2 / 30 = 0.067 while one step's share is 2 * 0.02 = 0.04, so a reader in
    // FixedUpdate collects 1.67 times the real distance. This is the difference from
    // AnimatePhysics.
    EXPECT_NEAR(reader.total.z / (2.0f * 0.02f * (reader.steps - 1)), 1.67f, 0.1f);
}

TEST_F(AnimatorTest, RootMotionCurveCountsWholeLoops)
{
    json data = Controller();
    // 1 m forward per 0.5 s pass, as a curve of clip time.
    data["layers"][0]["states"][0]["rootMotion"] = {
        {"position",
         {{"z", {{{"time", 0}, {"value", 0}, {"outTangent", 2}}, {{"time", 0.5}, {"value", 1}, {"inTangent", 2}}}}}}};
    Animator& a = Make(data);
    a.SetApplyRootMotion(true);
    // 1.25 s is two and a half passes. Two whole loops give 1 each, and the curve at 0.25 s gives
    // 0.5 because both tangents of 2 make it a straight line. Sampling only the wrapped time would
    // give 0.5 in all.
    StepFrames(1, 1.25);
    EXPECT_NEAR(a.transform().position().z, 2.5f, 1e-3f);
}

TEST_F(AnimatorTest, BonesResolveThroughTheDataMap)
{
    Animator& a = Make();
    SceneObject& hips = TestWorld::Make("Hips");
    // The hierarchy is built after the controller was set, so the path has to be resolved when the
    // bone is asked for. It starts below the animator's own object.
    hips.transform().SetParent(&a.transform());
    SceneObject& hand = TestWorld::Make("LeftHand");
    hand.transform().SetParent(&hips.transform());

    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::LeftHand), &hand.transform());
    // LeftFoot has no entry in the map. RightHand below has one, but its path leads to no object;
    // it is asked for twice to show that the missing path is reported once.
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::LeftFoot), nullptr);
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::RightHand), nullptr);
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::RightHand), nullptr);
    EXPECT_EQ(log().Count("bone RightHand maps to 'Hips/Missing'"), 1);
}

// ---- Data -------------------------------------------------------------------------------------------------------

TEST_F(AnimatorTest, BadControllerElementsAreReportedAndLeftOut)
{
    json data = Controller();
    // A reference into `data`, so the edits below change what Parse receives.
    auto& states = data["layers"][0]["states"];
    states.push_back({{"name", "Run"}});                                  // duplicate
    states.push_back({{"name", "Short"}, {"length", 0}});                 // length 1 instead
    states[0]["transitions"] = {{{"to", "Ghost"}, {"hasExitTime", true}}, // unknown target
                                {{"to", "Idle"}},                         // never leaves
                                {{"to", "Idle"}, {"conditions", {{{"parameter", "Go"}, {"mode", "Greater"}}}}}};
    // This is the sixth fault: two states, three transitions and a parameter of an unknown type.
    data["parameters"].push_back({{"name", "Odd"}, {"type", "Vector"}});

    // A bad element costs only itself: Parse still returns a controller made of the rest.
    const auto controller = AnimatorController::Parse(data, "animators/bad.json");
    ASSERT_NE(controller, nullptr);
    const AnimatorLayer& layer = controller->layers()[0];
    EXPECT_EQ(layer.states.size(), 4u);
    // The duplicate is dropped, so "Short" moves up to index 3. The message below still says
    // states[3] for the duplicate, as it counts places in the source data.
    EXPECT_FLOAT_EQ(layer.states[3].length, 1.0f);
    // The third transition goes entirely, not just its condition; keeping it without one would
    // change when Run leaves.
    EXPECT_TRUE(layer.states[0].transitions.empty());
    EXPECT_EQ(controller->parameters().size(), 4u);
    EXPECT_EQ(log().Errors().size(), 6u);
    EXPECT_TRUE(log().Contains("animators/bad.json: layers[0].states[3]: duplicate state 'Run'"));
    EXPECT_TRUE(log().Contains("animators/bad.json: layers[0].Run.transitions[0].to: no state 'Ghost' in the layer"));

    // Data that is not an object, or that has no layer, leaves nothing to play, so the result is
    // null.
    EXPECT_EQ(AnimatorController::Parse(json::array(), "x"), nullptr);
    EXPECT_EQ(AnimatorController::Parse({{"layers", json::array()}}, "x"), nullptr);
}

TEST_F(AnimatorTest, ControllerFromDataFileDrivesAComponent)
{
    SceneObject& o = TestWorld::Make("Hero");
    Animator& a = o.AddComponent<Animator>();
    a.SetController("test_locomotion");
    ASSERT_NE(a.controller(), nullptr);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    a.SetBool("IsGrounded", false);
    StepFrames(1);
    // Fall is read as the next state after one frame, so the test depends on this transition
    // having a blend time in the data file.
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Fall"));

    a.SetController("no_such_controller");
    // A failed load by name clears the controller that was in use before.
    EXPECT_EQ(a.controller(), nullptr);
    EXPECT_TRUE(log().Contains("Animator controller 'no_such_controller': no file animators/no_such_controller.json"));
}

TEST_F(AnimatorTest, ComponentFieldsComeFromSceneData)
{
    const json scene = {{"objects",
                         {{{"name", "Popup"},
                           {"components",
                            {{{"type", "Animator"},
                              {"fields",
                               {{"controller", "test_locomotion"},
                                {"updateMode", 1},
                                {"speed", 2.0},
                                {"applyRootMotion", true}}}}}}}}}};
    ASSERT_TRUE(DataLoader::BuildScene(scene, "scenes/test.json", engine().activeScene()));
    Animator* a = FindFirst<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->controller(), nullptr);
    a->Play("Land");
    // With the scale at zero a Normal animator would stand still, so any movement shows that the
    // updateMode field was read from the scene data.
    Time::SetTimeScale(0);
    StepFrames(1, 0.1); // real time at speed 2: 0.2 s of the 0.5 s clip, 1.5 m/s forward
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    EXPECT_NEAR(a->transform().position().z, 0.3f, 1e-4f);
}

TEST_F(AnimatorTest, EveryAnimatorDataFileLoadsCleanly)
{
    const auto folder = DataLoader::dataDirectory() / "animators";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json")
        {
            ++files;
            // Files are loaded by name without extension, the form SetController takes. Only the
            // folder itself is searched, not its subfolders.
            EXPECT_NE(AnimatorController::Load(entry.path().stem().string()), nullptr) << entry.path();
        }
    // Guards against an empty folder, for which the loop would pass without loading anything.
    EXPECT_GT(files, 0);
    // A file can load and still lose elements, which shows only in the log. The message after <<
    // is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log().Errors().empty()) << log().Errors().front();
}

} // namespace
} // namespace animation_test
