/*
 * Checks the hero's movement under physics: speeds, stamina, jumps, rolls, crouching, falls, and a
 * path that must not depend on the frame rate. Common scenarios sit in a table; the parameterised
 * test builds a floor and a settled hero, then hands both to the entry's function, which presses
 * keys, steps time and reads the controller. Tests that need a different start, such as a high
 * fall or several runs with a restart in between, stand on their own. The fixture's counters of
 * landings and departures let a case demand exact numbers of events.
 */
#include "tests/addons/controller/ControllerWorld.h"

#include <functional>

namespace addons::controller::test
{
namespace
{

using engine::KeyCode;
using engine::Vector3;

class Locomotion : public ControllerWorld
{
public:
    // A hero settled on the floor, with grounded and exit-ground counters.
    TpController& Settled(const Vector3& feet = {0, 0, 0})
    {
        TpController& cc = Hero(feet + Vector3(0, 0.05f, 0));
        cc.onGrounded.Add([this] { ++grounded; });
        cc.onExitGround.Add([this] { ++exited; });
        // 0.6 s for the short drop. The floor must already exist, otherwise the hero is still
        // falling when this returns.
        Steps(30);
        // The drop can raise events of its own, so counting starts only after it.
        grounded = exited = 0;
        return cc;
    }
    int grounded = 0;
    int exited = 0;
};

struct LocomotionCase
{
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    // A fatal assertion inside leaves only this function, which is enough because the call is the
    // last statement of the test.
    std::function<void(Locomotion&, TpController&)> run;
};

// Each case drives a hero settled on a floor and checks what a player would see.
class LocomotionTable : public Locomotion, public ::testing::WithParamInterface<LocomotionCase>
{
};

TEST_P(LocomotionTable, Behaves)
{
    Floor();
    TpController& cc = Settled();
    ASSERT_TRUE(cc.isGrounded);
    GetParam().run(*this, cc);
}

const LocomotionCase kCases[] = {
    {"Walk",
     [](Locomotion& t, TpController& cc)
     {
         // A partly pushed axis selects the walking speed and also scales it; at 1 the running
         // speed applies.
         t.Axis("Vertical", 0.4f);
         t.Seconds(2);
         EXPECT_NEAR(ControllerWorld::Speed(cc), cc.walkSpeed * 0.4f, 0.05f);
         EXPECT_FALSE(cc.isSprinting);
     }},
    {"Run",
     [](Locomotion& t, TpController& cc)
     {
         t.Axis("Horizontal", 1);
         t.Seconds(2);
         EXPECT_NEAR(ControllerWorld::Speed(cc), cc.runningSpeed, 0.05f);
         // Turned towards the movement and stays upright.
         EXPECT_NEAR(cc.transform().forward().x, 1, 0.01f);
         EXPECT_NEAR(cc.transform().up().y, 1, 1e-4f);
     }},
    {"SprintUntilStaminaEndsThenRecoverAfterTheDelay",
     [](Locomotion& t, TpController& cc)
     {
         t.Axis("Vertical", 1);
         t.Seconds(1);
         // One press is enough: the sprint goes on without the key being held.
         t.Press(KeyCode::LeftShift);
         t.Steps(10);
         ASSERT_TRUE(cc.isSprinting);
         EXPECT_NEAR(ControllerWorld::Speed(cc), cc.sprintSpeed, 0.1f);
         // 200 stamina at 30 a second: 6.67 s of sprint.
         t.Seconds(6.3);
         // 0.2 s and 6.3 s make 6.5 s of sprint, which uses 195 of the 200 stamina. The next 0.3 s
         // passes the end at 6.67 s.
         EXPECT_TRUE(cc.isSprinting);
         t.Seconds(0.3);
         EXPECT_FALSE(cc.isSprinting);
         EXPECT_EQ(cc.currentStamina, 0.0f);
         EXPECT_NEAR(ControllerWorld::Speed(cc), cc.runningSpeed, 0.1f);
         // Stamina ran out a little over 0.1 s before this wait, so about 0.7 s have passed
         // without recovery when it is checked again.
         t.Seconds(0.6); // inside the recovery delay
         EXPECT_EQ(cc.currentStamina, 0.0f);
         t.Seconds(1.0);
         EXPECT_GT(cc.currentStamina, 10.0f);
     }},
    {"JumpOnlyWhenItsConditionsHold",
     [](Locomotion& t, TpController& cc)
     {
         cc.currentStamina = cc.jumpStamina - 1;
         // Without this, recovery could supply the one missing point during the next frames. It
         // also keeps the exact stamina check after the jump valid.
         cc.staminaRecovery = 0;
         t.Press(KeyCode::Space);
         t.Steps(10);
         EXPECT_TRUE(cc.isGrounded) << "too little stamina";
         cc.currentStamina = cc.maxStamina;
         cc.isCrouching = true;
         t.Press(KeyCode::Space);
         t.Steps(10);
         EXPECT_TRUE(cc.isGrounded) << "crouching";
         cc.isCrouching = false;
         // Gives the controller a few frames to leave the crouch before the jump that must
         // succeed.
         t.Steps(5);
         t.Press(KeyCode::Space);
         t.Steps(10);
         EXPECT_FALSE(cc.isGrounded);
         EXPECT_TRUE(cc.isJumping);
         EXPECT_GT(cc.transform().position().y, 0.4f);
         EXPECT_EQ(cc.currentStamina, cc.maxStamina - cc.jumpStamina);
         t.Seconds(1.5);
         EXPECT_TRUE(cc.isGrounded);
         EXPECT_FALSE(cc.isJumping);
         // Exactly one departure and one landing: the two refused jumps raised no events.
         EXPECT_EQ(t.exited, 1);
         EXPECT_EQ(t.grounded, 1);
     }},
    {"Roll",
     [](Locomotion& t, TpController& cc)
     {
         t.Press(KeyCode::Q);
         t.Steps(5);
         EXPECT_TRUE(cc.isRolling);
         EXPECT_NEAR(ControllerWorld::Speed(cc), cc.rollSpeed, 0.05f);
         EXPECT_TRUE(cc.IsAnimatorTag("CustomAction"));
         t.Seconds(0.8);
         EXPECT_FALSE(cc.isRolling);
         EXPECT_LT(ControllerWorld::Speed(cc), 0.05f);
         // The hero started at z = 0, so its position is the length of the roll.
         EXPECT_NEAR(cc.transform().position().z, cc.rollSpeed * cc.rollDurationSeconds, 0.25f);
     }},
    {"CrouchUnderALowCeiling",
     [](Locomotion& t, TpController& cc)
     {
         // A slab from 1.4 m up, from z = 3 to z = 7.
         t.Box("Ceiling", {0, 2.4f, 5}, {4, 2, 4});
         t.Axis("Vertical", 1);
         t.Seconds(1.5);
         EXPECT_TRUE(cc.isCrouching);
         EXPECT_TRUE(cc.autoCrouch);
         EXPECT_NEAR(cc.capsule()->height(), 1.8f * cc.crouchHeightFactor, 1e-4f);
         EXPECT_NEAR(ControllerWorld::Speed(cc), cc.crouchSpeed, 0.05f);
         t.Press(KeyCode::C); // cannot stand up under it
         t.Steps(2);
         EXPECT_TRUE(cc.isCrouching);
         // Long enough to walk out past z = 7, where the hero must stand up without a key.
         t.Seconds(4);
         EXPECT_GT(cc.transform().position().z, 7.5f);
         EXPECT_FALSE(cc.isCrouching);
         EXPECT_NEAR(cc.capsule()->height(), 1.8f, 1e-4f);
         // Shrinking and restoring the capsule must not make the hero lose the ground even for a
         // moment.
         EXPECT_EQ(t.exited, 0);
     }},
    {"StepOffARoof",
     [](Locomotion& t, TpController& cc)
     {
         // A roof 5 m high under the hero's path ahead.
         t.Box("House", {0, 2.5f, 12}, {6, 5, 6});
         // Puts the hero on the roof, which spans z = 9 to 15, so 5 m of running lead to the edge.
         cc.body()->SetPosition({0, 5.05f, 10});
         t.Steps(20);
         // The move to the roof can raise events too, so the counters start again from here.
         t.grounded = t.exited = 0;
         // A negative start value shows later whether the landing event came at all.
         float landingDistance = -1;
         cc.onGrounded.Add([&] { landingDistance = cc.groundDistance; });
         t.Axis("Vertical", 1);
         t.Seconds(1.5);
         t.Axis("Vertical", 0);
         t.Seconds(2.5);
         EXPECT_EQ(t.exited, 1);
         EXPECT_EQ(t.grounded, 1);
         EXPECT_TRUE(cc.isGrounded);
         EXPECT_NEAR(cc.heightReached, 0, 0.1f); // reset on the ground
         // Unlike heightReached, the fall distance is kept after landing.
         EXPECT_NEAR(cc.fallDistance, 5, 0.1f);
         EXPECT_GE(landingDistance, 0);
         EXPECT_LE(landingDistance, 0.1f);
     }},
};

INSTANTIATE_TEST_SUITE_P(Template, LocomotionTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Locomotion, RootMotionRollMovesByTheClip)
{
    // Frame-stepped at the physics rate, and stepped with the physics at other frame rates.
    for (const auto& [mode, frame] : {std::pair{engine::AnimatorUpdateMode::Normal, 0.02},
                                      std::pair{engine::AnimatorUpdateMode::AnimatePhysics, 1.0 / 30},
                                      std::pair{engine::AnimatorUpdateMode::AnimatePhysics, 1.0 / 144}})
    {
        Floor();
        TpController& cc = Settled();
        cc.animator()->SetUpdateMode(mode);
        cc.useRootMotion = true;
        Press(KeyCode::Q);
        // 0.2 s ends inside the roll. At 1/30 s a frame holds one or two physics steps of 0.02 s,
        // at 1/144 s one or none, yet the speed must be the same.
        Seconds(0.2, frame);
        ASSERT_TRUE(cc.isRolling);
        EXPECT_NEAR(Speed(cc), 5, 0.05f) << frame; // the roll clip's 5 m/s, not the roll speed
        // The next pass builds its own floor and hero, so nothing from this pass is used
        // afterwards.
        Restart();
    }
}

TEST_F(Locomotion, StaysUprightWhenStruck)
{
    Floor();
    TpController& cc = Settled();
    // A twist, then a push near the top of the 1.8 m capsule: either would tip over a body that is
    // free to rotate.
    cc.body()->AddTorque({500, 0, 300}, engine::ForceMode::Impulse);
    cc.body()->AddForceAtPosition({0, 0, 400}, cc.transform().position() + Vector3(0, 1.7f, 0),
                                  engine::ForceMode::Impulse);
    Steps(30);
    EXPECT_NEAR(cc.transform().up().y, 1, 1e-4f);
    EXPECT_TRUE(cc.isGrounded);
}

TEST_F(Locomotion, FallSpeedIsLimited)
{
    // There is no floor. At 18 m/s the hero falls at most 72 m in 4 s, and the speed is limited by
    // the controller, not by a landing.
    TpController& cc = Hero({0, 200, 0});
    Seconds(4);
    EXPECT_NEAR(cc.verticalVelocity(), -18, 1e-4f);
    // Gliding has a lower limit, which must brake a fall already at 18 m/s within two frames.
    cc.isGliding = true;
    Steps(2);
    EXPECT_NEAR(cc.verticalVelocity(), -5, 1e-4f);
    EXPECT_FALSE(cc.isGrounded);
}

} // namespace
} // namespace addons::controller::test

