#pragma once
// The armoured hero's flight, one component next to the character controller: take-off from the ground or in
// the air, flight that follows the camera, sprint with multi-boosts and banking, escape dodges and sprint rolls
// braked in front of obstacles, soft and hard landings, crashes, stamina use and the idle poses.
//
// The frame step reads input (buttons, bindings, stick) into a direction and a speed; the physics step turns
// and moves the body, runs the dodges and the hard-landing descent. The controller's motor is suspended while
// in flight, so this component alone drives the body; the controller keeps the ground distance and the stamina.
// `vFreeFlyingBasic` and `vFreeFlyingMelee` (which hides the melee weapons while sprinting) fill in the sprint.

#include "addons/controller/Cast.h"
#include "addons/controller/TpBehaviour.h"
#include "addons/controller/TpInputBinding.h"
#include "engine/core/EditorEvent.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

#include <vector>

namespace engine
{
class Collider;
class Rigidbody;
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class TpController;
class TpInput;
class TpMeleeManager;
class TpRagdoll;
class TpWeaponHolster;
} // namespace addons::controller

enum class FreeFlyingState
{
    None = 0,
    Flying = 1,
    HardLanding = 2,
};

enum class FlyingIdleType
{
    HandsOnWaist = 0,
    CrossArms = 1,
    HasWeapon = 2,
};

// One set of flight speeds.
struct kxFreeFlyingSpeed
{
    float movementSmooth = 10;
    float moveSpeed = 6;
    float rotationSpeed = 4;
    float rollingSensitivity = 15;

    kxFreeFlyingSpeed() = default;
    kxFreeFlyingSpeed(float smooth, float move, float rotation, float rolling)
        : movementSmooth(smooth), moveSpeed(move), rotationSpeed(rotation), rollingSensitivity(rolling)
    {
    }
};

class vFreeFlying : public addons::controller::TpBehaviour, public addons::controller::IColliderFilter
{
public:
    using TpInputBinding = addons::controller::TpInputBinding;
    using FloatRange = addons::controller::FloatRange;
    using FloatWithOrigin = addons::controller::FloatWithOrigin;
    using IntWithOrigin = addons::controller::IntWithOrigin;

    // ---- Editor fields -----------------------------------------------------------------------------------
    TpInputBinding enterFlyingInput{"Space"};
    TpInputBinding exitFlyingInput{"Space"};
    TpInputBinding flyingSubInput{"LeftControl"};
    TpInputBinding straightUpInput{"Space"};
    TpInputBinding straightDownInput{"LeftControl"};
    TpInputBinding strafeInput{"Tab", "RightStickClick", "RightStickClick"};
    TpInputBinding immediateSprintInput{"LeftControl"};
    TpInputBinding sprintInput{"LeftShift"};
    TpInputBinding sprintRollLeftInput{"A"};
    TpInputBinding sprintRollRightInput{"D"};
    TpInputBinding sprintRollUpInput{"W"};
    engine::LayerMask moveStopLayerMask = 1;
    float maxMoveStopCheckDistance = 1.5f;
    FloatRange flyingGroundDistance{0.15f, 100, 0};
    bool autoDrawHideWeapon = true;
    engine::Vector3 capsuleColliderCenterOnSprint{0, 1.1f, 0};
    float flyJumpUpVelocity = 30;
    bool autoCancelFlyingOnCollision = false;
    engine::LayerMask obstacleLayerMask = 1;
    float minHardLandingGroundDistance = 5;
    float hardLandingForce = 150;
    bool useFlyingEscapeRootMotion = true;
    float flyingEscapeSpeedMultiplier = 2;
    bool useFlyingSprintRollRootMotion = true;
    float flyingSprintRollSpeedMultiplier = 2;
    float stopMoveSpeed = 18;
    kxFreeFlyingSpeed freeSpeed{10, 6, 3, 4};
    kxFreeFlyingSpeed freeSprintSpeed{15, 10, 4, 50};
    kxFreeFlyingSpeed strafeSpeed{10, 5, 15, 10};
    kxFreeFlyingSpeed strafeSprintSpeed{15, 8, 15, 30};
    FloatRange rotationSpeed{3, 6, 0};
    float slowModeMultiplier = 0.4f;
    IntWithOrigin multiSprintCount{3, 0};
    float multiSprintSpeedMultiplier = 1.2f;
    float resetRollingSpeed = 2;
    float rollingSpeed = 5;
    float rollingThreshold = 0.15f;
    FloatWithOrigin rolling{45, 0};
    FloatWithOrigin randomIdleTime{5, 0};
    float stamina = 2;
    float sprintStamina = 0;
    float escapeStamina = 10;
    float sprintRollStamina = 10;
    float staminaRecoveryDelay = 2.5f;
    bool noRagdolOnEscape = true;
    bool noRagdollOnSprintRoll = true;
    bool ragdollOnSprintCrash = true;
    FloatWithOrigin crashVelocity{3, 0};
    FloatRange crashAngle{40, 90, 0};
    engine::Ref<engine::SceneObject> airTrailsObj;
    engine::Ref<engine::SceneObject> hardLandingStartFxPrefab;
    engine::Ref<engine::SceneObject> hardLandingCraterFxPrefab;
    bool debugMode = false;

