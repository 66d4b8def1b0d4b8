/*
 * Turns player input into state and actions on the controller once per frame. Update handles the
 * input, then refreshes the animator, then runs the game's closing hook; LateUpdate moves the
 * camera afterwards. Movement is made relative to rotationReference, which cameraMain fills in
 * when it finds a camera.
 */
#include "addons/controller/TpInput.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpHooks.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"

namespace addons::controller
{

using engine::Vector3;

namespace
{
// Kept as an engine service instead of a TpInput field, so the inputs running in one engine share
// the same device.
struct DeviceState final : engine::EngineService
{
    explicit DeviceState(engine::Engine& /*engine*/) {}
    InputDevice device = InputDevice::MouseKeyboard;
};
} // namespace

TpHooks& TpHooks::Get()
{
    return engine::Engine::Current().Service<TpHooks>();
}

InputDevice TpInput::inputDevice()
{
    return engine::Engine::Current().Service<DeviceState>().device;
}
void TpInput::SetInputDevice(InputDevice device)
{
    engine::Engine::Current().Service<DeviceState>().device = device;
}

void TpInput::Awake()
{
    cc_ = GetComponent<TpController>();
}

void TpInput::Start()
{
    cameraMain();
    // A target that was already assigned is kept.
    if (tpCamera && !tpCamera->target) tpCamera->SetTarget(&transform());
}

engine::Camera* TpInput::cameraMain()
{
    // The search repeats on each call until a camera is found. After that the early return also
    // leaves rotationReference untouched, so a value set elsewhere is not overwritten every frame.
    if (camera_) return camera_.Get();
    if (engine::Camera* main = engine::Camera::main())
        camera_ = main;
    else if (TpHooks& hooks = TpHooks::Get(); hooks.cameraFallback)
        camera_ = hooks.cameraFallback(*this);
    if (camera_ && cc_) cc_->rotationReference = &camera_->transform();
    return camera_.Get();
}

void TpInput::SetLockAllInput(bool locked)
{
    lockInput = locked;
    lockMoveInput = locked;
    lockCameraInput = locked;
}

void TpInput::ChangeCameraState(std::string_view state, bool smooth)
{
    customCameraState_ = std::string(state);
    if (tpCamera) tpCamera->ChangeState(state, smooth);
}

void TpInput::ResetCameraState()
{
    customCameraState_.clear();
    if (tpCamera) tpCamera->ResetState();
}

void TpInput::ResetCameraAngleSmooth()
{
    if (tpCamera) tpCamera->ResetAngle();
}

// ---- The input step ----------------------------------------------------------------------------------------

void TpInput::Update()
{
    // At time scale 0 the animator parameters are left alone too, not just the input.
    if (engine::Time::timeScale() == 0 || !cc_) return;
    InputHandle();
    cc_->UpdateAnimator();
    if (TpHooks& hooks = TpHooks::Get(); hooks.inputStepEnd) hooks.inputStepEnd(*this);
}

void TpInput::InputHandle()
{
    if (lockInput || cc_->isDead()) return;
    BaseInputUpdate();
}

void TpInput::BaseInputUpdate()
{
    // Move and camera input come before the customAction test because actions such as the wall
    // climb steer by c.input.
    MoveInput();
    CameraInput();
    // A scripted action keeps the action inputs locked until it ends.
    if (cc_->customAction) return;
    SprintInput();
    StrafeInput();
    JumpInput();
    RollInput();
    CrouchInput();
    MeleeInputHandle();
}

void TpInput::MoveInput()
{
    TpController& c = *cc_;
    // Zero is written instead of skipping the update, since the last input would otherwise keep
    // driving the hero.
    if (lockMoveInput || c.lockMovement)
        c.input = Vector3::zero();
    else
        c.input = Vector3(horizontalInput.GetAxisRaw(), 0, verticallInput.GetAxisRaw());
    // A full diagonal (1, 0, 1) has length 1.41 and counts as 1; c.input itself stays unclamped.
    c.inputMagnitude = std::min(1.0f, c.input.magnitude());
    cameraMain();
    // Relative to the camera's heading on the ground plane (world axes without one, or looking straight down).
    Vector3 forward;
    // Dropping y and normalizing keeps the camera's pitch from slowing the move.
    if (const engine::Transform* ref = c.rotationReference.Get())
        forward = Vector3(ref->forward().x, 0, ref->forward().z).normalized();
    if (forward.sqrMagnitude() == 0) forward = Vector3::forward();
    const Vector3 right = Vector3::Cross(Vector3::up(), forward);
    // With the camera facing +x, right is (0, 0, -1), so input (1, 0, 1) gives (1, 0, -1),
    // shortened to about (0.71, 0, -0.71).
    c.moveDirection = Vector3::ClampMagnitude(right * c.input.x + forward * c.input.z, 1.0f);
}

void TpInput::CameraInput()
{
    if (!tpCamera || lockCameraInput) return;
    tpCamera->RotateCamera(rotateCameraXInput.GetAxisRaw(), rotateCameraYInput.GetAxisRaw());
}

void TpInput::SprintInput()
{
    TpController& c = *cc_;
    // In continuous mode Sprint receives true only on the frame of the press and false on the
    // others; in held mode it follows the button.
    c.Sprint(c.useContinuousSprint ? sprintInput.GetButtonDown() : sprintInput.GetButton());
}

void TpInput::StrafeInput()
{
    if (strafeInput.GetButtonDown()) cc_->ToggleStrafe();
}

void TpInput::JumpInput()
{
    TpHooks& hooks = TpHooks::Get();
    const bool pressed = jumpInput.GetButtonDown() || (hooks.jumpKey && hooks.jumpKey(*this));
    // JumpConditions also runs the game's hook, so it must be asked only after a press, not every
    // frame.
    if (pressed && cc_->JumpConditions()) cc_->Jump();
}

void TpInput::RollInput()
{
    TpHooks& hooks = TpHooks::Get();
    const bool pressed = rollInput.GetButtonDown() || (hooks.rollKey && hooks.rollKey(*this));
    if (pressed && cc_->RollConditions()) cc_->Roll();
}

void TpInput::CrouchInput()
{
    // The ceiling check runs every frame, press or not, and before the toggle, so a press acts on
    // the crouch state this check leaves.
    cc_->AutoCrouch();
    TpHooks& hooks = TpHooks::Get();
    if (crouchInput.GetButtonDown() || (hooks.crouchKey && hooks.crouchKey(*this))) cc_->CrouchToggle();
}

void TpInput::LateUpdate()
{
    if (!cc_ || !tpCamera) return;
    // Running after Update lets the camera use the angles that CameraInput set in the same frame.
    tpCamera->CameraUpdate(engine::Time::deltaTime());
}

ZK_REFLECT(TpInput, TpBehaviour)
    .field("horizontalInput", &TpInput::horizontalInput)
    .field("verticallInput", &TpInput::verticallInput)
    .field("sprintInput", &TpInput::sprintInput)
    .field("crouchInput", &TpInput::crouchInput)
    .field("strafeInput", &TpInput::strafeInput)
    .field("jumpInput", &TpInput::jumpInput)
    .field("rollInput", &TpInput::rollInput)
    .field("rotateCameraXInput", &TpInput::rotateCameraXInput)
    .field("rotateCameraYInput", &TpInput::rotateCameraYInput)
    .field("tpCamera", &TpInput::tpCamera)
    .method("ResetCameraState", &TpInput::ResetCameraState);

} // namespace addons::controller
