/*
 * Checks the hero's rope swing from key press to landing back in the idle state. A press followed
 * by one frame starts the throw, ThrowRopeRight() attaches the rope, ThrowRopeEnd() flings the
 * hero, and the state runs from None through Throw and GrapplingMove back to None. Several tests
 * switch the animator off, so no clip events arrive, and call those two steps by hand at a moment
 * they choose. ForceExitGrappling() ends a swing early, which a test needs before it can press
 * again within the guard time.
 */
#include "addons/controller/TpController.h"
#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/kxSpringRope.h"
#include "game/gameplay/vHookController.h"
#include "game/gameplay/vRopeController.h"
#include "tests/game/gameplay/RopeHeroWorld.h"

#include <set>
#include <string>
#include <vector>

namespace
{

using engine::Vector3;
using Key = GameInput::LISTKEY;

// Records the hero's position after every physics step.
class StepRecorder : public engine::Behaviour
{
public:
    // One entry per physics step, however many frames were drawn, so neighbouring entries differ
    // by exactly one step's motion.
    std::vector<Vector3> positions;
    void FixedUpdate() override { positions.push_back(transform().position()); }
};

class Swing : public rope_hero_test::RopeHeroWorld
{
protected:
    // The base constructor has already loaded the hero, which is what allows both references to
    // bind here.
    Swing() : rope(*hero->GetComponent<vRopeController>()), animator(*cc->animator()) {}

    // During a transition the state being entered counts, because the current one is still the
    // state being left. An empty result means that none of the throw states is playing.
    std::string ThrowState() const
    {
        const engine::AnimatorStateInfo next = animator.GetNextAnimatorStateInfo(0);
        const engine::AnimatorStateInfo& state =
            animator.IsInTransition(0) ? next : animator.GetCurrentAnimatorStateInfo(0);
        for (const char* name : {"_rope", "_swin0", "_swin1", "_swin2", "_swin3"})
            if (state.IsName(name)) return name;
        return "";
    }