    engine::EditorEvent<> OnStartActionOnGround, OnStartActionOnAir, OnFinishAction, OnStartSprinting,
        OnFinishSprinting, OnStartLanding, OnFinishLanding, OnStartEscape, OnFinshEscape, OnStartSprintRoll,
        OnFinshSprintRoll;

    // ---- Run-time state ----------------------------------------------------------------------------------
    bool isAvailable = false;
    bool isOnAction = false;
    int flyingState = 0;
    FlyingIdleType flyingIdle = FlyingIdleType::HandsOnWaist;
    engine::Ref<addons::controller::TpInput> tpInput;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<addons::controller::TpRagdoll> ragdoll;
    engine::Ref<engine::Transform> tr;
    std::vector<engine::Ref<engine::Collider>> colliders;
    addons::controller::GroundSphereCast groundCaster;
    float originalMoveSpeed = 0;
    float originalRotationSpeed = 0;
    bool lockInput = false, lockMovement = false, lockRotation = false;
    int flyingStateHash = 0, idleRandomStateHash = 0;

    float inputSqrt = 0, inputSmoothSqrt = 0;
    float upDownInput = 0, upDownInputSmooth = 0, upDownInputSmoothAbs = 0;
    float currentMoveSpeed = 0;
    engine::Vector3 targetDirection;
    engine::Quaternion targetRotation;
    float horizontalDelta = 0, verticalDelta = 0;
    bool isSlowMode = false;
    engine::Vector3 flyingEscapeDirection;
    float moveStopWeight = 0;
    bool isFlyingEscape = false, prevFlyingEscape = false;
    bool isFlyingSprintRoll = false, prevFlyingSprintRoll = false;

    // ---- Operations (virtual ones in slot order) ---------------------------------------------------------
    // The hero's own colliders.
    bool FilterCollider(const engine::Collider& collider) const override;
    virtual bool IsAvailable() const { return isAvailable; }
    virtual void SetIsAvailable(bool available) { isAvailable = available; }
    virtual int FlyingState() const { return flyingState; }
    // Stores and mirrors to the animator's "FlyingState" only on change.
    virtual void SetFlyingState(int state);

