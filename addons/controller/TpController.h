#pragma once
// The third-person character controller: a capsule body that walks, runs, sprints on stamina, jumps, rolls,
// crouches (by itself under a low ceiling), falls with extra gravity and a speed limit, records its falls, takes
// damage, dies and ragdolls. It moves in the physics step; its input component feeds it every frame.
//
// Needs on its object: Rigidbody, CapsuleCollider; optionally Animator and TpRagdoll.

#include "addons/controller/Cast.h"
#include "addons/controller/TpHealth.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

#include <string_view>
#include <vector>

namespace engine
{
class Animator;
class CapsuleCollider;
class Collider;
class Rigidbody;
class Transform;
} // namespace engine

namespace addons::controller
{

class TpController : public TpHealth, public IColliderFilter
{
public:
    // ---- Locomotion settings ---------------------------------------------------------------------------
    float walkSpeed = 2;
    float runningSpeed = 4;
    float sprintSpeed = 6;
    float crouchSpeed = 1.5f;
    float strafeWalkSpeed = 2;
    float strafeRunningSpeed = 3.5f;
    float freeRotationSpeed = 10;             // turn rate towards the move direction (per second)
    float strafeRotationSpeed = 10;           // turn rate towards the camera's heading while strafing
    float movementSmooth = 6;                 // input smoothing (per second)
    float freeMovementAnimationSmooth = 0.2f; // damping seconds of the animator's input floats
    float speedMultiplier = 1;
    float airSpeed = 5;     // horizontal acceleration and speed cap in the air
    float jumpHeight = 4;   // upward speed of a jump (m/s)
    float jumpTimer = 0.3f; // seconds a jump ignores the ground
    float rollSpeed = 6;
    float rollDurationSeconds = 0.6f;
    float crouchHeightFactor = 0.6f;
    bool useContinuousSprint = true; // a press starts a sprint that lasts while there is input
    bool sprintOnlyFree = true;      // no sprint while strafing
    bool useRootMotion = false;      // rolls move by the roll clip's root motion

    // ---- Grounding and falling -------------------------------------------------------------------------
    engine::LayerMask groundLayer = 1;
    float groundMinDistance = 0.25f;    // stays grounded at or below this ground distance
    float groundLandingDistance = 0.1f; // lands at or below this ground distance
    float groundMaxDistance = 0.5f;     // snapped down from up to this distance
    float minFallVelocity = -5;         // a fall counts as fast at or below this vertical speed
    float extraGravity = -10;           // added while falling (m/s²)
    float fallSpeedLimit = -18;
    float glideFallSpeedLimit = -5;
    bool isGliding = false;

    // ---- Stamina ---------------------------------------------------------------------------------------
    float maxStamina = 200;
    float currentStamina = 200;
    float staminaRecovery = 20; // per second
    float sprintStamina = 30;   // per second of sprint
    float jumpStamina = 30;
    float rollStamina = 25;
    float recoveryDelayAfterUse = 1; // seconds without recovery after stamina is used
    float staminaRecoveryDelay = 0;  // seconds left before stamina recovers

    // ---- State (read and written by abilities) ---------------------------------------------------------
    bool isGrounded = false;
    bool isSprinting = false;
    bool customAction = false;
    bool isJumping = false;
    bool isCrouching = false;
    bool autoCrouch = false;
    bool isStrafing = false;
    bool isRolling = false;
    engine::Vector3 input;       // move input (x right, z forward)
    engine::Vector3 inputSmooth; // its smoothed copy
    float inputMagnitude = 0;
    float horizontalSpeed = 0;     // animator "InputHorizontal"
    float verticalSpeed = 0;       // animator "InputVertical"
    engine::Vector3 moveDirection; // world direction of the input (length up to 1)
    float moveSpeed = 0;           // speed of the current gait (kept while lockMoveSpeed is set)
    float groundDistance = engine::Physics::kInfinity;
    float heightReached = 0; // highest point of the current or last time off the ground
    float fallDistance = 0;  // drop of the last landing
    engine::Ref<engine::Transform> rotationReference;

