#pragma once
// The template's input component: reads the player's bindings every frame and drives its controller (move,
// sprint, strafe, jump, roll, crouch) and its camera. The step is skipped at time scale 0 and without a
// controller; at its end the game's input-step hook runs.

#include "addons/controller/TpBehaviour.h"
#include "addons/controller/TpInputBinding.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>

namespace engine
{
class Camera;
}

namespace addons::controller
{

class TpCamera;
class TpController;

enum class InputDevice
{
    MouseKeyboard,
    Joystick,
    Mobile,
};

class TpInput : public TpBehaviour
{
public:
    TpInputBinding horizontalInput = TpInputBinding::Axis("Horizontal");
    TpInputBinding verticallInput = TpInputBinding::Axis("Vertical");
    TpInputBinding sprintInput{"LeftShift", "", "Sprint"};
    TpInputBinding crouchInput{"C", "", "Crouch"};
    TpInputBinding strafeInput{"Tab", "", "Strafe"};
    TpInputBinding jumpInput{"Space", "", "Jump"};
    TpInputBinding rollInput{"Q", "", "Roll"};
    TpInputBinding rotateCameraXInput = TpInputBinding::Axis("Mouse X");
    TpInputBinding rotateCameraYInput = TpInputBinding::Axis("Mouse Y");

    engine::Ref<TpCamera> tpCamera;

    // ---- Locks -----------------------------------------------------------------------------------------
    bool lockInput = false;       // basic input (movement, camera, actions) off
    bool lockMoveInput = false;   // movement input off
    bool lockCameraInput = false; // camera turning off
    void SetLockBasicInput(bool locked) { lockInput = locked; }
    void SetLockAllInput(bool locked);
    void SetLockCameraInput(bool locked) { lockCameraInput = locked; }

    // ---- Parts -----------------------------------------------------------------------------------------
    TpController* cc() const { return cc_.Get(); }
    // The main-tagged camera, else the game's fallback camera (which then becomes the controller's rotation
    // reference), else none.
    engine::Camera* cameraMain();

    // ---- Camera states ---------------------------------------------------------------------------------
    void ChangeCameraState(std::string_view state, bool smooth = true);
    void ResetCameraState();
    void ResetCameraAngleSmooth();
    const std::string& customCameraState() const { return customCameraState_; }

    // The global input device (the game sets keyboard-and-mouse).
    static InputDevice inputDevice();
    static void SetInputDevice(InputDevice device);

    // ---- The input step --------------------------------------------------------------------------------
    // Movement and camera, then (unless a custom action runs) sprint, strafe, jump, roll, crouch and the melee
    // handlers.
    void BaseInputUpdate();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The input step's handlers, in order.
    virtual void InputHandle();
    virtual void MoveInput();
    virtual void CameraInput();
    virtual void SprintInput();
    virtual void StrafeInput();
    virtual void JumpInput();
    virtual void RollInput();
    virtual void CrouchInput();
    // The melee part of the step (none in the plain input).
    virtual void MeleeInputHandle() {}

private:
    engine::Ref<TpController> cc_;
    engine::Ref<engine::Camera> camera_;
    std::string customCameraState_;
};

} // namespace addons::controller
