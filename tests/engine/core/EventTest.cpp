/*
 * Covers the two kinds of event: listeners added in code, and bindings that name a target object,
 * a component and a method to be found by reflection. The tests concentrate on what changes while
 * or between raises, such as listeners added or removed in the middle of one and owners or targets
 * that are destroyed.
 */
#include "engine/core/EditorEvent.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "tests/testkit/TestWorld.h"

#include <vector>

namespace
{

using namespace engine;

using EventTest = zk::testkit::TestWorld;

TEST_F(EventTest, RaiseRunsInOrderAndRemovalDuringARaiseIsSafe)
{
    Event<int> e;
    std::vector<std::string> calls;
    // Captured by reference, because the first listener needs a token that is assigned only after
    // that listener has been added.
    EventToken second = 0, late = 0;
    e.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        e.Remove(second);                                  // not yet reached: skipped
        late = e.Add([&](int) { calls.push_back("late"); }); // waits for the next raise
    });
    second = e.Add([&](int) { calls.push_back("second"); });
    e.Add([&](int) { calls.push_back("third"); });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third"}));
    calls.clear();
    // Takes out the listener added during the first raise, which would otherwise run in the
    // second. That raise also removes "second" again, which must have no effect.
    e.Remove(late);
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "third"})); // the late one added now waits again
}

TEST_F(EventTest, AddedTwiceRunsTwiceAndAnOwnedListenerDiesWithItsOwner)
{
    Event<> e;
    int unowned = 0, owned = 0;
    auto fn = [&] { ++unowned; };
    e.Add(fn);
    e.Add(fn);
    SceneObject& owner = Make();
    e.Add(owner, [&] { ++owned; });
    e.Invoke();
    EXPECT_EQ(unowned, 2);
    EXPECT_EQ(owned, 1);
    Destroy(owner);
    StepFrames(1);
    e.Invoke();
    EXPECT_EQ(owned, 1);
    // The two unowned listeners remain; the owned one is gone from the list and not merely
    // skipped.
    EXPECT_EQ(e.Count(), 2u);
}

class Lamp : public Behaviour
{
public:
    bool on = false;
    float level = 0;
    void Toggle(bool v) { on = v; }
    void SetLevel(float v) { level = v; }
};
ZK_REFLECT(Lamp, Behaviour).method("Toggle", &Lamp::Toggle).method("SetLevel", &Lamp::SetLevel);

TEST_F(EventTest, EditorEventCallsBoundMethodsWithConstantOrDynamicArgsAndSkipsDeadTargets)
{
    SceneObject& o = Make("lamp");
    auto& lamp = o.AddComponent<Lamp>();
    EditorEvent<bool> e;
    // The empty last value means that the argument of Invoke is passed on, here true.
    e.bindings.push_back({Ref<Object>(o), "Lamp", "Toggle", {}});
    e.bindings.push_back({Ref<Object>(o), "Lamp", "SetLevel", std::any(3)}); // int constant to a float parameter
    // With no component named, the method is looked up on the object itself.
    e.bindings.push_back({Ref<Object>(o), "", "SetActive", std::any(false)});
    int runtime = 0;
    e.AddListener([&](bool) { ++runtime; });
    e.Invoke(true);
    EXPECT_TRUE(lamp.on);
    EXPECT_FLOAT_EQ(lamp.level, 3.0f);
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(runtime, 1);

    Destroy(o);
    StepFrames(1);
    e.Invoke(false); // dead targets skipped
    EXPECT_EQ(runtime, 2);
}

} // namespace
