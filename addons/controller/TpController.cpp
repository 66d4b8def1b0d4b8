/*
 * Drives a character by setting its rigidbody's velocity in the physics step, from input, flags
 * and timers held as fields. Each step checks the ground first, since the choice of ground or air
 * movement and the extra gravity depend on it, and limits the fall speed last, after movement has
 * set the velocity. Actions such as jumping and rolling set flags, counters and speeds that later
 * steps carry out; they do not test their own conditions, so callers ask the matching condition
 * method first. Death ends the stepping and activates a ragdoll if there is one.
 */
#include "addons/controller/TpController.h"

#include "addons/controller/TpAnimatorParams.h"
#include "addons/controller/TpHooks.h"
#include "addons/controller/TpRagdoll.h"
#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace addons::controller
{

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace
{
// The result is not normalised: a steep vector comes back short and a vertical one as zero, so
// callers test or normalise it as they need.
Vector3 Flat(Vector3 v)
{
    v.y = 0;
    return v;
}
} // namespace

void TpController::Awake()
{
    TpHealth::Awake();
    animator_ = GetComponent<engine::Animator>();
    body_ = GetComponent<engine::Rigidbody>();
    capsule_ = GetComponent<engine::CapsuleCollider>();
    if (capsule_)
    {
        // The standing size is the base for the crouch height and the ceiling check, so it is read
        // here, before ControlCapsuleHeight() can change the capsule.
        colliderHeightDefault_ = capsule_->height();
        colliderCenterDefault_ = capsule_->center();
        // The motor sets the velocity itself; friction would only fight it.
        engine::PhysicsMaterial slide = capsule_->material();
        slide.dynamicFriction = slide.staticFriction = 0;
        capsule_->SetMaterial(slide);
    }
    if (body_)
    {
        // Upright whatever it meets; swept each step so that a fast fall cannot pass through a roof.
        body_->SetFreezeRotation(true);
        body_->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    }
    // Clip motion is read as a velocity and applied through the body; the animator must not move
    // the character a second time.
    if (animator_) animator_->SetApplyRootMotion(false);
    currentStamina = std::clamp(currentStamina, 0.0f, maxStamina);
    // Gives the fall measurement a real starting height for a character that begins in the air.
    heightReached = transform().position().y;
}

bool TpController::FilterCollider(const engine::Collider& collider) const
{
    // A child with a rigidbody of its own, such as a separately simulated part, fails this test,
    // so the hierarchy is checked as well.
    if (body_ && collider.attachedRigidbody() == body_.Get()) return true;
    return collider.transform().IsChildOf(transform());
}

// ---- Physics step ------------------------------------------------------------------------------------------

void TpController::FixedUpdate()
{
    engine::Rigidbody* rb = body_.Get();
    if (!rb || !capsule_ || isDead()) return;
    const float dt = engine::Time::fixedDeltaTime();
    // An animator stepped with the physics reports the motion of the last step.
    if (animator_ && animator_->updateMode() == engine::AnimatorUpdateMode::AnimatePhysics)
        rootMotionVelocity_ = animator_->deltaPosition() / dt;
    CheckGround(dt);
    // While suspended, the ground state, its events and stamina stay current, but capsule size,
    // movement, rotation and the fall limit are left alone.
    if (suspendMotor)
    {
        UpdateStamina(dt);
        return;
    }
    ControlCapsuleHeight();
    UpdateStamina(dt);
    UpdateMoveSpeed();
    // Closes a share of the gap per step: with movementSmooth 6 and a 0.02 s step, a sudden full
    // input first counts as 0.12.
    inputSmooth = Vector3::Lerp(inputSmooth, input, movementSmooth * dt);
    if (isGrounded || customAction)
        MoveOnGround(dt);
    else
        MoveInAir(dt);
    UpdateRotation(dt);
    ApplyGravity();
}

void TpController::CheckGround(float dt)
{
    // The distance stays current while the check is off: abilities read it.
    groundCast_.Cast(transform(), Vector3::down(), groundLayer, true, this);
    // Infinity when nothing was found, which fails the grounded comparison without a special case.
    groundDistance = groundCast_.distance;
    // Counted before the early return, so the jump timer also runs out while the ground check is
    // disabled.
    if (jumpCounter_ > 0) jumpCounter_ -= dt;
    if (disableCheckGround) return;

    const float vy = verticalVelocity();
    // Just after a jump the ground is still within landing reach. The timer blocks landing for the
    // first steps, and upward speed blocks it after that.
    const bool rising = isJumping && (jumpCounter_ > 0 || vy > 0.01f);
    // Leaving needs more than the minimum distance; landing needs the ground within reach of the feet.
    isGrounded = !rising && groundDistance <= (wasGrounded_ ? groundMinDistance : groundLandingDistance);
    const float y = transform().position().y;
    if (isGrounded && !wasGrounded_)
    {
        // Measured to the ground found, so a landing that sinks in a little still counts the full drop.
        fallDistance = std::max(0.0f, heightReached - (groundCast_.detected ? groundCast_.hitPoint.y : y));
        // Flags and fallDistance are settled before the event, so its listeners can read the
        // finished drop. From a peak of 12 onto ground at 2 it is 10, even if the feet have sunk
        // to 1.95.
        isJumping = false;
        wasGrounded_ = true;
        onGrounded.Invoke();
    }
    else if (!isGrounded && wasGrounded_)
    {
        heightReached = y;
        // Kept as a lower bound for the air speed cap, so leaving the ground at a sprint does not
        // slow the character to airSpeed.
        exitGroundSpeed_ = Flat(body_->velocity()).magnitude();
        wasGrounded_ = false;
        onExitGround.Invoke();
    }
    // In the air this holds the highest point so far, so a drop after a jump counts from the peak
    // and not from the take-off height.
    if (!isGrounded)
        heightReached = std::max(heightReached, y);
    else
        heightReached = y;

    // Snap: follow the ground down steps and slopes instead of flying off them.
    if (isGrounded && !isJumping && !disableSnapToGround && groundDistance > 0.05f &&
        groundDistance <= groundMaxDistance)
        SetVerticalVelocity(std::min(vy, -groundDistance / dt));
}

void TpController::ControlCapsuleHeight()
{
    const float height = isCrouching ? colliderHeightDefault_ * crouchHeightFactor : colliderHeightDefault_;
    // An exact comparison is enough because the height set earlier came from the same expression;
    // the capsule is touched only when the stance changes.
    if (capsule_->height() == height) return;
    capsule_->SetHeight(height);
    // Lowering the centre by half the lost height keeps the feet in place: from 1.8 to 0.9 the
    // centre drops by 0.45 and the bottom does not move.
    capsule_->SetCenter(colliderCenterDefault_ - Vector3::up() * ((colliderHeightDefault_ - height) * 0.5f));
}

void TpController::UpdateStamina(float dt)
{
    // Sprinting blocks recovery even without input, when nothing is drained. Each drain also
    // renews the recovery delay, so the wait counts from the last use.
    if (isSprinting)
    {
        if (inputMagnitude > 0.1f) ReduceStamina(sprintStamina, true);
        if (currentStamina <= 0) isSprinting = false;
        return;
    }
    if (staminaRecoveryDelay > 0)
    {
        staminaRecoveryDelay = std::max(0.0f, staminaRecoveryDelay - dt);
        return;
    }
    currentStamina = std::min(maxStamina, currentStamina + staminaRecovery * dt);
}

void TpController::UpdateMoveSpeed()
{
    // With the lock on, moveSpeed keeps whatever value was put there from elsewhere.
    if (lockMoveSpeed) return;
    const bool running = inputMagnitude > 0.5f;
    // The order sets the priority: crouching beats sprinting, and sprinting beats strafing.
    if (isCrouching)
        moveSpeed = crouchSpeed;
    else if (isSprinting)
        moveSpeed = sprintSpeed;
    else if (isStrafing)
        moveSpeed = running ? strafeRunningSpeed : strafeWalkSpeed;
    else
        moveSpeed = running ? runningSpeed : walkSpeed;
}

void TpController::MoveOnGround(float /*dt*/)
{
    engine::Rigidbody& rb = *body_;
    Vector3 v = rb.velocity();
    Vector3 horizontal;
    if (isRolling)
    {
        // The roll clip's own motion when root motion is on, else the roll speed straight ahead.
        horizontal = useRootMotion && animator_ ? Flat(rootMotionVelocity_)
                                                : Flat(transform().forward()).normalized() * rollSpeed;
        // A roll ends by this timer, not by its clip: 0.8 s takes about 40 steps of 0.02 s. The
        // timer counts only here, so it pauses in the air.
        rollCounter_ -= engine::Time::fixedDeltaTime();
        if (rollCounter_ <= 0) isRolling = false;
    }
    else if (!lockMovement && !customAction)
    {
        // Capped so that diagonal input of length 1.41 is no faster than straight input. Half
        // input at speed 4 and multiplier 1 gives 2.
        const float amount = std::min(1.0f, inputSmooth.magnitude());
        horizontal = moveDirection.normalized() * (moveSpeed * speedMultiplier * amount);
    }
    if (customAction) return; // the action moves the body
    horizontal = SlideAlongObstacles(horizontal);
    // The vertical speed passes through unchanged; otherwise a jump or the snap set by
    // CheckGround() would be lost.
    rb.SetVelocity({horizontal.x, v.y, horizontal.z});
}

Vector3 TpController::SlideAlongObstacles(Vector3 horizontal)
{
    // One probe along the move serves the move-stop weight and the slide: moving into a wall would only push
    // the capsule into it, so only the part of the motion along it is kept.
    const float dt = engine::Time::fixedDeltaTime();
    // Call this at most once per step, since each update eases the move-stop weight by a full dt.
    moveStop_.Update(transform(), horizontal, *capsule_, groundLayer, dt);
    const ProbeHit& hit = moveStop_.last;
    // A normal.y of 0.7 is a slope of about 46 degrees.
    if (!hit.hit || hit.normal.y > 0.7f) return horizontal; // walkable slopes are ground, not walls
    // The probe looks further than one step can reach, so distant walls are ignored. At 5 m/s and
    // 0.02 s, only a hit within 0.15 m matters.
    if (hit.distance > horizontal.magnitude() * dt + 0.05f) return horizontal;
    const Vector3 n = Flat(hit.normal).normalized();
    // Negative means moving against the wall. For a move of (3, 0, 4) and a normal of (-1, 0, 0)
    // it is -3, and removing that part leaves (0, 0, 4).
    const float into = Vector3::Dot(horizontal, n);
    return into < 0 ? horizontal - n * into : horizontal;
}

void TpController::MoveInAir(float dt)
{
    // A hook that returns true replaces air movement for this step. It is asked before
    // lockMovement is tested, so it also runs while movement is locked.
    if (TpHooks& hooks = TpHooks::Get(); hooks.airMovement && hooks.airMovement(*this)) return;
    if (lockMovement) return;
    engine::Rigidbody& rb = *body_;
    const Vector3 v = rb.velocity();
    Vector3 horizontal = Flat(v);
    // With airSpeed 5 and a take-off at 7 the cap is 7; after a standing jump it is 5.
    const float cap = std::max(airSpeed, exitGroundSpeed_);
    // Input adds to the present velocity instead of replacing it, so momentum carries on without
    // input. For a unit direction and airSpeed 5, a 0.02 s step adds 0.2.
    if (moveDirection.sqrMagnitude() > 0.0001f) horizontal += Flat(moveDirection) * (airSpeed * dt * 2);
    // The clamp comes first, so the obstacle probe judges the speed that would really be used.
    horizontal = SlideAlongObstacles(Vector3::ClampMagnitude(horizontal, cap));
    rb.SetVelocity({horizontal.x, v.y, horizontal.z});
}

void TpController::UpdateRotation(float dt)
{
    if (lockRotation || customAction || isRolling) return;
    Vector3 facing;
    if (isStrafing && rotationReference)
        facing = Flat(rotationReference->forward());
    else if (inputSmooth.magnitude() > 0.1f && (isGrounded || moveDirection.sqrMagnitude() > 0))
        facing = Flat(moveDirection);
    // No direction can be taken from a near-zero vector, so the character keeps its heading.
    if (facing.sqrMagnitude() < 0.0001f) return;
    // Only the heading turns: the body's rotation is frozen against everything else.
    const Quaternion heading = Quaternion::LookRotation(Flat(transform().forward()));
    const float rate = isStrafing ? strafeRotationSpeed : freeRotationSpeed;
    const Quaternion turned = Quaternion::Slerp(heading, Quaternion::LookRotation(facing), rate * dt);
    if (Quaternion::Angle(heading, turned) > 0.001f) body_->SetRotation(turned);
}

void TpController::ApplyGravity()
{
    engine::Rigidbody& rb = *body_;
    const float dt = engine::Time::fixedDeltaTime();
    const float gravity = rb.useGravity() ? engine::Physics::gravity().y : 0;
    // Only a falling body gets the extra pull; the rise of a jump follows normal gravity alone.
    const bool extra = !isGrounded && !customAction && rb.useGravity() && verticalVelocity() < 0;
    if (extra) rb.AddForce(Vector3::up() * extraGravity, engine::ForceMode::Acceleration);
    // Runs before the limit is tested, so a vertical speed the hook sets directly is still held to
    // the limit.
    if (TpHooks& hooks = TpHooks::Get(); hooks.extraGravity) hooks.extraGravity(*this);
    // The limit holds after the step: the speed is set so that this step's gravity ends exactly on it.
    const float limit = isGliding ? glideFallSpeedLimit : fallSpeedLimit;
    // Limits are negative, so "below" means falling faster. With a limit of -15 and gravity -9.81,
    // a 0.02 s step adds about -0.2, so the speed is set to -14.8 and ends on -15.
    if (verticalVelocity() + (gravity + (extra ? extraGravity : 0)) * dt < limit)
    {
        // The extra force was already added for this step and setting the velocity does not remove
        // it, so an equal opposite force cancels it.
        if (extra) rb.AddForce(Vector3::up() * -extraGravity, engine::ForceMode::Acceleration);
        SetVerticalVelocity(limit - gravity * dt);
    }
}

void TpController::LateUpdate()
{
    // A frame-stepped animator advanced this frame (before the late pass): its motion as a velocity for the
    // next steps.
    const float dt = engine::Time::deltaTime();
    // With time stopped dt is 0; the last velocity is kept rather than divided by zero.
    if (animator_ && animator_->isActiveAndEnabled() && dt > 0 &&
        animator_->updateMode() != engine::AnimatorUpdateMode::AnimatePhysics)
        rootMotionVelocity_ = animator_->deltaPosition() / dt;
}

// ---- Actions -----------------------------------------------------------------------------------------------

float TpController::verticalVelocity() const
{
    return body_ ? body_->velocity().y : 0;
}

void TpController::SetVerticalVelocity(float velocity)
{
    if (!body_) return;
    Vector3 v = body_->velocity();
    v.y = velocity;
    body_->SetVelocity(v);
}

bool TpController::JumpConditions()
{
    // The hook gets this object before the test and may change the flags read below, which is why
    // this method is not const.
    if (TpHooks& hooks = TpHooks::Get(); hooks.beforeJumpConditions) hooks.beforeJumpConditions(*this);
    // CeilingAbove() stands last so that its sphere casts run only when the simple tests have
    // passed.
    return isGrounded && !customAction && !isJumping && !isRolling && !isCrouching && !lockMovement && !isDead() &&
           currentStamina >= jumpStamina && !CeilingAbove();
}

void TpController::Jump()
{
    isJumping = true;
    // Without this delay CheckGround() could end the jump while the feet are still near the
    // ground.
    jumpCounter_ = jumpTimer;
    ReduceStamina(jumpStamina, false);
    // jumpHeight is used as an upward speed, not a length: 6 rises about 1.8 m under gravity of
    // 9.81.
    SetVerticalVelocity(jumpHeight);
    CrossFadeIfPresent("Jump");
}

void TpController::CrossFadeIfPresent(std::string_view state)
{
    engine::Animator* a = animator_.Get();
    // The state is looked for on layer 0 only; a controller without it plays nothing, and the
    // action itself still goes ahead.
    if (a && !disableAnimations && HasAnimatorState(*a, state)) a->CrossFadeInFixedTime(state, 0.1f);
}

bool TpController::RollConditions() const
{
    // Unlike a jump, a roll may start from a crouch; Roll() then clears the crouch.
    return isGrounded && !customAction && !isRolling && !isJumping && !lockMovement && !isDead() &&
           currentStamina >= rollStamina;
}

void TpController::Roll()
{
    isRolling = true;
    isCrouching = false;
    rollCounter_ = rollDurationSeconds;
    ReduceStamina(rollStamina, false);
    CrossFadeIfPresent("Roll");
}

bool TpController::CeilingAbove() const
{
    if (!capsule_) return false;
    // Slightly narrower than the capsule, so that a wall the character touches is not taken for a
    // ceiling.
    const float radius = capsule_->radius() * 0.9f;
    const float crouched = colliderHeightDefault_ * crouchHeightFactor;
    // The sphere's top travels from crouched height to just over standing height: for 1.8 and a
    // factor of 0.5, from 0.9 to 1.85.
    const float reach = colliderHeightDefault_ - crouched + 0.05f;
    // Over the feet, and just ahead where the hero is heading, so it ducks before the ceiling's edge.
    Vector3 ahead = Flat(moveDirection).normalized() * (capsule_->radius() + 0.3f);
    for (const Vector3& offset : {Vector3::zero(), ahead})
    {
        const Vector3 start = transform().position() + offset + Vector3::up() * (crouched - radius);
        // All hits are needed, because the character's own colliders may be among them and must
        // not hide a real ceiling behind them.
        for (const auto& h : engine::Physics::SphereCastAll(start, radius, Vector3::up(), reach, groundLayer,
                                                            engine::QueryTriggerInteraction::Ignore))
            if (h.collider && !FilterCollider(*h.collider)) return true;
    }
    return false;
}

void TpController::AutoCrouch()
{
    if (!isGrounded || isRolling) return;
    if (CeilingAbove())
    {
        // Marks the crouch as forced, so it ends once the ceiling does. A crouch chosen by hand
        // also becomes a forced one under a ceiling.
        autoCrouch = true;
        isCrouching = true;
    }
    else if (autoCrouch)
    {
        autoCrouch = false;
        isCrouching = false;
    }
}

void TpController::CrouchToggle()
{
    // Refused during a forced crouch, where standing up would push the capsule into the ceiling.
    if (autoCrouch || !isGrounded || customAction || isRolling) return;
    isCrouching = !isCrouching;
    if (isCrouching) isSprinting = false;
}

void TpController::Sprint(bool value)
{
    const bool canSprint =
        !(sprintOnlyFree && isStrafing) && !isCrouching && !customAction && inputMagnitude > 0.1f && currentStamina > 0;
    // Failed conditions stop a running sprint whatever value is passed, in both modes.
    if (!canSprint)
    {
        isSprinting = false;
        return;
    }
    if (useContinuousSprint)
    {
        // In this mode true flips the sprint and false does nothing, so callers should pass true
        // once per press; in the other mode the value is followed directly.
        if (value) isSprinting = !isSprinting;
    }
    else
        isSprinting = value;
}

void TpController::ReduceStamina(float amount, bool accumulative)
{
    if (accumulative)
    {
        // A continuous cost is waived during a custom action, and the recovery delay is not
        // renewed either.
        if (customAction) return;
        // Here the amount is per second: 30 costs 0.6 in a 0.02 s step. A single cost is taken
        // whole.
        currentStamina -= amount * engine::Time::fixedDeltaTime();
    }
    else
        currentStamina -= amount;
    currentStamina = std::max(0.0f, currentStamina);
    // The larger value wins, so a longer delay already running is not cut short.
    staminaRecoveryDelay = std::max(staminaRecoveryDelay, recoveryDelayAfterUse);
}

void TpController::ResetInputAnimatorParameters()
{
    horizontalSpeed = verticalSpeed = inputMagnitude = 0;
    if (!animator_) return;
    // Written undamped, so the animator drops to zero at once instead of easing out of the last
    // movement.
    SetParam(pHorizontal_, "InputHorizontal", 0, false);
    SetParam(pVertical_, "InputVertical", 0, false);
    SetParam(pMagnitude_, "InputMagnitude", 0, false);
}

void TpController::RotateToPosition(const Vector3& point)
{
    const Vector3 facing = Flat(point - transform().position());
    // A point straight above or below gives no heading, so the rotation stays as it is.
    if (facing.sqrMagnitude() < 0.000001f) return;
    const Quaternion heading = Quaternion::LookRotation(facing);
    if (body_)
        body_->SetRotation(heading);
    else
        transform().SetRotation(heading);
}

bool TpController::IsAnimatorTag(std::string_view tag) const
{
    const engine::Animator* a = animator_.Get();
    if (!a) return false;
    // Looking at the next state too makes a tag count from the start of the blend into its state
    // until the blend out of it has ended.
    for (int layer = 0; layer < a->layerCount(); ++layer)
        if (a->GetCurrentAnimatorStateInfo(layer).IsTag(tag) || a->GetNextAnimatorStateInfo(layer).IsTag(tag))
            return true;
    return false;
}

bool TpController::Resolve(Param& p, std::string_view name) const
{
    // 0 means not looked up yet, 1 present and -1 absent. The answer is kept, so a parameter set
    // that changes later is not noticed. Callers make sure that animator_ is set.
    if (p.state == 0)
    {
        p.state = HasAnimatorParameter(*animator_, name) ? 1 : -1;
        p.id = engine::Animator::StringToHash(name);
    }
    return p.state > 0;
}

void TpController::SetParam(Param& p, std::string_view name, float value, bool damped)
{
    if (!Resolve(p, name)) return;
    if (damped)
        animator_->SetFloat(p.id, value, freeMovementAnimationSmooth, engine::Time::deltaTime());
    else
        animator_->SetFloat(p.id, value);
}

void TpController::SetParam(Param& p, std::string_view name, bool value)
{
    if (Resolve(p, name)) animator_->SetBool(p.id, value);
}

void TpController::UpdateAnimator()
{
    // The input floats in the hero's own frame: strafing moves sideways, free movement only forward.
    const Vector3 local = transform().InverseTransformDirection(moveDirection);
    const float amount = std::min(1.0f, inputSmooth.magnitude());
    const float gait = isSprinting ? 1.5f : inputMagnitude > 0.5f ? 1.0f : 0.5f;
    // Full input to the right while strafing gives 0.5 at a walk, 1 at a run and 1.5 at a sprint,
    // so one value carries both direction and gait.
    horizontalSpeed = isStrafing ? local.x * amount * gait : 0;
    verticalSpeed = isStrafing ? local.z * amount * gait : amount * gait;
    // The speeds above are worked out first, so they stay current for readers even when no
    // animator is driven.
    if (!animator_ || disableAnimations) return;
    SetParam(pGrounded_, "IsGrounded", isGrounded);
    SetParam(pCrouch_, "IsCrouching", isCrouching);
    SetParam(pSprint_, "IsSprinting", isSprinting);
    SetParam(pStrafe_, "IsStrafing", isStrafing);
    SetParam(pHorizontal_, "InputHorizontal", horizontalSpeed, true);
    SetParam(pVertical_, "InputVertical", verticalSpeed, true);
    SetParam(pMagnitude_, "InputMagnitude", amount * gait, true);
    // The distance is infinite over a void; the cap gives the animator a finite number.
    SetParam(pGroundDistance_, "GroundDistance", std::min(groundDistance, 100.0f), false);
    SetParam(pVerticalVelocity_, "VerticalVelocity", verticalVelocity(), false);
}

void TpController::OnDeath()
{
    // FixedUpdate() returns early for the dead, so nothing there would end these states later.
    isSprinting = isRolling = isJumping = isCrouching = false;
    input = inputSmooth = moveDirection = Vector3::zero();
    inputMagnitude = 0;
    if (body_)
    {
        const Vector3 v = body_->velocity();
        // Only the horizontal motion stops; a character that dies in the air keeps falling.
        body_->SetVelocity({0, v.y, 0});
    }
    if (auto* ragdoll = GetComponent<TpRagdoll>()) ragdoll->ActivateRagdoll();
}

ZK_REFLECT(TpController, TpHealth)
    .field("walkSpeed", &TpController::walkSpeed)
    .field("runningSpeed", &TpController::runningSpeed)
    .field("sprintSpeed", &TpController::sprintSpeed)
    .field("crouchSpeed", &TpController::crouchSpeed)
    .field("strafeWalkSpeed", &TpController::strafeWalkSpeed)
    .field("strafeRunningSpeed", &TpController::strafeRunningSpeed)
    .field("freeRotationSpeed", &TpController::freeRotationSpeed)
    .field("strafeRotationSpeed", &TpController::strafeRotationSpeed)
    .field("movementSmooth", &TpController::movementSmooth)
    .field("freeMovementAnimationSmooth", &TpController::freeMovementAnimationSmooth)
    .field("speedMultiplier", &TpController::speedMultiplier)
    .field("airSpeed", &TpController::airSpeed)
    .field("jumpHeight", &TpController::jumpHeight)
    .field("jumpTimer", &TpController::jumpTimer)
    .field("rollSpeed", &TpController::rollSpeed)
    .field("rollDurationSeconds", &TpController::rollDurationSeconds)
    .field("crouchHeightFactor", &TpController::crouchHeightFactor)
    .field("useContinuousSprint", &TpController::useContinuousSprint)
    .field("sprintOnlyFree", &TpController::sprintOnlyFree)
    .field("useRootMotion", &TpController::useRootMotion)
    .field("groundLayer", &TpController::groundLayer)
    .field("groundMinDistance", &TpController::groundMinDistance)
    .field("groundMaxDistance", &TpController::groundMaxDistance)
    .field("minFallVelocity", &TpController::minFallVelocity)
    .field("extraGravity", &TpController::extraGravity)
    .field("fallSpeedLimit", &TpController::fallSpeedLimit)
    .field("glideFallSpeedLimit", &TpController::glideFallSpeedLimit)
    .field("maxStamina", &TpController::maxStamina)
    .field("currentStamina", &TpController::currentStamina)
    .field("staminaRecovery", &TpController::staminaRecovery)
    .field("sprintStamina", &TpController::sprintStamina)
    .field("jumpStamina", &TpController::jumpStamina)
    .field("rollStamina", &TpController::rollStamina)
    .field("recoveryDelayAfterUse", &TpController::recoveryDelayAfterUse)
    .method("Jump", &TpController::Jump)
    .method("Roll", &TpController::Roll)
    .method("ResetInputAnimatorParameters", &TpController::ResetInputAnimatorParameters);

} // namespace addons::controller