    void Awake() override;
    void Start() override;

protected:
    virtual engine::Routine StartUp();

public:
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    virtual bool FlyingCondition();
    virtual void CheckChainedAction() {}
    virtual bool HardLandingCondition();
    virtual void ToggleFlyingInput();
    virtual void UpdateCameraState() = 0;
    virtual void StrafeInput();
    virtual bool ImmediateSprintFlyingStartCondition();
    // SPEED, SLOW and the sprint bindings at the start of the frame: true when it acted (the frame step ends).
    virtual bool ImmediateSprintToggleInput();
    virtual void SprintInput();
    virtual void Sprint(bool hasSprintInput) = 0;
    virtual void SetSlowMode(bool activate) { isSlowMode = activate; }
    virtual void EscapeInput();
    virtual void SprintRollInput();
    virtual void MoveInput();
    virtual void UpdateAnimator(const engine::Vector3& direction);
    virtual void BeginSprint();
    virtual bool StartSprintImmediately() = 0;
    virtual void FinishSprint() = 0;
    virtual void UpdateFlyingSpeed();
    virtual void ResetPose(bool immediate);
    virtual void UpdateRotation();
    virtual void UpdateMovement();
    virtual void UpdateHardLanding();
    virtual void UpdateEscapeMovement();
    virtual void UpdateSprintRollMovement();
    virtual void UpdateGroundDetection();
    virtual bool StaminaConsumption();
    virtual bool HasWeapon() = 0;
    virtual void TriggerRandomIdle();
    virtual void EnterActionState(bool fromGround);
    virtual void EnterHardLandingState();
    virtual void ExitActionState();

    // ---- Queries and calls of others ---------------------------------------------------------------------
    bool IsOnAction() const { return isOnAction; }
    // In an escape (animator tag "IsFlyingEscape"); raises the escape events on change.
    bool IsFlyingEscape();
    // In a sprint roll (tag "IsFlyingSprintRoll"); raises the roll events on change.
    bool IsFlyingSprintRoll();
    // The sprint-boost gauge ran empty.
    void CancelSprint();
    // The main camera's forward direction (none: world forward).
    engine::Vector3 AimDirection();
    bool HasInput() const { return inputSqrt >= 0.1f; }
    bool HasSmoothInput() const;
    bool HasUpDownInput() const { return upDownInput > 0.1f || upDownInput < -0.1f; }
    // The SLOW key (read and cleared) or slow mode.
    bool HasSlowInput();
    addons::controller::TpController* cc() const;

protected:
    vFreeFlying() = default;
    // Sets the controller sprinting (Melee hides its weapons first).
    virtual void StartSprinting();
    void ChargeStamina(float amount);
    void UpdateCapsule();
    void SetFlyingIdle(FlyingIdleType idle);
    const kxFreeFlyingSpeed& CurrentSpeedSet() const;
    void UpdateDodgeMovement(bool rootMotion, float multiplier);
    bool DodgeTag(const char* tag, bool& now, bool& prev, engine::EditorEvent<>& start, engine::EditorEvent<>& end,
                  const char* name);
    void Raise(engine::EditorEvent<>& event, const char* name);
    // The animator's "IsGrounded" and its four input floats back to 0.
    void ResetAnimatorGround(bool grounded);

private:
    engine::Vector3 dodgeStart_;
    int hardLandingSteps_ = 0; // physics steps of the descent so far
    float descentSpeed_ = 0;   // speed at the last step before touch-down
};

class vFreeFlyingBasic : public vFreeFlying
{
public:
    void UpdateCameraState() override {}
    void Sprint(bool hasSprintInput) override;
    bool StartSprintImmediately() override;
    void FinishSprint() override;
    bool HasWeapon() override { return false; }

protected:
    engine::Routine StartUp() override;
};

class vFreeFlyingMelee : public vFreeFlyingBasic
{
public:
    engine::Ref<addons::controller::TpMeleeManager> meleeManager;
    engine::Ref<addons::controller::TpWeaponHolster> drawHideWeapons;

    bool StartSprintImmediately() override;
    void FinishSprint() override;
    bool HasWeapon() override;

protected:
    engine::Routine StartUp() override;
    void StartSprinting() override;
    void HideWeapons();
};
