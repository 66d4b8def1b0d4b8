/*
 * Steps a test world frame by frame and compares the exact sequence of behaviour hooks with the
 * expected one. Recorder components append their calls to one global list, and a test empties that
 * list with Take, so an expectation covers just what happened since the previous Take. The fixture
 * clears the list and turns fixed steps off before a test body runs. Other tests use the same
 * world to check deferred destruction, scene unloading, time scaling, messages and lookups.
 */
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "tests/testkit/TestWorld.h"

#include <array>
#include <string>
#include <vector>

namespace
{

using namespace engine;

std::vector<std::string> gCalls;
std::string gNextLabel = "r"; // label of the next Recorder, so Awake inside AddComponent is named

// Records every hook it receives as "name:Hook".
class Recorder : public Behaviour
{
public:
    // Read during construction, so the label is in place before AddComponent runs Awake.
    std::string label = gNextLabel;
    std::function<void(Recorder&)> onAwake, onStart, onUpdate;

    // The call is recorded before the callback runs, so hooks of objects made in the callback
    // appear after it in the list. Start and Update do the same.
    void Awake() override
    {
        gCalls.push_back(label + ":Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { gCalls.push_back(label + ":OnEnable"); }
    void Start() override
    {
        gCalls.push_back(label + ":Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override { gCalls.push_back(label + ":FixedUpdate"); }
    void Update() override
    {
        gCalls.push_back(label + ":Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { gCalls.push_back(label + ":LateUpdate"); }
    void OnDisable() override { gCalls.push_back(label + ":OnDisable"); }
    void OnDestroy() override { gCalls.push_back(label + ":OnDestroy"); }
    void OnApplicationPause(bool paused) override { gCalls.push_back(label + (paused ? ":Pause" : ":Resume")); }
    void OnApplicationQuit() override { gCalls.push_back(label + ":Quit"); }
};

// Behaves like Recorder and differs only in the execution order registered for it below.
class Early : public Recorder
{
};

// Three levels whose hooks each call their base's; the middle one keeps its overrides protected.
struct LevelCounts
{
    int update = 0, late = 0, fixed = 0;
};
// Index 0 counts LevelOne, 1 LevelTwo and 2 LevelThree. One update of a LevelThree raises all
// three update counts, because each override calls the one below it.
std::array<LevelCounts, 3> gLevels;

class LevelOne : public Behaviour
{
public:
    void Update() override
    {
        Behaviour::Update();
        ++gLevels[0].update;
    }
    void LateUpdate() override
    {
        Behaviour::LateUpdate();
        ++gLevels[0].late;
    }
};

class LevelTwo : public LevelOne
{
protected:
    void Update() override
    {
        LevelOne::Update();
        ++gLevels[1].update;
    }
    void FixedUpdate() override
    {
        // LevelOne has no FixedUpdate, so the chain goes straight to Behaviour and the fixed count
        // of level 0 stays zero.
        Behaviour::FixedUpdate();
        ++gLevels[1].fixed;
    }
};

class LevelThree : public LevelTwo
{
public:
    void Update() override
    {
        LevelTwo::Update();
        ++gLevels[2].update;
    }
    void FixedUpdate() override
    {
        LevelTwo::FixedUpdate();
        ++gLevels[2].fixed;
    }
};

ZK_REFLECT(Recorder, Behaviour);
ZK_REFLECT(LevelOne, Behaviour);
// LevelTwo is left out of the registered chain, so LevelThree names LevelOne as its base here
// although it derives from it through LevelTwo.
ZK_REFLECT(LevelThree, LevelOne);
ZK_REFLECT(Early, Recorder).executionOrder(-100);

class LifecycleTest : public zk::testkit::TestWorld
{
protected:
    LifecycleTest()
    {
        gCalls.clear();
        Time::SetFixedDeltaTime(0); // tests that need fixed steps turn them on
    }

    Recorder& Add(SceneObject& o, std::string label)
    {
        // The label has to be set before AddComponent, since Awake already records it. It goes
        // back to "r" afterwards so that a component added without this helper gets the default.
        gNextLabel = label;
        auto& r = o.AddComponent<Recorder>();
        gNextLabel = "r";
        return r;
    }
    std::vector<std::string> Take()
    {
        auto out = gCalls;
        gCalls.clear();
        return out;
    }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInFrameOrder)
{
    Time::SetFixedDeltaTime(0.02f);
    SceneObject& o = Make();
    Add(o, "a"); // Awake and OnEnable run inside AddComponent
    EXPECT_EQ(Take(), (Calls{"a:Awake", "a:OnEnable"}));

    // In an object's first frame Start comes before FixedUpdate, and the first step also delivers
    // a resume notice ahead of both.
    StepFrames(1, 0.02); // exactly one fixed step of 0.02
    EXPECT_EQ(Take(), (Calls{"a:Resume", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));

    // Destroy is deferred: the object still gets Update and LateUpdate in the coming frame, and
    // the teardown hooks follow at its end.
    Destroy(o);
    StepFrames(1, 0.01); // no fixed step this frame
    EXPECT_EQ(Take(), (Calls{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    StepFrames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, OverridesThatCallTheirBasesStayInEveryPass)
{
    Time::SetFixedDeltaTime(0.02f);
    // The counters are global, so they start from zero here even if the test is repeated in one
    // process.
    gLevels = {};
    SceneObject& added = Make("added");
    added.AddComponent<LevelThree>();
    SceneObject& fromData = Make("data");
    // The second object gets its component by registered name instead of by C++ type. The raw
    // pointer that release gives up goes straight into a new unique_ptr, which AddComponent takes
    // over.
    fromData.AddComponent(
        std::unique_ptr<Component>(static_cast<Component*>(Registry::Find("LevelThree")->createObject().release())));
    // Two components over 100 frames give 200 calls per hook. The frame time equals the fixed
    // step, so a frame holds one fixed step. A base call that dropped the component from a pass
    // would leave the counts short.
    StepFrames(100, 0.02);
    for (const LevelCounts& level : gLevels)
        EXPECT_EQ(level.update, 200);
    EXPECT_EQ(gLevels[0].late, 200);
    EXPECT_EQ(gLevels[1].fixed, 200);
    EXPECT_EQ(gLevels[2].fixed, 200);

    // A copy keeps the passes of its class.
    gLevels = {};
    Instantiate(added);
    StepFrames(1, 0.02);
    // The copy makes three components, so one frame adds 3.
    EXPECT_EQ(gLevels[2].update, 3);
    EXPECT_EQ(gLevels[2].fixed, 3);
}

TEST_F(LifecycleTest, StartNeverRunsInsideTheCreatorsCode)
{
    // Objects created in Awake, Start and Update all start at the beginning of the next frame.
    SceneObject& host = Make("host");
    auto& r = Add(host, "host");
    // Adding a component inside Start runs its Awake and OnEnable at once, but its own Start has
    // to wait.
    r.onStart = [this](Recorder&) { Add(Make("fromStart"), "fromStart"); };
    r.onUpdate = [this](Recorder& self)
    {
        if (engine().time().frameCount == 1) Add(Make("fromUpdate"), "fromUpdate");
        self.onUpdate = nullptr;
    };
    // Drops the host's Awake and OnEnable, which already ran inside Add.
    Take();

    StepFrames(1);
    const Calls first = Take();
    // The objects created during this frame get no Update or LateUpdate in it, not even
    // fromUpdate, which wakes before the LateUpdate pass.
    EXPECT_EQ(first, (Calls{"host:Resume", "host:Start", "fromStart:Awake", "fromStart:OnEnable", "host:Update",
                            "fromUpdate:Awake", "fromUpdate:OnEnable", "host:LateUpdate"}));

    StepFrames(1);
    const Calls second = Take();
    // Both pending Starts run before the first Update of the frame, in creation order.
    EXPECT_EQ(second, (Calls{"fromStart:Start", "fromUpdate:Start", "host:Update", "fromStart:Update",
                             "fromUpdate:Update", "host:LateUpdate", "fromStart:LateUpdate", "fromUpdate:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivationAndGetNoFrameHooks)
{
    SceneObject& o = Make();
    o.SetActive(false);
    Add(o, "x");
    EXPECT_TRUE(Take().empty()); // Awake waits for activation
    StepFrames(3);
    EXPECT_EQ(Take(), (Calls{}));

    // The first activation runs Awake and OnEnable at once. Later activations repeat OnEnable but
    // not Awake, and Start waits for the first frame in which the object is active.
    o.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"x:Awake", "x:OnEnable"}));
    o.SetActive(false);
    EXPECT_EQ(Take(), (Calls{"x:OnDisable"}));
    o.SetActive(true);
    StepFrames(1);
    EXPECT_EQ(Take(), (Calls{"x:OnEnable", "x:Start", "x:Update", "x:LateUpdate"}));
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildrenAndDisabledBehaviourStartsWhenEnabled)
{
    SceneObject& parent = Make("parent");
    SceneObject& child = Make("child");
    child.transform().SetParent(&parent.transform());
    auto& c = Add(child, "c");
    // Awake and OnEnable have run by now, so this adds an OnDisable; the Take below discards all
    // three.
    c.SetEnabled(false);
    Take();
    StepFrames(1);
    EXPECT_TRUE(Take().empty());

    c.SetEnabled(true);
    EXPECT_EQ(Take(), (Calls{"c:OnEnable"}));
    parent.SetActive(false);
    // The child's own flag stays true while its parent is off; only the combined state changes.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(Take(), (Calls{"c:OnDisable"}));
    StepFrames(1);
    EXPECT_TRUE(Take().empty()); // never started while inactive
    parent.SetActive(true);
    StepFrames(1);
    EXPECT_EQ(Take(), (Calls{"c:OnEnable", "c:Start", "c:Update", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, ExecutionOrderRunsLowerFirstThenCreationOrder)
{
    Add(Make(), "a");
    // Add creates plain Recorders, so the label is set by hand here; the Add for "b" puts the
    // default back.
    gNextLabel = "early";
    Make().AddComponent<Early>();
    Add(Make(), "b");
    // The first frame also holds the Starts, so it is discarded and the second one shows the pure
    // pass order.
    StepFrames(1, 0.01);
    Take();
    StepFrames(1, 0.01);
    // Early was created second but runs first because of its order of -100. "a" and "b" share the
    // default order and keep their creation order, and LateUpdate sorts the same way.
    EXPECT_EQ(Take(),
              (Calls{"early:Update", "a:Update", "b:Update", "early:LateUpdate", "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(LifecycleTest, ChangesMadeDuringAPassReachTheRestOfThatPass)
{
    // "a" runs first: it disables "b", enables the started "c", and unloads the scene holding "d" and "e".
    Scene& other = engine().CreateScene("other");
    // Living in the persistent scene, "a" is not affected by the unload it triggers.
    auto& a = Add(engine().CreateObject("a", &engine().persistentScene()), "a");
    auto& b = Add(Make("b"), "b");
    auto& c = Add(Make("c"), "c");
    Add(engine().CreateObject("d", &other), "d");
    Ref<Recorder> e(Add(engine().CreateObject("e", &other), "e"));
    // Lets everything start first, so that enabling "c" later brings no Start call.
    StepFrames(1);
    c.SetEnabled(false);
    a.onUpdate = [&](Recorder&) {
        b.SetEnabled(false);
        c.SetEnabled(true);
        engine().UnloadScene(other);
        a.onUpdate = nullptr;
    };
    Take();
    StepFrames(1);
    // "b" loses its Update, "c" gains one in the same pass, and "d" and "e" go without. The unload
    // runs both OnDisable hooks before the first OnDestroy.
    EXPECT_EQ(Take(), (Calls{"a:Update", "b:OnDisable", "c:OnEnable", "d:OnDisable", "e:OnDisable", "d:OnDestroy",
                             "e:OnDestroy", "c:Update", "a:LateUpdate", "c:LateUpdate"}));
    EXPECT_FALSE(e);
    StepFrames(1);
    EXPECT_EQ(Take(), (Calls{"a:Update", "c:Update", "a:LateUpdate", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, RefReadsNoneAfterTheEndOfFrameFree)
{
    SceneObject& o = Make();
    auto& r = Add(o, "r");
    Ref<Recorder> ref(r);
    Ref<SceneObject> objRef(o);
    Destroy(o);
    EXPECT_TRUE(ref); // still alive until step 9
    // After this step o and r refer to freed objects; only the Refs may be used.
    StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(engine().FindFirst<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyUsesScaledTime)
{
    SceneObject& o = Make();
    Ref<SceneObject> ref(o);
    Destroy(o, 1.0f);
    // 0.9 s of the 1 s delay pass here. The 5 s at time scale 0 add nothing, and the last 0.2 s
    // bring the total to 1.1 s.
    StepSeconds(0.9);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    StepSeconds(5);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1);
    StepSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject)
{
    SceneObject& o = Make();
    Add(o, "a");
    auto& b = Add(o, "b");
    Take();
    Destroy(b);
    StepFrames(1);
    EXPECT_EQ(o.GetComponents<Recorder>().size(), 1u);
    const Calls calls = Take();
    // The frame also records calls of "a", so the test searches for the one entry instead of
    // comparing the whole list.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "b:OnDestroy"), calls.end());
}

TEST_F(LifecycleTest, UnloadRunsEveryTeardownHookBeforeAnyFree)
{
    // A behaviour's OnDestroy can still reach another object of the scene being torn down.
    SceneObject& hub = Make("hub");
    Ref<Recorder> hubRef(Add(hub, "hub"));
    bool hubAliveDuringTeardown = false;
    struct Probe : Behaviour
    {
        Ref<Recorder> hub;
        bool* seen = nullptr;
        void OnDestroy() override { *seen = static_cast<bool>(hub) && hub->gameObject().name() == "hub"; }
    };
    auto& probe = Make("probe").AddComponent<Probe>();
    probe.hub = hubRef;
    // The flag is a local of this test, so the probe must be torn down before the test returns;
    // the unload below does that without a frame step.
    probe.seen = &hubAliveDuringTeardown;
    engine().UnloadScene(engine().activeScene());
    EXPECT_TRUE(hubAliveDuringTeardown);
    EXPECT_FALSE(hubRef);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneUnloadAndAreFoundFirst)
{
    SceneObject& keep = Make("keep");
    SceneObject& child = Make("child");
    child.transform().SetParent(&keep.transform());
    Add(child, "kept");
    Add(Make("other"), "other");
    DontDestroyOnLoad(child); // moves the whole root
    EXPECT_EQ(keep.scene(), &engine().persistentScene());

    Scene& next = engine().CreateScene("Next");
    // The old scene has to be fetched before SetActiveScene, or activeScene would return the new
    // one.
    Scene& old = engine().activeScene();
    engine().SetActiveScene(next);
    engine().UnloadScene(old);
    ASSERT_NE(engine().FindFirst<Recorder>(), nullptr);
    EXPECT_EQ(engine().FindFirst<Recorder>()->label, "kept");
    EXPECT_EQ(engine().FindAll<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, PauseNoticesAreDeliveredByTheNextStepAndPausedFramesDoNotRun)
{
    auto& r = Add(Make(), "p");
    StepFrames(1);
    Take();
    const float before = Time::unscaledTime();
    const float realBefore = Time::realtimeSinceStartup();
    engine().RequestPause(true);
    // Ten paused steps deliver one notice and no frame hooks.
    StepFrames(10);
    EXPECT_EQ(Take(), (Calls{"p:Pause"}));
    engine().RequestPause(false);
    StepFrames(1);
    EXPECT_EQ(Take(), (Calls{"p:Resume", "p:Update", "p:LateUpdate"}));
    StepFrames(1);
    // Two frames ran since the first reading, but the resuming frame adds no time, which leaves
    // 1/60 s. Real time counts all 12 steps: ten paused, one resuming and one normal.
    EXPECT_NEAR(Time::unscaledTime() - before, 1.0 / 60, 1e-4); // the paused span never enters the deltas
    EXPECT_NEAR(Time::realtimeSinceStartup() - realBefore, 12.0 / 60, 1e-4);
    Take();
    (void)r;
    // The notice goes out at once, without a step, and the second call adds none.
    engine().Quit();
    engine().Quit();
    EXPECT_EQ(Take(), (Calls{"p:Quit"}));
}

TEST_F(LifecycleTest, NoFixedStepsAtTimeScaleZeroOrWithAZeroStep)
{
    Time::SetFixedDeltaTime(0.02f);
    Add(Make(), "f");
    StepFrames(1, 0.02);
    Take();
    // Takes the calls as it counts, so each use covers the frames since the last one.
    const auto fixedCount = [&]
    {
        const Calls calls = Take();
        return std::count(calls.begin(), calls.end(), "f:FixedUpdate");
    };
    Time::SetTimeScale(0);
    StepFrames(10, 0.1);
    EXPECT_EQ(fixedCount(), 0);
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0);
    StepFrames(10, 0.1);
    EXPECT_EQ(fixedCount(), 0);
    Time::SetFixedDeltaTime(0.02f);
    StepFrames(1, 0.1);
    // 0.1 s hold five steps of 0.02 s. Below, 0.08 s at half speed give 0.04 s and two steps.
    EXPECT_EQ(fixedCount(), 5);
    Time::SetTimeScale(0.5f);
    StepFrames(1, 0.08);
    EXPECT_EQ(fixedCount(), 2);
    StepFrames(1, 10.0); // the accumulator takes at most 1/3 s per frame
    // 1/3 s hold 16 whole steps of 0.02 s. The cap applies after scaling: capping 10 s first and
    // then halving would give only 8 steps.
    EXPECT_EQ(fixedCount(), 16);
}

TEST_F(LifecycleTest, SendMessageReachesEveryBehaviourEnabledOrNot)
{
    struct Receiver : Behaviour
    {
        int hits = 0;
        void Ping() { ++hits; }
    };
    // A function-local static runs the registration once per process, even if the test is
    // repeated.
    static bool registered = []
    {
        Reflect<Receiver, Behaviour>("LifecycleReceiver").method("Ping", &Receiver::Ping);
        return true;
    }();
    (void)registered;
    SceneObject& o = Make();
    auto& a = o.AddComponent<Receiver>();
    auto& b = o.AddComponent<Receiver>();
    b.SetEnabled(false);
    o.SendMessage("Ping");
    o.SendMessage("Missing"); // silent
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 1);
    // A disabled component still gets messages, but an inactive object passes none on, so the
    // count stays at 1.
    o.SetActive(false);
    o.SendMessage("Ping");
    EXPECT_EQ(a.hits, 1);
}

TEST_F(LifecycleTest, LookupsMatchDerivedTypesAndIncludeUnstarted)
{
    SceneObject& root = Make("root");
    SceneObject& child = Make("child");
    child.transform().SetParent(&root.transform());
    auto& early = child.AddComponent<Early>();
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &early);
    EXPECT_EQ(child.GetComponentInParent<Early>(), &early);
    // Early derives from Recorder and satisfies the other lookups, but the exact one rejects
    // derived types.
    EXPECT_EQ(child.GetComponentExact<Recorder>(), nullptr);
    EXPECT_EQ(engine().FindFirst<Recorder>(), &early); // Start not yet run
    child.SetActive(false);
    EXPECT_EQ(engine().FindFirst<Recorder>(), nullptr);
    // Passing true includes inactive objects, which the default lookups skip.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &early);
    EXPECT_EQ(root.transform().Find("child"), &child.transform());
    EXPECT_EQ(root.transform().Find("child/none"), nullptr);
}

} // namespace
