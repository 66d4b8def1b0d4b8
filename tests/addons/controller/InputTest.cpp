/*
 * Checks what lies between the player's input and the hero's movement: locks, a running custom
 * action, strafing and speed overrides. The tests feed scripted axes and keys, step frames, then
 * read the controller's flags and horizontal speed. They start from Grounded, which lets the hero
 * settle so that a refused action is not just the result of being in the air.
 */
#include "addons/controller/TpCamera.h"
#include "engine/media/Camera.h"
#include "tests/addons/controller/ControllerWorld.h"

namespace addons::controller::test
{
namespace
{

using engine::KeyCode;
using engine::Vector3;

class Input : public ControllerWorld
{
public:
    TpController& Grounded()
    {
        Floor();
        TpController& cc = Hero({0, 0.05f, 0});
        // 0.4 s to drop the last 0.05 m onto the floor.
        Steps(20);
        return cc;
    }
    TpInput& InputOf(TpController& cc) { return *cc.GetComponent<TpInput>(); }
};

TEST_F(Input, LocksStopWhatTheyLock)
{
    TpController& cc = Grounded();
    TpInput& input = InputOf(cc);
    input.SetLockBasicInput(true);
    // The axis stays at 1 for the rest of the test, so later changes in speed come from the locks
    // alone.
    Axis("Vertical", 1);
    Press(KeyCode::Space);
    Seconds(0.5);
    EXPECT_LT(Speed(cc), 0.01f);
    EXPECT_FALSE(cc.isJumping);
    input.SetLockBasicInput(false);
    input.lockMoveInput = true;
    Seconds(0.5);
    EXPECT_LT(Speed(cc), 0.01f) << "move input locked";
    Press(KeyCode::Space);
    Steps(2);
    EXPECT_TRUE(cc.isJumping) << "actions still read";
    // Lets the jump end before the running speed is measured.
    Seconds(1.5);
    input.lockMoveInput = false;
    Seconds(1);
    EXPECT_NEAR(Speed(cc), cc.runningSpeed, 0.05f);
    input.SetLockAllInput(true);
    EXPECT_TRUE(input.lockInput && input.lockMoveInput && input.lockCameraInput);
    input.SetLockAllInput(false);
    EXPECT_FALSE(input.lockInput || input.lockMoveInput || input.lockCameraInput);
}

TEST_F(Input, ActionInputsStayLockedWhileACustomActionRuns)
{
    TpController& cc = Grounded();
    cc.customAction = true;
    // Without the custom action these keys would start a jump, a roll, a crouch and a sprint. The
    // roll after the flag is cleared shows that the flag was what held them back.
    for (const KeyCode key : {KeyCode::Space, KeyCode::Q, KeyCode::C, KeyCode::LeftShift})
    {
        Press(key);
        Steps(2);
    }
    EXPECT_FALSE(cc.isJumping || cc.isRolling || cc.isCrouching || cc.isSprinting);
    cc.customAction = false;
    Press(KeyCode::Q);
    Steps(2);
    EXPECT_TRUE(cc.isRolling);
}

TEST_F(Input, StrafeFacesTheCameraAndMovesSideways)
{
    engine::SceneObject& camObject = Make("Camera");
    camObject.SetTag("MainCamera");
    // The camera is never turned, so its heading stays +Z, the direction the strafing hero must
    // keep.
    camObject.AddComponent<engine::Camera>();
    TpController& cc = Grounded();
    Press(KeyCode::Tab);
    Steps(2);
    ASSERT_TRUE(cc.isStrafing);
    Axis("Horizontal", 1);
    Seconds(1);
    EXPECT_NEAR(cc.transform().forward().z, 1, 1e-3f) << "keeps facing the camera's heading";
    EXPECT_GT(cc.transform().position().x, 2);
    EXPECT_NEAR(Speed(cc), cc.strafeRunningSpeed, 0.05f);
    EXPECT_GT(cc.animator()->GetFloat("InputHorizontal"), 0.5f);
    Press(KeyCode::LeftShift);
    Steps(2);
    EXPECT_FALSE(cc.isSprinting) << "no sprint while strafing";
}

TEST_F(Input, SpeedMultiplierAndLockedMoveSpeed)
{
    TpController& cc = Grounded();
    cc.speedMultiplier = 1.5f;
    Axis("Vertical", 1);
    Seconds(1);
    EXPECT_NEAR(Speed(cc), cc.runningSpeed * 1.5f, 0.05f);
    cc.speedMultiplier = 1;
    // With the lock on, the controller keeps the moveSpeed set here instead of replacing it with
    // the running speed.
    cc.lockMoveSpeed = true;
    cc.moveSpeed = 9;
    Seconds(1);
    EXPECT_NEAR(Speed(cc), 9, 0.05f);
    EXPECT_EQ(TpInput::inputDevice(), InputDevice::MouseKeyboard);
    // The device is read and set through the class, not through one hero's input.
    TpInput::SetInputDevice(InputDevice::Mobile);
    EXPECT_EQ(TpInput::inputDevice(), InputDevice::Mobile);
}

} // namespace
} // namespace addons::controller::test