    vRopeController& rope;
    engine::Animator& animator;
};

TEST_F(Swing, PressOnTheGroundThrowsRopeInTheAirOneOfFourSwings)
{
    ASSERT_TRUE(rope.IsAvailable());
    ASSERT_TRUE(cc->isGrounded);
    Press(Key::SWING);
    StepFrames(1);
    EXPECT_EQ(ThrowState(), "_rope");
    EXPECT_TRUE(log().Contains("GrapplingRopeState 1"));
    EXPECT_EQ(rope.GrapplingRopeState(), GrapplingRopeStateType::Throw);
    // Without this the throw guard would still be up and the next presses would be swallowed.
    rope.ForceExitGrappling();
    EXPECT_EQ(rope.GrapplingRopeState(), GrapplingRopeStateType::None);

    // High in the air, held there.
    cc->body()->SetIsKinematic(true);
    hero->transform().SetPosition({0, 30, 0});
    // Gives the controller time to notice that the ground is gone; the loop asserts it before each
    // press.
    StepFrames(2);
    std::set<std::string> seen;
    // A fixed seed makes the 24 picks repeatable. With even odds, a given swing would be missed
    // with a chance of 0.75^24, about one in a thousand.
    engine::Random::Seed(7);
    for (int i = 0; i < 24; ++i)
    {
        ASSERT_FALSE(cc->isGrounded);
        Press(Key::SWING);
        StepFrames(1);
        seen.insert(ThrowState());
        rope.ForceExitGrappling();
    }
    // Comparing whole sets also fails if the ground throw or an empty state turned up in the air.
    EXPECT_EQ(seen, (std::set<std::string>{"_swin0", "_swin1", "_swin2", "_swin3"}));
}

TEST_F(Swing, ThrowHopsAndHoldsTheVerticalSpeed)
{
    const float y0 = hero->transform().position().y;
    animator.SetEnabled(false); // no clip events: the throw state stays
    Press(Key::SWING);
    for (int i = 0; i < 19; ++i)
    {
        StepFrames(1);
        // Checked after each frame, since gravity would change the speed if the throw did not keep
        // setting it.
        EXPECT_FLOAT_EQ(cc->body()->velocity().y, 0.5f) << i;
    }
    // The rise comes from the tween, not from the body's speed: 0.5 m/s over 0.3 s would lift the
    // hero only 0.15 m.
    EXPECT_NEAR(hero->transform().position().y - y0, 2, 0.02f); // the tween's 0.3 s are over
    EXPECT_EQ(rope.GrapplingRopeState(), GrapplingRopeStateType::Throw);
}

TEST_F(Swing, PullFlingsAlongRopeAndForwardThenFinishes)
{
    // Facing +z makes the expected rope point simply 10 m up and 10 m along z from the hero.
    hero->transform().SetRotation(engine::Quaternion::identity());
    StepFrames(1);
    animator.SetEnabled(false);
    Press(Key::SWING);
    StepFrames(1);
    const Vector3 at = hero->transform().position();
    rope.ThrowRopeRight();
    EXPECT_LT(Vector3::Distance(rope.defaultRopePosition->position(), at + Vector3{0, 10, 10}), 1e-4f);
    EXPECT_TRUE(rope.springRope->isOnAction);
    EXPECT_FLOAT_EQ(rope.springRope->ropeSpeed, 5);
    EXPECT_FLOAT_EQ(cc->speedMultiplier, 5);
    rope.ThrowRopeEnd();
    // Read with no frame in between, so the fling must be applied inside ThrowRopeEnd() itself.
    const Vector3 v = cc->body()->velocity();
    EXPECT_NEAR(v.x, 0, 0.05f);
    EXPECT_NEAR(v.y, 1525.8f, 0.05f);
    EXPECT_NEAR(v.z, 9293.0f, 0.05f);
    EXPECT_FLOAT_EQ(cc->airSpeed, 20);
    EXPECT_FLOAT_EQ(cc->moveSpeed, 15);
    EXPECT_EQ(rope.GrapplingRopeState(), GrapplingRopeStateType::GrapplingMove);
    const float pulledAt = engine::Time::time();
    auto& recorder = hero->AddComponent<StepRecorder>();
    const double finished = RunUntil([&] { return rope.GrapplingRopeState() == GrapplingRopeStateType::None; }, 2);
    // RunUntil() gives -1 on a timeout, so this fails if the pull has not ended within 2 s.
    ASSERT_GT(finished, 0);
    float top = 0;
    for (const Vector3& p : recorder.positions)
        top = std::max(top, p.y);
    // The pull lasts 1 s, but its end is only seen on a frame, hence one frame of slack.
    EXPECT_NEAR(engine::Time::time() - pulledAt, 1, kFrame + 1e-4);
    EXPECT_FLOAT_EQ(cc->speedMultiplier, 1);
    EXPECT_FALSE(rope.isThrowing);
    EXPECT_GE(cc->heightReached, top); // the fall is measured from the top seen in the physics steps
}

TEST_F(Swing, PullStopsAtABuilding)
{
    hero->transform().SetRotation(engine::Quaternion::identity());
    auto& wall = Make("Building").AddComponent<engine::BoxCollider>();
    wall.gameObject().SetLayer(8);
    wall.transform().SetPosition({0, 0, 60});
    // Centred at z = 60 and 10 m deep, the wall has its near face at z = 55. It is tall enough
    // that the upward fling cannot carry the hero over it.
    wall.SetSize({200, 4000, 10});
    StepFrames(1);
    animator.SetEnabled(false);
    Press(Key::SWING);
    StepFrames(1);
    rope.ThrowRopeRight();
    rope.ThrowRopeEnd();
    for (int i = 0; i < 70; ++i)
    {
        StepFrames(1);
        // At the free pull's speed of about 9293 m/s, a 0.02 s step would cover some 186 m and
        // skip a 10 m wall, so the position is checked on each frame and not just at the end.
        ASSERT_LT(hero->transform().position().z, 55 - 0.29f) << i;
    }
}

TEST_F(Swing, PullMovesTheSameEachPhysicsStepAtEveryFrameRate)
{
    std::vector<std::vector<Vector3>> runs;
    for (const int fps : {30, 60, 120})
    {
        SCOPED_TRACE(fps);
        // Each run starts from the same place, facing and speed; otherwise the steps could not be
        // compared.
        hero->transform().SetPositionAndRotation({0, 0.05f, 0}, engine::Quaternion::identity());
        cc->body()->SetVelocity({0, 0, 0});
        StepSeconds(1, 1.0 / fps);
        animator.SetEnabled(false);
        Press(Key::SWING);
        StepSeconds(0.35, 1.0 / fps); // past the hop, as the clip's events come
        rope.ThrowRopeRight();
        rope.ThrowRopeEnd();
        auto& recorder = hero->AddComponent<StepRecorder>();
        RunUntil([&] { return rope.GrapplingRopeState() == GrapplingRopeStateType::None; }, 2, 1.0 / fps);
        std::vector<Vector3> steps;
        // Differences drop the starting position, leaving only the motion made in each step.
        for (size_t i = 1; i < recorder.positions.size(); ++i)
            steps.push_back(recorder.positions[i] - recorder.positions[i - 1]);
        runs.push_back(steps);
        engine::Destroy(&recorder);
    }
    for (size_t r = 1; r < runs.size(); ++r)
    {
        // Runs may record different numbers of steps, because the end is noticed on a frame; only
        // the shared part is compared.
        const size_t n = std::min(runs[0].size(), runs[r].size());
        ASSERT_GE(n, 45u);
        // Leaves out the last shared step, where the pull may already be over at one frame rate
        // and not at another.
        for (size_t i = 0; i < n - 1; ++i)
            ASSERT_LE(Vector3::Distance(runs[0][i], runs[r][i]), 0.001f) << r << " step " << i;
    }
}

TEST_F(Swing, GuardHoldsForThreeSecondsWithoutTheClipsEvents)
{
    animator.SetEnabled(false);
    Press(Key::SWING);
    StepFrames(1);
    StepSeconds(1);
    // Clears the first throw's entry, so the check below can only see what the second press
    // writes.
    log().Clear();
    Press(Key::SWING);
    StepFrames(1);
    EXPECT_FALSE(input->GetKeyPress(Key::SWING)); // consumed, ignored
    EXPECT_FALSE(log().Contains("GrapplingRopeState"));
    // Together with the 1 s above this makes about 3.1 s, just past the guard.
    StepSeconds(2.1);
    EXPECT_FALSE(rope.isThrowing);
    Press(Key::SWING);
    StepFrames(1);
    EXPECT_TRUE(rope.isThrowing);
    EXPECT_TRUE(log().Contains("GrapplingRopeState 1"));
}

TEST_F(Swing, SwingEndsAHookAndACustomActionBlocksIt)
{
    auto& hook = *hero->GetComponent<vHookController>();
    // The trigger spans z = 3 to 7, so the hero at the origin is outside it and the hook starts
    // only through the direct call.
    engine::SceneObject& point = MakeRoofZone({0, 0.6f, 5});
    hook.OnHookClick(point, false);
    StepFrames(2);
    Press(Key::SWING);
    StepFrames(1);
    // The state value stays at Throw after the swing has ended the hook; IsAvailable() is what
    // tells that it is free again.
    EXPECT_EQ(hook.HookState(), HookStateType::Throw);
    EXPECT_TRUE(hook.IsAvailable());
    EXPECT_TRUE(rope.isThrowing);
    // Ends this swing first, so that isThrowing being false below can only come from the custom
    // action.
    rope.ForceExitGrappling();

    cc->customAction = true;
    Press(Key::SWING);
    StepFrames(1);
    EXPECT_FALSE(rope.isThrowing);
    EXPECT_TRUE(input->GetKeyPress(Key::SWING)); // left for later
}

TEST_F(Swing, ForceExitWithoutASwingChangesNothing)
{
    // Differs from the 15 that a pull sets, so a speed written by the exit would show.
    cc->moveSpeed = 3;
    rope.ForceExitGrappling();
    EXPECT_FLOAT_EQ(cc->moveSpeed, 3);
    EXPECT_FALSE(log().Contains("GrapplingRopeState"));
}

} // namespace