namespace addons::controller::test
{
namespace
{

// Walks, jumps while walking, lands and stops, at the given frame rate; returns where the hero ends.
engine::Vector3 WalkJumpLand(Locomotion& t, double fps)
{
    t.Floor();
    TpController& cc = t.Hero({0, 0.05f, 0});
    const double frame = 1.0 / fps;
    t.Seconds(0.5, frame);
    t.Axis("Vertical", 1);
    t.Seconds(1.0, frame);
    t.Press(engine::KeyCode::Space);
    t.Seconds(1.5, frame);
    EXPECT_TRUE(cc.isGrounded) << fps << " fps";
    // A hero that ignored the key would also end up grounded, so the spent stamina is the proof
    // that it jumped.
    EXPECT_EQ(cc.currentStamina < cc.maxStamina, true) << "jumped at " << fps << " fps";
    t.Axis("Vertical", 0);
    t.Seconds(1.0, frame);
    return cc.transform().position();
}

TEST_F(Locomotion, TheSamePathAtAnyFrameRate)
{
    std::vector<engine::Vector3> ends;
    for (const double fps : {30.0, 60.0, 120.0})
    {
        ends.push_back(WalkJumpLand(*this, fps));
        Restart();
    }
    for (const auto& end : ends)
    {
        // The 60 fps run is the reference, and the others may differ from it by 2 percent of its
        // length.
        EXPECT_NEAR(end.z, ends[1].z, 0.02f * ends[1].z);
        EXPECT_NEAR(end.x, 0, 0.01f);
        EXPECT_NEAR(end.y, 0, 0.05f);
    }
    // Three heroes that never moved would agree as well, so the path must also have a real length.
    EXPECT_GT(ends[1].z, 5);
}

} // namespace
} // namespace addons::controller::test
