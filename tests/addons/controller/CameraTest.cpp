/*
 * Exercises the follow camera that a hero's input steers, and the rig that follows a locked
 * target. In the camera tests the input component is the entry point for state changes and resets,
 * and the results are read from the camera it points to. Distance and yaw normally ease over
 * several frames, so the tests look at them both part of the way and after they settle. In the
 * lock test a lock component passes its target on to the rig; the target's death clears the lock
 * first and releases the rig only after a delay.
 */
#include "addons/controller/TpCamera.h"
#include "tests/addons/controller/ControllerWorld.h"

namespace addons::controller::test
{
namespace
{

using engine::Vector3;

class CameraPackage : public ControllerWorld
{
public:
    TpCamera& Camera(TpInput& input)
    {
        engine::SceneObject& o = Make("TpCamera");
        TpCamera& cam = o.AddComponent<TpCamera>();
        // The first two numbers are read back as distance and height: Default places the camera at
        // (0, 1.4, -2.5) from a hero facing +Z.
        cam.states = {TpCameraState{"Default", 2.5f, 1.4f, 0, 10}, TpCameraState{"Rope", 5, 2, 0.5f, 4},
                      TpCameraState{"Parachute", 8, 3, 0, 4}};
        // State changes and resets are called on the input, so it needs this pointer before a test
        // uses them.
        input.tpCamera = &cam;
        return cam;
    }
};

TEST_F(CameraPackage, FollowsTheHeroAndChangesAndResetsItsState)
{
    Floor();
    TpController& hero = Hero({0, 0.05f, 0});
    TpInput& input = *hero.GetComponent<TpInput>();
    TpCamera& cam = Camera(input);
    Seconds(1);
    // Behind and above the hero, looking along its heading.
    Vector3 expected = hero.transform().position() + Vector3(0, 1.4f, -2.5f);
    EXPECT_LT(Vector3::Distance(cam.transform().position(), expected), 0.01f);
    Axis("Vertical", 1);
    Seconds(1);
    Axis("Vertical", 0);
    Seconds(1);
    expected = hero.transform().position() + Vector3(0, 1.4f, -2.5f);
    EXPECT_LT(Vector3::Distance(cam.transform().position(), expected), 0.05f);

    input.ChangeCameraState("Rope");
    EXPECT_EQ(cam.currentStateName(), "Rope");
    EXPECT_EQ(input.customCameraState(), "Rope");
    // After a single frame the distance must lie strictly between 2.5 and 5, which shows that the
    // change is neither ignored nor instant.
    Steps(1);
    EXPECT_GT(cam.currentDistance(), 2.5f); // eases towards the new framing
    EXPECT_LT(cam.currentDistance(), 5);
    Seconds(3);
    EXPECT_NEAR(cam.currentDistance(), 5, 0.01f);
    // Passing false skips the easing: the distance reads 8 with no frame stepped in between.
    input.ChangeCameraState("Parachute", false);
    EXPECT_EQ(cam.currentDistance(), 8);
    // An unknown name leaves the current state alone.
    input.ChangeCameraState("NoSuchState");
    EXPECT_EQ(cam.currentStateName(), "Parachute");
    input.ResetCameraState();
    EXPECT_EQ(cam.currentStateName(), "Default");
    EXPECT_EQ(cam.currentDistance(), 2.5f);
    EXPECT_TRUE(input.customCameraState().empty());
}

TEST_F(CameraPackage, AngleSmoothingResetTurnsBehindTheHeroAtOnce)
{
    Floor();
    TpController& hero = Hero({0, 0.05f, 0});
    TpInput& input = *hero.GetComponent<TpInput>();
    TpCamera& cam = Camera(input);
    Steps(2);
    cam.RotateCamera(30, 0); // 90 degrees of yaw
    // One frame covers only part of the 90 degrees, so the reset below still has an unfinished
    // turn to cancel.
    Steps(1);
    EXPECT_GT(cam.yaw(), 1);
    EXPECT_LT(cam.yaw(), 89);
    input.ResetCameraAngleSmooth();
    EXPECT_NEAR(cam.yaw(), hero.transform().eulerAngles().y, 1e-3f);
}

TEST_F(CameraPackage, LockTargetDeathDropsTheLockAndTheRigStopsFollowingThreeSecondsLater)
{
    engine::SceneObject& enemy = Make("Enemy");
    enemy.transform().SetPosition({3, 0, 4});
    TpHealth& health = enemy.AddComponent<TpHealth>();
    LockTarget& target = enemy.AddComponent<LockTarget>();
    CamRig& rig = Make("Rig").AddComponent<CamRig>();
    rig.offset = {0, 10, 0};
    // The rig's y then comes from the offset alone: a target at (5, 2, 4) gives (5, 10, 4), not y
    // = 12.
    rig.normalizeHeight = true;
    LockOn& lock = Make("Hero").AddComponent<LockOn>();
    lock.rig = &rig;
    lock.SetFollowTarget(&target);
    Steps(1);
    EXPECT_EQ(lock.FollowTarget(), &target);
    EXPECT_EQ(rig.transform().position(), Vector3(3, 10, 4));
    enemy.transform().SetPosition({5, 2, 4});
    Steps(1);
    EXPECT_EQ(rig.transform().position(), Vector3(5, 10, 4)) << "height normalised";

    health.ChangeHealth(-100);
    Steps(1);
    EXPECT_EQ(lock.FollowTarget(), nullptr);
    EXPECT_TRUE(rig.followTarget);
    EXPECT_TRUE(rig.cancelPending());
    // With the frame already stepped this makes 2.92 s since the death, still under three seconds;
    // the next 0.2 s brings it to 3.12 s.
    Seconds(2.9);
    EXPECT_TRUE(rig.followTarget);
    Seconds(0.2);
    EXPECT_FALSE(rig.followTarget);
    EXPECT_FALSE(rig.cancelPending());

    // A dead target cannot be locked; a destroyed one reads as none.
    lock.SetFollowTarget(&target);
    EXPECT_EQ(lock.FollowTarget(), nullptr);
    engine::SceneObject& other = Make("Other");
    LockTarget& second = other.AddComponent<LockTarget>();
    lock.SetFollowTarget(&second);
    // Nothing clears the lock by hand here: it must read as null once the object is gone, and the
    // loss starts the rig's delayed cancel again.
    engine::Destroy(other);
    Steps(2);
    EXPECT_EQ(lock.FollowTarget(), nullptr);
    EXPECT_TRUE(rig.cancelPending());
}

} // namespace
} // namespace addons::controller::test