    // ---- Controls --------------------------------------------------------------------------------------
    bool lockMovement = false;
    bool lockRotation = false;
    bool lockMoveSpeed = false;
    bool disableCheckGround = false;
    bool disableSnapToGround = false;
    bool disableAnimations = false;
    // An ability moves the body itself (flight): the motor keeps the ground distance and the stamina current
    // but leaves velocity, rotation, capsule and gravity to it.
    bool suspendMotor = false;

    // ---- Parts -----------------------------------------------------------------------------------------
    engine::Animator* animator() const { return animator_.Get(); }
    engine::Rigidbody* body() const { return body_.Get(); }
    engine::CapsuleCollider* capsule() const { return capsule_.Get(); }
    float colliderHeightDefault() const { return colliderHeightDefault_; }
    engine::Vector3 colliderCenterDefault() const { return colliderCenterDefault_; }
    const GroundSphereCast& groundCast() const { return groundCast_; }
    // Obstacles ahead of the move (weight 0 free .. 1 blocked), probed every physics step.
    const MoveStopProbe& moveStopProbe() const { return moveStop_; }

    // ---- Actions ---------------------------------------------------------------------------------------
    float verticalVelocity() const;
    void SetVerticalVelocity(float velocity);
    // Jump conditions: the game's hook first, then grounded, not acting, rolling or crouching, and stamina.
    bool JumpConditions();
    void Jump();
    bool RollConditions() const;
    void Roll();
    // Crouches under a low ceiling, and stands again once it is clear.
    void AutoCrouch();
    // A crouch press: toggles, except standing up under a ceiling.
    void CrouchToggle();
    // Sprint input: a press (continuous sprint) or the held state.
    void Sprint(bool value);
    void ToggleStrafe() { isStrafing = !isStrafing; }
    // Uses stamina: accumulative amounts are per second of physics step and skipped in a custom action.
    void ReduceStamina(float amount, bool accumulative);
    void ResetInputAnimatorParameters();
    // Turns at once to face the point (on the horizontal plane).
    void RotateToPosition(const engine::Vector3& point);
    bool IsAnimatorTag(std::string_view tag) const;
    // Writes the animator parameters the template drives (the input component calls it every frame).
    void UpdateAnimator();

    // ---- Events ----------------------------------------------------------------------------------------
    engine::Event<> onGrounded;
    engine::Event<> onExitGround;

    bool FilterCollider(const engine::Collider& collider) const override;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDeath() override;

private:
    void CheckGround(float dt);
    void ControlCapsuleHeight();
    void UpdateStamina(float dt);
    void UpdateMoveSpeed();
    void MoveOnGround(float dt);
    void MoveInAir(float dt);
    engine::Vector3 SlideAlongObstacles(engine::Vector3 horizontal);
    void UpdateRotation(float dt);
    void ApplyGravity();
    bool CeilingAbove() const;
    void CrossFadeIfPresent(std::string_view state);
    // An animator parameter the template drives: looked up once, then set by id.
    struct Param
    {
        int state = 0; // 0 not yet looked up, 1 present, -1 absent
        int id = 0;
    };
    bool Resolve(Param& p, std::string_view name) const;
    void SetParam(Param& p, std::string_view name, float value, bool damped);
    void SetParam(Param& p, std::string_view name, bool value);

    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::CapsuleCollider> capsule_;
    float colliderHeightDefault_ = 2;
    engine::Vector3 colliderCenterDefault_{0, 1, 0};
    GroundSphereCast groundCast_;
    MoveStopProbe moveStop_;
    float jumpCounter_ = 0;
    float rollCounter_ = 0;
    float exitGroundSpeed_ = 0;
    engine::Vector3 rootMotionVelocity_;
    bool wasGrounded_ = false;
    Param pGrounded_, pHorizontal_, pVertical_, pMagnitude_, pCrouch_, pSprint_, pStrafe_, pGroundDistance_,
        pVerticalVelocity_;
};

} // namespace addons::controller
