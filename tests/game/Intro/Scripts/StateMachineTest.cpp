/*
 * Checks the order of calls a state machine makes on its states. States are components on the
 * machine's object, added on first use, and each one writes its label and the call into a shared
 * list that tests compare as a whole. The same list serves all tests, so the fixture empties it
 * before each one, and tests empty it again to leave their set-up calls out.
 */
#include "game/Intro/Scripts/StateMachine.h"

#include "tests/testkit/TestWorld.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using _0::WexloLib::Scripts::Common::DTState;
using _0::WexloLib::Scripts::Common::StateMachine;

std::vector<std::string> gCalls;

class Recorded : public DTState
{
public:
    // Runs inside Enter, which lets a test request another state while a transition is still going
    // on.
    std::function<void()> onEnter;
    virtual std::string label() const = 0;
    void Init() override { gCalls.push_back(label() + ".Init"); }
    void Enter() override
    {
        gCalls.push_back(label() + ".Enter");
        if (onEnter) onEnter();
    }
    void Exit() override { gCalls.push_back(label() + ".Exit"); }
};

class Idle : public Recorded
{
public:
    std::string label() const override { return "Idle"; }
};

class Walk : public Recorded
{
public:
    std::string label() const override { return "Walk"; }
};

class Sprint : public Walk
{
public:
    std::string label() const override { return "Sprint"; }
};

class StateMachineTest : public zk::testkit::TestWorld
{
protected:
    StateMachineTest() : machine(Make("Hero").AddComponent<StateMachine>()) { gCalls.clear(); }
    StateMachine& machine;
};

TEST_F(StateMachineTest, ChangeStateAddsInitsAndSwitches)
{
    machine.ChangeState<Idle>();
    machine.ChangeState<Walk>();
    // Walk.Init comes before Idle.Exit because the new state is fetched, and added if missing,
    // before the old one is left. Init therefore must not assume that the previous state has
    // ended.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Idle.Init", "Idle.Enter", "Walk.Init", "Idle.Exit", "Walk.Enter"}));
    EXPECT_TRUE(machine.IsInState<Walk>());
    EXPECT_FALSE(machine.IsInState<Idle>());

    gCalls.clear();
    machine.ChangeState<Idle>(); // the component exists: no second Init
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Walk.Exit", "Idle.Enter"}));
    EXPECT_EQ(machine.gameObject().GetComponents<Idle>().size(), 1u);
}

TEST_F(StateMachineTest, SettingTheCurrentStateAgainDoesNothing)
{
    machine.ChangeState<Idle>();
    gCalls.clear();
    // Goes through both ways of setting a state, as neither may send Exit and Enter to the state
    // that is already current.
    machine.SetCurrentState(machine.CurrentState());
    machine.ChangeState<Idle>();
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(StateMachineTest, TransitionRequestedDuringATransitionIsDropped)
{
    // GetState adds Walk and runs its Init, so the list is cleared after this line and just the
    // transition is recorded.
    machine.GetState<Walk>()->onEnter = [&] { machine.ChangeState<Idle>(); };
    gCalls.clear();
    machine.ChangeState<Walk>();
    EXPECT_TRUE(machine.IsInState<Walk>());
    // The inner request still adds and initialises Idle before it is dropped, hence Idle.Init with
    // no Walk.Exit or Idle.Enter.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Walk.Enter", "Idle.Init"}));
}

TEST_F(StateMachineTest, IsInStateMatchesDerivedStates)
{
    // Sprint derives from Walk, so the check goes by type and its bases, not by the exact class.
    machine.ChangeState<Sprint>();
    EXPECT_TRUE(machine.IsInState<Walk>());
    EXPECT_TRUE(machine.IsInState<DTState>());
    EXPECT_FALSE(machine.IsInState<Idle>());
}

} // namespace
