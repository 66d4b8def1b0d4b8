/*
 * Flies a character through the air: take-off, steering, sprints, dodges, crashes and hard
 * landings. Update turns input into shared state such as targetDirection, currentMoveSpeed and the
 * controller's isSprinting, and FixedUpdate turns that state into rotation and velocity on the
 * body. StartUp has to finish first, since it fills tr, rb and tpInput and marks the component
 * available. EnterActionState takes the body over from the ground controller and ExitActionState
 * hands it back, with isOnAction true in between. The Basic class adds the sprint rules, and the
 * Melee class puts weapons away and back around them.
 */
#include "game/gameplay/vFreeFlying.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "addons/controller/TpMelee.h"
#include "addons/controller/TpRagdoll.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/script/ScriptRunner.h"
#include "game/gameplay/GameInput.h"

#include <algorithm>
#include <cmath>

using addons::controller::TpController;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
using Key = GameInput::LISTKEY;

namespace
{

constexpr float kCrossFade = 0.25f;

// A key read and cleared; false without the button layer.
bool TakeKey(Key key)
{
    GameInput* input = GameInput::instance();
    return input != nullptr && input->GetKey(key);
}

// Works through a const input, so unlike TakeKey it leaves the press in place for the next reader.
bool KeyHeld(Key key)
{
    const GameInput* input = GameInput::instance();
    return input != nullptr && input->GetKeyPress(key);
}

float Step()
{
    return engine::Time::fixedDeltaTime();
}

std::string F2(float value)
{
    return engine::Format("F2", value);
}

// The format_string parameter ties the pattern to the argument types, so a mismatch fails to
// compile instead of failing in play.
template <class... A> void Trace(fmt::format_string<A...> f, A&&... a)
{
    engine::Log::Info(std::string(engine::ScriptRunner::kTraceTag) + fmt::format(f, std::forward<A>(a)...));
}

} // namespace

// ---- State ---------------------------------------------------------------------------------------------------

TpController* vFreeFlying::cc() const
{
    // Looked up on each call and possibly null. Methods that run only after StartUp has found the
    // controller dereference it unchecked; those reachable earlier, such as OnCollisionEnter, test
    // it.
    return GetComponent<TpController>();
}

bool vFreeFlying::FilterCollider(const engine::Collider& collider) const
{
    // Ownership is decided by address against the list built in Awake, so a collider added to the
    // hero later does not count as its own.
    return std::any_of(colliders.begin(), colliders.end(),
                       [&](const engine::Ref<engine::Collider>& own) { return own.Get() == &collider; });
}

void vFreeFlying::SetFlyingState(int state)
{
    // Repeated calls with the same state stop here, which gives one trace line per change. The
    // state is stored even when there is no animator to tell.
    if (state == flyingState) return;
    flyingState = state;
    if (TpController* c = cc(); c && c->animator()) c->animator()->SetInteger(flyingStateHash, state);
    Trace("flight state {}", state);
}

void vFreeFlying::SetFlyingIdle(FlyingIdleType idle)
{
    if (idle == flyingIdle) return;
    flyingIdle = idle;
    TpController* c = cc();
    engine::Animator* animator = c ? c->animator() : nullptr;
    if (!animator) return;
    animator->SetInteger(idleRandomStateHash, static_cast<int>(idle));
    // Indexed by the numeric value of FlyingIdleType, so the order here must follow the enum's. A
    // new idle type needs an entry here too, or the lookup runs past the end.
    static constexpr const char* kStates[] = {"FlyingIdle_HandsOnWaist", "FlyingIdle_CrossArms",
                                              "FlyingIdle_HasWeapon"};
    animator->CrossFadeInFixedTime(kStates[static_cast<int>(idle)], kCrossFade);
}

void vFreeFlying::ResetAnimatorGround(bool grounded)
{
    engine::Animator* a = cc()->animator();
    if (!a) return;
    a->SetBool("IsGrounded", grounded);
    // Clearing these stops the walk's last input values from leaning the flight pose, and the
    // flight's from leaning the walk after landing.
    for (const char* name : {"InputHorizontal", "InputVertical", "HorizontalInput", "VerticalInput"})
        a->SetFloat(name, 0);
}

void vFreeFlying::Raise(engine::EditorEvent<>& event, const char* name)
{
    // Traced before the listeners run, so anything they log appears after the event that caused
    // it.
    Trace("flight event {}", name);
    event.Invoke();
}

// ---- Start-up ------------------------------------------------------------------------------------------------

void vFreeFlying::Awake()
{
    // Cleared first so that a second run does not list the same colliders twice.
    colliders.clear();
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true))
        colliders.emplace_back(c);
    flyingStateHash = engine::Animator::StringToHash("FlyingState");
    idleRandomStateHash = engine::Animator::StringToHash("IdleRandom");
}

void vFreeFlying::Start()
{
    StartRoutine(StartUp());
}

engine::Routine vFreeFlying::StartUp()
{
    // Waiting for the end of the frame lets the other components finish their own start-up before
    // their values are read below.
    co_await engine::EndOfFrame();
    tr = &transform();
    tpInput = GetComponent<addons::controller::TpInput>();
    rb = GetComponent<engine::Rigidbody>();
    TpController* c = cc();
    // Everything after this point uses these three without checking. Missing one leaves the
    // component unavailable and disabled, so Update and FixedUpdate return at their first test.
    if (!tpInput || !rb || !c)
    {
        SetIsAvailable(false);
        SetEnabled(false);
        co_return;
    }
    ragdoll = GetComponent<addons::controller::TpRagdoll>();
    // Remembered before any flight can change them; ExitActionState writes both back.
    originalMoveSpeed = c->moveSpeed;
    originalRotationSpeed = c->freeRotationSpeed;
    if (airTrailsObj) airTrailsObj->SetActive(false);
    // The unlimited range lets HardLandingCondition measure height from any altitude. A short cast
    // would find no ground just when the drop is greatest.
    groundCaster.inUse = true;
    groundCaster.backOff = 0.2f;
    groundCaster.radius = 0.2f;
    groundCaster.maxDistance = engine::Physics::kInfinity;
    SetIsAvailable(true);
}

// ---- Frame and physics steps ---------------------------------------------------------------------------------

void vFreeFlying::Update()
{
    // The order matters: ImmediateSprintToggleInput consumes keys and can start a flight, so it
    // runs last, after the cheap tests. When it returns true it has used this frame's input and
    // nothing else is read.
    if (!IsAvailable() || lockInput || engine::Time::timeScale() == 0 || ImmediateSprintToggleInput()) return;
    ToggleFlyingInput();
    // Tested after the toggle, because that call may have just started or ended the flight.
    if (!isOnAction) return;
    UpdateCameraState();
    // FlyingCondition only looks, while StaminaConsumption spends, so a hero who is dead or below
    // the minimum is not charged. Failing either one ends the flight.
    if (FlyingCondition() && StaminaConsumption())
    {
        TriggerRandomIdle();
        // Runs ahead of the other input methods because it fills c.input, from which EscapeInput
        // picks its direction.
        MoveInput();
        StrafeInput();
        SprintInput();
        EscapeInput();
        SprintRollInput();
    }
    else
        ExitActionState();
}

void vFreeFlying::FixedUpdate()
{
    if (!IsAvailable() || !isOnAction) return;
    // These two calls do more than answer: through DodgeTag they also raise the start and finish
    // events of a dodge. An escape takes precedence over a roll, and either replaces normal
    // steering for the step.
    if (IsFlyingEscape())
        UpdateEscapeMovement();
    else if (IsFlyingSprintRoll())
        UpdateSprintRollMovement();
    else
    {
        UpdateRotation();
        UpdateMovement();
        UpdateHardLanding();
    }
}

// ---- Take-off and landing ------------------------------------------------------------------------------------

void vFreeFlying::ToggleFlyingInput()
{
    TpController& c = *cc();
    // A modifier that is not in use counts as held, so the main button works alone.
    const bool sub = !flyingSubInput.inUse() || flyingSubInput.GetButton();
    // The FLY key is read before isOnAction is tested, so a press made in flight is cleared now
    // and does not cause a new take-off after landing.
    if ((enterFlyingInput.GetButtonDown() && sub && !isOnAction) || (TakeKey(Key::FLY) && !isOnAction))
    {
        // At or below flyingGroundDistance.min the hero counts as standing and gets the launch
        // impulse; higher up, the flight starts without one.
        EnterActionState(c.groundDistance <= flyingGroundDistance.min);
        return;
    }
    // High enough over detected ground this begins the dive, otherwise the flight just ends. On
    // the ground it does nothing, since ExitActionState returns when no flight is active.
    const auto land = [this]
    {
        if (isOnAction && HardLandingCondition())
            EnterHardLandingState();
        else
            ExitActionState();
    };
    if (TakeKey(Key::LAND)) land();
    if (exitFlyingInput.GetButtonDown() && sub) land();
}

bool vFreeFlying::FlyingCondition()
{
    // Serves both as the entry test in EnterActionState and as the per-frame test for staying up,
    // so raising the stamina minimum affects both.
    const TpController& c = *cc();
    return c.currentHealth > 0 && c.currentStamina >= stamina;
}

bool vFreeFlying::StaminaConsumption()
{
    TpController& c = *cc();
    // The charge comes before the test, so the same call that empties the bar reports failure and
    // Update ends the flight.
    c.ReduceStamina(c.isSprinting ? sprintStamina : stamina, true);
    return c.currentStamina > 0;
}

bool vFreeFlying::HardLandingCondition()
{
    // Cast again first, so the distance below belongs to this moment. With a minimum of 5, a hero
    // 3 above the ground drops out of flight normally, while one at 8 dives.
    UpdateGroundDetection();
    const TpController& c = *cc();
    return c.groundDistance > c.groundMinDistance && groundCaster.detected &&
           groundCaster.distance >= minHardLandingGroundDistance;
}

void vFreeFlying::UpdateGroundDetection()
{
    if (!groundCaster.inUse || !tr) return;
    groundCaster.Cast(*tr, Vector3::down(), cc()->groundLayer, true, this, 0, true, debugMode);
}

void vFreeFlying::EnterActionState(bool fromGround)
{
    // Callers cannot assume the flight began: this returns silently when one is running or the
    // hero lacks health or stamina. StartSprintImmediately checks isOnAction afterwards for that
    // reason.
    if (isOnAction || !FlyingCondition()) return;
    CheckChainedAction();
    TpController& c = *cc();
    c.isJumping = c.isSprinting = c.isCrouching = false;
    // Set by hand, and disableCheckGround below keeps the controller's own check from overturning
    // it in mid-air.
    c.isGrounded = true;
    ResetAnimatorGround(true);
    tpInput->SetLockBasicInput(true);
    c.lockMovement = c.lockRotation = c.disableCheckGround = c.disableSnapToGround = c.lockMoveSpeed = true;
    // With the motor running, two owners would write the body's velocity and UpdateMovement's
    // value would not hold.
    c.suspendMotor = true;
    // Any fall speed is dropped and gravity switched off, or a hovering hero would sink.
    c.SetVerticalVelocity(0);
    rb->SetUseGravity(false);
    rb->SetDrag(1);
    if (engine::CapsuleCollider* capsule = c.capsule()) capsule->SetIsTrigger(false);
    // isOnAction is still false here, so the capsule takes its full standing shape for the
    // take-off.
    UpdateCapsule();
    c.staminaRecoveryDelay = staminaRecoveryDelay;
    ResetPose(true);
    // Set before the state change and the events, so listeners already see a flight in progress.
    isOnAction = true;
    SetFlyingState(static_cast<int>(FreeFlyingState::Flying));
    if (engine::Animator* a = c.animator()) a->CrossFadeInFixedTime("Free Flying", kCrossFade);
    if (!fromGround)
    {
        Raise(OnStartActionOnAir, "OnStartActionOnAir");
        return;
    }
    // The rotation's Euler angles taken as a direction: straight up for an upright hero, none at heading 0.
    const Vector3 d = tr->rotation().eulerAngles().normalized();
    // With flyJumpUpVelocity 3 and moveSpeed 5, an upright hero at heading 90 gets (0, 1 + 3, 0) *
    // 10, an impulse of 40 upward; at heading 0 it is 30.
    rb->AddForce((d + Vector3(0, flyJumpUpVelocity, 0)) * (freeSpeed.moveSpeed * 2), engine::ForceMode::Impulse);
    Raise(OnStartActionOnGround, "OnStartActionOnGround");
}

void vFreeFlying::EnterHardLandingState()
{
    // lockInput stops Update at its first line, which pauses the stamina drain and key handling
    // during the dive. isOnAction stays true, so FixedUpdate goes on to UpdateHardLanding, and
    // ExitActionState later clears all three locks.
    lockInput = lockMovement = lockRotation = true;
    TpController& c = *cc();
    c.isJumping = c.isSprinting = c.isCrouching = c.isGrounded = false;
    c.disableCheckGround = c.disableSnapToGround = false;
    ResetAnimatorGround(false);
    c.lockMovement = c.lockRotation = false;
    // From here gravity and the extra force in UpdateHardLanding drive the body; the movement lock
    // keeps UpdateMovement from overwriting the velocity they build up.
    rb->SetUseGravity(true);
    UpdateCapsule();
    ResetPose(true);
    if (hardLandingStartFxPrefab)
        engine::Instantiate(*hardLandingStartFxPrefab, tr->position(), Quaternion::identity(), tr.Get());
    hardLandingSteps_ = 0;
    descentSpeed_ = 0;
    SetFlyingState(static_cast<int>(FreeFlyingState::HardLanding));
    Raise(OnStartLanding, "OnStartLanding");
}

void vFreeFlying::UpdateHardLanding()
{
    if (flyingState != static_cast<int>(FreeFlyingState::HardLanding)) return;
    // Acceleration mode ignores mass, so a heavy and a light hero dive alike.
    rb->AddForce(Vector3::down() * hardLandingForce, engine::ForceMode::Acceleration);
    ++hardLandingSteps_;
    UpdateGroundDetection();
    // Still falling: the speed is kept on each such step, because by the time the cast reports
    // contact the body has already been stopped.
    if (!groundCaster.detected || groundCaster.distance > 0.1f)
    {
        descentSpeed_ = rb->velocity().magnitude();
        return;
    }
    Raise(OnFinishLanding, "OnFinishLanding");
    TpController& c = *cc();
    c.SetVerticalVelocity(0);
    const Vector3 at = tr->position();
    // Centred under the hero and raised a tenth above the surface, so the effect does not flicker
    // against the ground: a hit at height 2 puts it at 2.1.
    const Vector3 crater(at.x, groundCaster.hitPoint.y + 0.1f, at.z);
    // The ground stopped the body in the step before the cast sees it: that step, and the speed going into it.
    Trace("flight touch-down step {} speed {} sunk {}", hardLandingSteps_ - 1, F2(descentSpeed_),
          F2(std::max(0.0f, groundCaster.hitPoint.y - at.y)));
    if (hardLandingCraterFxPrefab)
    {
        engine::Instantiate(*hardLandingCraterFxPrefab, crater, Quaternion::identity());
        Trace("flight crater {} {} {}", F2(crater.x), F2(crater.y), F2(crater.z));
    }
    // Comes after OnFinishLanding, so its listeners still see the HardLanding state and
    // OnFinishAction follows them.
    ExitActionState();
}

void vFreeFlying::ExitActionState()
{
    if (!isOnAction) return;
    // Cleared first: a listener that calls back in returns at once, and UpdateCapsule below
    // chooses the standing shape.
    isOnAction = false;
    TpController& c = *cc();
    // Has to precede the next line, which clears the flag this test reads.
    if (c.isSprinting) Raise(OnFinishSprinting, "OnFinishSprinting");
    c.isJumping = c.isSprinting = c.isCrouching = c.isGrounded = false;
    ResetAnimatorGround(false);
    tpInput->SetLockBasicInput(false);
    c.lockMovement = c.lockRotation = false;
    c.moveSpeed = originalMoveSpeed;
    c.freeRotationSpeed = originalRotationSpeed;
    c.disableCheckGround = c.disableSnapToGround = c.lockMoveSpeed = false;
    // The motor gets the body back together with gravity and zero drag. Restoring only some of
    // what EnterActionState changed would leave the walk floating or locked.
    c.suspendMotor = false;
    rb->SetUseGravity(true);
    rb->SetDrag(0);
    // Spin left over from the flight or a collision would keep turning the body after it is set
    // upright.
    rb->SetAngularVelocity(Vector3::zero());
    UpdateCapsule();
    ResetPose(true);
    // Also releases the locks that EnterHardLandingState set; without this, Update would stay
    // blocked after a dive.
    lockRotation = lockInput = lockMovement = false;
    multiSprintCount.now = 0;
    SetFlyingState(static_cast<int>(FreeFlyingState::None));
    tpInput->ResetCameraState();
    // Raised last, so listeners find the controller fully restored and may start a new flight.
    Raise(OnFinishAction, "OnFinishAction");
}

// ---- Crash ---------------------------------------------------------------------------------------------------

void vFreeFlying::OnCollisionEnter(const engine::Collision& collision)
{
    TpController* c = cc();
    const engine::SceneObject* other = collision.gameObject();
    // Only a sprinting flight can crash, and only into layers in obstacleLayerMask; slower bumps
    // are left to physics.
    if (!isOnAction || !c || !other || !obstacleLayerMask.Contains(other->layer()) || !c->isSprinting) return;
    if ((noRagdolOnEscape && IsFlyingEscape()) || (noRagdollOnSprintRoll && IsFlyingSprintRoll())) return;
    engine::CapsuleCollider* capsule = c->capsule();
    if (!capsule) return;
    // The contact alone does not say whether the obstacle lies ahead. If the forward probe finds
    // nothing, as when something brushes the hero's side, the collision is ignored.
    const addons::controller::ProbeHit hit =
        addons::controller::ForwardObstacleProbe(*tr, tr->forward(), *capsule, obstacleLayerMask, 1, true);
    if (!hit.hit) return;
    // To a hundredth of a degree, so that a wall at the range's end counts whatever the float rounding.
    crashAngle.now = std::round(std::abs(90 - Vector3::Angle(tr->forward(), -hit.normal)) * 100) / 100;
    // The speed going into the contact: after the solver's step a head-on body is nearly still.
    crashVelocity.now = collision.relativeVelocity.magnitude();
    // The angle is 90 for a head-on hit and 0 for a slide along the wall; flying 30 degrees off
    // the wall's normal gives 60. Both tests must pass, so a fast graze outside the range is no
    // crash, nor is a slow head-on bump.
    const bool crash = crashAngle.InRange() && crashVelocity.now >= crashVelocity.origin;
    Trace("flight crash angle {} speed {} {}", F2(crashAngle.now), F2(crashVelocity.now), crash ? "crash" : "no crash");
    if (!crash) return;
    // With the option off or no ragdoll component, the hero can still drop out of flight through
    // the branch below. If that is off too, the crash is traced and the flight goes on.
    if (ragdollOnSprintCrash && ragdoll)
    {
        ragdoll->ActivateRagdoll();
        ExitActionState();
    }
    else if (autoCancelFlyingOnCollision)
        ExitActionState();
}

// ---- Idle poses ----------------------------------------------------------------------------------------------

void vFreeFlying::TriggerRandomIdle()
{
    const TpController& c = *cc();
    // Returning here does not reset the timer, so idle time from before a short move still counts
    // towards the next pose.
    if (c.customAction || c.isStrafing || c.isSprinting || HasInput()) return;
    if (HasWeapon())
        SetFlyingIdle(FlyingIdleType::HasWeapon);
    else if (randomIdleTime.origin > 0)
    {
        const engine::CapsuleCollider* capsule = c.capsule();
        if (capsule && capsule->enabled())
        {
            // With randomIdleTime.origin at 5, a new pose is drawn after five seconds of idling in
            // total. Drawing the current pose again changes nothing, since SetFlyingIdle ignores a
            // repeat.
            randomIdleTime.now += engine::Time::deltaTime();
            if (randomIdleTime.now >= randomIdleTime.origin)
            {
                randomIdleTime.now = 0;
                SetFlyingIdle(static_cast<FlyingIdleType>(engine::Random::Range(0, 2)));
            }
        }
        else
            randomIdleTime.now = 0;
    }
    UpdateCapsule();
}

// ---- Movement ------------------------------------------------------------------------------------------------

const kxFreeFlyingSpeed& vFreeFlying::CurrentSpeedSet() const
{
    return cc()->isStrafing ? strafeSpeed : freeSpeed;
}

bool vFreeFlying::HasSmoothInput() const
{
    // The compared values are squared lengths, so 0.1 corresponds to a stick deflection of about
    // 0.32. Strafing tests the raw input and free flight the smoothed one, which lingers briefly
    // after release.
    return (cc()->isStrafing ? inputSqrt : inputSmoothSqrt) >= 0.1f;
}

bool vFreeFlying::HasSlowInput()
{
    // The key is read first, so a press is cleared even when isSlowMode already decides the
    // answer.
    return TakeKey(Key::SLOW) || isSlowMode;
}

Vector3 vFreeFlying::AimDirection()
{
    // Without a camera the direction falls back to the world's forward axis, so sprinting and
    // strafing still have a heading.
    engine::Camera* camera = tpInput ? tpInput->cameraMain() : nullptr;
    return camera ? camera->transform().forward() : Vector3::forward();
}

void vFreeFlying::MoveInput()
{
    TpController& c = *cc();
    // The share of the remaining gap closed per call. With movementSmooth 6 and a step of 0.02 it
    // is 0.12, so a full push reads 0.12, then about 0.23. The clamp to 1 stops large settings
    // from overshooting the input.
    const float k = Mathf::Clamp01(CurrentSpeedSet().movementSmooth * Step());
    // The middle component is passed through unchanged, because climbing and sinking go through
    // upDownInput instead.
    c.input = Vector3(tpInput->horizontalInput.GetAxisRaw(), c.input.y, tpInput->verticallInput.GetAxisRaw());
    c.inputSmooth = c.inputSmooth + (c.input - c.inputSmooth) * k;
    inputSqrt = c.input.sqrMagnitude();
    inputSmoothSqrt = c.inputSmooth.sqrMagnitude();

    // Up is tested first and wins when both buttons are held.
    upDownInput = straightUpInput.inUse() && straightUpInput.GetButton()       ? 1.0f
                  : straightDownInput.inUse() && straightDownInput.GetButton() ? -1.0f
                                                                               : 0.0f;
    upDownInputSmooth += (upDownInput - upDownInputSmooth) * k;
    upDownInputSmoothAbs = std::abs(upDownInputSmooth);

    const engine::Camera* camera = tpInput->cameraMain();
    const engine::Transform* view = camera ? &camera->transform() : nullptr;
    if (c.isStrafing)
    {
        // Strafing steers by the hero's own axes, not the camera's. Turning right by -90 degrees
        // about up gives forward.
        const Vector3 r = tr->right();
        const Vector3 f = Quaternion::AngleAxis(-90, tr->up()) * r;
        targetDirection = r * c.inputSmooth.x + f * c.inputSmooth.z;
    }
    else if (c.isSprinting)
        targetDirection = AimDirection();
    else if (HasInput())
    {
        // Built from the camera's own right and up axes, so pushing the stick forward follows the
        // view's pitch and can climb or dive.
        const Vector3 r = view ? view->right() : Vector3::right();
        const Vector3 f = Quaternion::AngleAxis(-90, view ? view->up() : Vector3::up()) * r;
        targetDirection = r * c.inputSmooth.x + f * c.inputSmooth.z;
    }
    else
    {
        // With no input the direction eases towards the camera's heading with its height removed,
        // so a hovering hero levels out and slowly turns with the view.
        const Vector3 forward = view ? view->forward() : Vector3::forward();
        targetDirection = Vector3::Lerp(targetDirection, Vector3(forward.x, 0, forward.z),
                                        Mathf::Clamp01(freeSpeed.movementSmooth * engine::Time::deltaTime()));
    }
    targetDirection = targetDirection.normalized();
    UpdateAnimator(targetDirection);
    UpdateFlyingSpeed();
}

void vFreeFlying::UpdateAnimator(const Vector3& /*direction*/)
{
    TpController& c = *cc();
    if (lockInput)
    {
        c.inputMagnitude = 0;
        return;
    }
    float m = c.inputSmooth.magnitude();
    // Snaps weak and strong input to fixed levels: 0.3 becomes 0.5, 0.55 stays, 0.8 becomes 1, and
    // up to 0.1 is left alone. Sprinting adds 0.5, so a full push gives 1.5, the upper limit.
    if (m > 0.1f && m < 0.5f)
        m = 0.5f;
    else if (m > 0.6f)
        m = 1;
    if (c.isSprinting) m += 0.5f;
    c.inputMagnitude = Mathf::Clamp(m, 0.0f, c.isSprinting ? 1.5f : 1.0f);
    if (engine::Animator* a = c.animator())
    {
        // Both deltas come from UpdateRotation, so the lean shown is that of the latest physics
        // step that turned the hero in free flight.
        a->SetFloat("HorizontalInput", horizontalDelta, c.freeMovementAnimationSmooth, Step());
        a->SetFloat("VerticalInput", verticalDelta, c.freeMovementAnimationSmooth, Step());
    }
}

void vFreeFlying::UpdateFlyingSpeed()
{
    // BeginSprint sets the sprint speed outright; easing here would pull it back towards the
    // normal one.
    if (cc()->isSprinting) return;
    float target = 0;
    float factor = 0;
    if (HasSmoothInput() || upDownInputSmoothAbs > 0.1f)
    {
        // The speed closes part of the gap per call, scaled by input strength. At full input,
        // moveSpeed 10 and a step of 0.02, it goes from 0 to 0.2, then 0.396. Without input it
        // decays to zero at a rate set by stopMoveSpeed.
        target = CurrentSpeedSet().moveSpeed;
        factor = Mathf::Clamp01((HasSmoothInput() ? inputSmoothSqrt : upDownInputSmoothAbs) * Step());
    }
    else
        factor = Mathf::Clamp01(stopMoveSpeed * Step());
    currentMoveSpeed += (target - currentMoveSpeed) * factor;
}

void vFreeFlying::ResetPose(bool immediate)
{
    // Comes before the heading test, so the speed is cleared even when the rotation has to stay as
    // it is.
    currentMoveSpeed = 0;
    Vector3 forward = tr->forward();
    forward.y = 0;
    forward = forward.normalized();
    if (forward.sqrMagnitude() == 0) return; // facing straight up or down: no heading to keep
    const Quaternion upright = Quaternion::LookRotation(forward);
    const Quaternion to = immediate ? upright : Quaternion::Slerp(tr->rotation(), upright, rotationSpeed.max * Step());
    // Transform and body get the same rotation, otherwise the next physics step could bring the
    // old one back.
    tr->SetRotation(to);
    if (rb) rb->SetRotation(to);
}

void vFreeFlying::UpdateRotation()
{
    const TpController& c = *cc();
    if (lockRotation || c.customAction) return;
    const float dt = Step();
    Quaternion to = tr->rotation();
    if (c.isStrafing)
    {
        // Strafing takes only the heading from the camera, so looking up or down does not tilt the
        // hero. A view straight up or down keeps the current rotation.
        Vector3 aim = AimDirection();
        aim.y = 0;
        aim = aim.normalized();
        targetRotation = aim.sqrMagnitude() > 0 ? Quaternion::LookRotation(aim) : tr->rotation();
        to = Quaternion::Slerp(tr->rotation(), targetRotation, dt * strafeSpeed.rotationSpeed);
    }
    else
    {
        const Vector3 f = tr->forward();
        const Vector3& t = targetDirection;
        // The x and y parts of the cross product of forward and target, which measure how far the
        // hero still has to turn. Facing +z with a target of +x gives horizontal 1 and vertical 0;
        // a target straight up gives vertical -1.
        verticalDelta = f.y * t.z - f.z * t.y;
        horizontalDelta = f.z * t.x - f.x * t.z;
        targetRotation = t.sqrMagnitude() > 0 ? Quaternion::LookRotation(t) : tr->rotation();
        if (c.isSprinting)
        {
            // A nearly finished turn lets the bank fade to level; a sharper one adds to it each
            // step. With rollingSpeed 2 and a delta of 0.5 the roll moves by -1 degree per step
            // until it reaches -rolling.origin.
            if (std::abs(horizontalDelta) < rollingThreshold)
                rolling.now = Mathf::Lerp(rolling.now, 0, Mathf::Clamp01(resetRollingSpeed * dt));
            else
                rolling.now =
                    Mathf::Clamp(rolling.now - horizontalDelta * rollingSpeed, -rolling.origin, rolling.origin);
            // Multiplied on the right, so the roll is about the hero's own forward axis and does
            // not change where it points.
            targetRotation = targetRotation * Quaternion::AngleAxis(rolling.now, Vector3::forward());
        }
        to = Quaternion::Slerp(tr->rotation(), targetRotation, rotationSpeed.max * dt);
    }
    rb->SetRotation(to);
    tr->SetRotation(to);
}

void vFreeFlying::UpdateMovement()
{
    const TpController& c = *cc();
    if (lockMovement || c.customAction) return;
    const float dt = Step();
    // The step divides below. Written as a negation, the test also rejects a NaN.
    if (!(dt > 0)) return;
    // Read once and kept, because HasSlowInput consumes the key.
    const float m = HasSlowInput() ? slowModeMultiplier : 1.0f;
    // (goal - position) / step, with the goal one step along the direction from the body's position.
    Vector3 v = (rb->position() - tr->position()) / dt + targetDirection * (currentMoveSpeed * m);
    // From flyingGroundDistance.max upward the vertical part is removed: at a limit of 100, a
    // velocity of (4, 3, 0) becomes (4, 0, 0). A min of 0 turns the limit off.
    if (flyingGroundDistance.min > 0 && c.groundDistance >= flyingGroundDistance.max)
        v.y = 0;
    else if (HasUpDownInput() && !c.isSprinting)
        v.y += upDownInputSmooth;
    rb->SetVelocity(v);
}

void vFreeFlying::StrafeInput()
{
    if (strafeInput.inUse() && strafeInput.GetButtonDown()) cc()->ToggleStrafe();
}

// ---- Capsule -------------------------------------------------------------------------------------------------

void vFreeFlying::UpdateCapsule()
{
    TpController* c = cc();
    engine::CapsuleCollider* capsule = c ? c->capsule() : nullptr;
    if (!capsule) return;
    // The shape follows isOnAction, isSprinting and the input, so code that changes the flags has
    // to call this afterwards. In a sprint the body lies flat, hence the capsule turned along its
    // z axis.
    if (isOnAction && c->isSprinting)
    {
        capsule->SetDirection(2);
        capsule->SetCenter(capsuleColliderCenterOnSprint);
        capsule->SetHeight(c->colliderHeightDefault());
        return;
    }
    capsule->SetDirection(1);
    capsule->SetCenter(c->colliderCenterDefault());
    // Moving in flight halves the height: a default of 1.8 becomes 0.9. Hovering and walking use
    // the full one.
    capsule->SetHeight(isOnAction && HasInput() ? c->colliderHeightDefault() * 0.5f : c->colliderHeightDefault());
}

// ---- Sprint --------------------------------------------------------------------------------------------------

bool vFreeFlying::ImmediateSprintFlyingStartCondition()
{
    return !cc()->customAction;
}

bool vFreeFlying::ImmediateSprintToggleInput()
{
    const TpController& c = *cc();
    // Asks for the controller's sprint cost and the flight's together: with 30 and 20, at least 50
    // stamina is needed.
    const auto enoughStamina = [&]
    { return c.currentStamina > 0 && c.currentStamina >= c.sprintStamina + sprintStamina && !c.customAction; };
    // Too little stamina returns false, so Update goes on with the rest of the frame's input. True
    // means the press was handled here.
    const auto start = [&]
    {
        if (!enoughStamina()) return false;
        if (ImmediateSprintFlyingStartCondition())
        {
            CheckChainedAction();
            StartSprintImmediately();
        }
        return true;
    };
    if (TakeKey(Key::SPEED)) return start();
    // The key is taken before isOnAction is tested, so a press on the ground is cleared and does
    // not slow a later flight.
    if (TakeKey(Key::SLOW) && isOnAction)
    {
        FinishSprint();
        return true;
    }
    // With a modifier in use the binding is a chord, the modifier held while the sprint button
    // goes down; otherwise it is a single button.
    const bool binding = flyingSubInput.inUse() ? flyingSubInput.GetButton() && sprintInput.GetButtonDown()
                                                : immediateSprintInput.GetButtonDown();
    if (!binding) return false;
    // One binding serves as a toggle: in flight it stops the sprint, on the ground it takes off
    // straight into one.
    if (isOnAction)
    {
        FinishSprint();
        return true;
    }
    return start();
}

void vFreeFlying::SprintInput()
{
    const TpController& c = *cc();
    if (!sprintInput.inUse() || (c.sprintOnlyFree && c.isStrafing)) return;
    // Continuous mode reacts to separate presses, so the key is consumed; hold mode has to see it
    // on every frame and only looks.
    Sprint(c.useContinuousSprint ? TakeKey(Key::SPEED) : KeyHeld(Key::SPEED));
}

void vFreeFlying::StartSprinting()
{
    // Sets only the flag. The speed stays as it was until BeginSprint runs.
    cc()->isSprinting = true;
}

void vFreeFlying::BeginSprint()
{
    const TpController& c = *cc();
    if (c.isStrafing)
        currentMoveSpeed = strafeSprintSpeed.moveSpeed;
    else
    {
        currentMoveSpeed = freeSprintSpeed.moveSpeed;
        // The first sprint level uses the plain speed. At level 2 with a multiplier of 1.5, a
        // speed of 20 becomes 20 * 1.5 * 2 = 60. Levels above multiSprintCount.origin get no
        // boost.
        if (multiSprintCount.origin > 0 && multiSprintCount.now > 1 && multiSprintCount.now <= multiSprintCount.origin)
            currentMoveSpeed *= multiSprintSpeedMultiplier * static_cast<float>(multiSprintCount.now);
    }
    Trace("flight sprint speed {}", F2(currentMoveSpeed));
    UpdateCapsule();
}

void vFreeFlying::CancelSprint()
{
    // The flag belongs to the controller, which also sprints on foot, so outside a flight it is
    // left alone.
    if (isOnAction) FinishSprint();
}

// ---- Dodges --------------------------------------------------------------------------------------------------

void vFreeFlying::ChargeStamina(float amount)
{
    TpController& c = *cc();
    c.staminaRecoveryDelay = staminaRecoveryDelay;
    c.ReduceStamina(amount, true);
}

void vFreeFlying::EscapeInput()
{
    const TpController& c = *cc();
    // A cost of zero or less makes the escape free. These tests come before the key is taken, so a
    // press that cannot be used yet is not consumed.
    if (!HasInput() || c.isSprinting || c.customAction || !(escapeStamina <= 0 || escapeStamina <= c.currentStamina))
        return;
    if (!TakeKey(Key::ESCAPE)) return;
    const Vector3& in = c.input;
    const char* state = nullptr;
    // In free flight the hero turns to face its travel, so an escape goes forward. When strafing,
    // forward and back win over the sides: a diagonal of (0.7, 0.7) escapes forward.
    if (!c.isStrafing || in.z > 0.1f)
    {
        flyingEscapeDirection = tr->forward();
        state = "FlyingEscape_F";
    }
    else if (in.z < -0.1f)
    {
        flyingEscapeDirection = -tr->forward();
        state = "FlyingEscape_B";
    }
    else if (in.x > 0.1f)
    {
        flyingEscapeDirection = tr->right();
        state = "FlyingEscape_R";
    }
    else if (in.x < -0.1f)
    {
        flyingEscapeDirection = -tr->right();
        state = "FlyingEscape_L";
    }
    else
    {
        // Strafe input within 0.1 of the centre on both axes picks no side: the press is spent,
        // but neither animation nor stamina.
        flyingEscapeDirection = Vector3::zero();
        return;
    }
    // This is what sets the dodge going: once the new state's tag is active, IsFlyingEscape
    // reports true and FixedUpdate switches to dodge movement.
    if (engine::Animator* a = c.animator()) a->CrossFadeInFixedTime(state, kCrossFade);
    ChargeStamina(escapeStamina);
}

void vFreeFlying::SprintRollInput()
{
    const TpController& c = *cc();
    if (!HasInput() || !c.isSprinting || c.customAction ||
        !(sprintRollStamina <= 0 || sprintRollStamina <= c.currentStamina))
        return;
    const char* state = nullptr;
    // The first match wins, so left comes before right and right before up when several are
    // pressed together.
    if (sprintRollLeftInput.inUse() && sprintRollLeftInput.GetButtonDown())
        state = "FlyingSprintRoll_L";
    else if (sprintRollRightInput.inUse() && sprintRollRightInput.GetButtonDown())
        state = "FlyingSprintRoll_R";
    else if (sprintRollUpInput.inUse() && sprintRollUpInput.GetButtonDown())
        state = "FlyingSprintRoll_U";
    else
        return;
    if (engine::Animator* a = c.animator()) a->CrossFadeInFixedTime(state, kCrossFade);
    ChargeStamina(sprintRollStamina);
}

bool vFreeFlying::DodgeTag(const char* tag, bool& now, bool& prev, engine::EditorEvent<>& start,
                           engine::EditorEvent<>& end, const char* name)
{
    const TpController* c = cc();
    now = c != nullptr && c->IsAnimatorTag(tag);
    // Only a change of the tag goes further, so each start and finish is raised once however often
    // FixedUpdate asks.
    if (now == prev) return now;
    prev = now;
    if (now)
    {
        dodgeStart_ = tr->position();
        // The first letter of the name selects the event text: "escape" starts with e and "roll"
        // does not. A third kind of dodge would be traced as a roll.
        Raise(start, name[0] == 'e' ? "OnStartEscape" : "OnStartSprintRoll");
    }
    else
    {
        Trace("flight {} distance {}", name, F2(Vector3::Distance(dodgeStart_, tr->position())));
        // Input or sprinting may have changed during the dodge, so the collider is fitted again as
        // it ends.
        UpdateCapsule();
        Raise(end, name[0] == 'e' ? "OnFinshEscape" : "OnFinshSprintRoll");
    }
    return now;
}

bool vFreeFlying::IsFlyingEscape()
{
    return DodgeTag("IsFlyingEscape", isFlyingEscape, prevFlyingEscape, OnStartEscape, OnFinshEscape, "escape");
}

bool vFreeFlying::IsFlyingSprintRoll()
{
    return DodgeTag("IsFlyingSprintRoll", isFlyingSprintRoll, prevFlyingSprintRoll, OnStartSprintRoll,
                    OnFinshSprintRoll, "roll");
}

void vFreeFlying::UpdateDodgeMovement(bool rootMotion, float multiplier)
{
    const TpController& c = *cc();
    const float dt = Step();
    if (!(dt > 0)) return;
    const engine::Animator* a = c.animator();
    // A displacement for one step, not a speed. Without root motion, a speed of 10, a multiplier
    // of 2 and a step of 0.02 give 0.4, which the last line turns back into a velocity of 20.
    const Vector3 delta =
        rootMotion && a ? a->deltaPosition() * multiplier : flyingEscapeDirection * dt * currentMoveSpeed * multiplier;
    // Probed along the move about to be made: a body braked to a stop still sees the obstacle it faces.
    addons::controller::MoveStopProbe probe;
    probe.distance = maxMoveStopCheckDistance;
    probe.smoothing = CurrentSpeedSet().movementSmooth;
    // The weight is handed to the probe and stored again afterwards, so braking builds up over
    // several steps instead of starting anew.
    probe.weight = moveStopWeight;
    if (const engine::CapsuleCollider* capsule = c.capsule()) probe.Update(*tr, delta, *capsule, moveStopLayerMask, dt);
    moveStopWeight = probe.weight;
    // A weight of 0 leaves the full velocity and 1 stops the body; at 0.25, a velocity of 20
    // becomes 15.
    rb->SetVelocity(delta / dt * (1 - moveStopWeight));
}

void vFreeFlying::UpdateEscapeMovement()
{
    UpdateDodgeMovement(useFlyingEscapeRootMotion, flyingEscapeSpeedMultiplier);
}

void vFreeFlying::UpdateSprintRollMovement()
{
    UpdateDodgeMovement(useFlyingSprintRollRootMotion, flyingSprintRollSpeedMultiplier);
}

// ---- vFreeFlyingBasic ----------------------------------------------------------------------------------------

engine::Routine vFreeFlyingBasic::StartUp()
{
    co_await vFreeFlying::StartUp();
}

void vFreeFlyingBasic::Sprint(bool hasSprintInput)
{
    TpController& c = *cc();
    // A strafing hero may sprint only while moving mostly forward; sideways or backward motion
    // makes this false and ends a running sprint below.
    const bool canSprint = c.currentStamina > 0 && !c.customAction &&
                           (!c.isStrafing || (std::abs(c.horizontalSpeed) < 0.5f && c.verticalSpeed > 0.1f));
    if (canSprint && hasSprintInput)
    {
        if (!c.useContinuousSprint)
        {
            if (!c.isSprinting)
            {
                StartSprinting();
                Raise(OnStartSprinting, "OnStartSprinting");
            }
        }
        else if (c.isSprinting && multiSprintCount.origin > 0 && multiSprintCount.now < multiSprintCount.origin)
        {
            // Continuous mode climbs one level per press. With an origin of 3, the first press
            // starts at level 1, the next two raise it to 2 and 3, and the fourth ends the sprint.
            // An origin of 0 makes the second press end it.
            multiSprintCount.now = std::min(multiSprintCount.now + 1, multiSprintCount.origin);
            if (engine::Animator* a = c.animator()) a->CrossFadeInFixedTime("FlyingToSprint", kCrossFade);
            Raise(OnStartSprinting, "OnStartSprinting");
        }
        else if (!c.isSprinting)
        {
            StartSprinting();
            ++multiSprintCount.now;
            Raise(OnStartSprinting, "OnStartSprinting");
        }
        else
            FinishSprint();
        return;
    }
    // Reached without usable sprint input. Continuous mode sprints on while canSprint holds; hold
    // mode stops as soon as the key is released.
    if (c.isSprinting && !(canSprint && (c.useContinuousSprint || hasSprintInput))) FinishSprint();
}

bool vFreeFlyingBasic::StartSprintImmediately()
{
    TpController& c = *cc();
    if (c.isSprinting) return false;
    // False means no launch impulse. During a flight the call returns at once and the sprint
    // simply starts in the air; if take-off is refused, the next test gives up.
    EnterActionState(false);
    if (!isOnAction) return false;
    // Must follow EnterActionState, which clears this flag.
    c.isSprinting = true;
    ++multiSprintCount.now;
    Raise(OnStartSprinting, "OnStartSprinting");
    return true;
}

void vFreeFlyingBasic::FinishSprint()
{
    // Reset before the early return, so a leftover level cannot boost the next sprint even when
    // none is running.
    multiSprintCount.now = 0;
    TpController& c = *cc();
    if (!c.isSprinting) return;
    c.isSprinting = false;
    Raise(OnFinishSprinting, "OnFinishSprinting");
}

// ---- vFreeFlyingMelee ----------------------------------------------------------------------------------------

engine::Routine vFreeFlyingMelee::StartUp()
{
    co_await vFreeFlyingBasic::StartUp();
    // The base class gives up by marking the component unavailable, and awaiting it returns
    // normally either way, so that has to be checked here.
    if (!IsAvailable()) co_return;
    meleeManager = GetComponent<addons::controller::TpMeleeManager>();
    drawHideWeapons = GetComponent<addons::controller::TpWeaponHolster>();
}

void vFreeFlyingMelee::HideWeapons()
{
    if (drawHideWeapons && autoDrawHideWeapon) drawHideWeapons->HideWeapons();
}

void vFreeFlyingMelee::StartSprinting()
{
    HideWeapons();
    vFreeFlyingBasic::StartSprinting();
}

bool vFreeFlyingMelee::StartSprintImmediately()
{
    // Weapons are put away only once the sprint has really begun; a refused take-off leaves them
    // in hand.
    if (!vFreeFlyingBasic::StartSprintImmediately()) return false;
    HideWeapons();
    return true;
}

void vFreeFlyingMelee::FinishSprint()
{
    // Runs before the base class checks for a sprint, so the weapons are also restored when none
    // was active.
    if (drawHideWeapons && autoDrawHideWeapon) drawHideWeapons->RestoreWeapons();
    vFreeFlyingBasic::FinishSprint();
}

bool vFreeFlyingMelee::HasWeapon()
{
    if (!meleeManager) return false;
    // A weapon that is held but inactive, or sits under an inactive parent, does not count, so
    // hiding weapons by deactivating them lets the random idles play.
    for (const auto* weapon : {meleeManager->rightWeapon.Get(), meleeManager->leftWeapon.Get()})
        if (weapon && weapon->gameObject().activeInHierarchy()) return true;
    return false;
}

// ---- Registration --------------------------------------------------------------------------------------------

ZK_REFLECT(kxFreeFlyingSpeed)
    .field("movementSmooth", &kxFreeFlyingSpeed::movementSmooth)
    .field("moveSpeed", &kxFreeFlyingSpeed::moveSpeed)
    .field("rotationSpeed", &kxFreeFlyingSpeed::rotationSpeed)
    .field("rollingSensitivity", &kxFreeFlyingSpeed::rollingSensitivity);

// The strings are the names used for lookup, separate from the C++ members. Renaming a member
// leaves them valid, while changing a string, even the spelling in OnFinshEscape, breaks whatever
// looks it up.
ZK_REFLECT(vFreeFlying, addons::controller::TpBehaviour)
    .executionOrder(-100)
    .field("enterFlyingInput", &vFreeFlying::enterFlyingInput)
    .field("exitFlyingInput", &vFreeFlying::exitFlyingInput)
    .field("flyingSubInput", &vFreeFlying::flyingSubInput)
    .field("straightUpInput", &vFreeFlying::straightUpInput)
    .field("straightDownInput", &vFreeFlying::straightDownInput)
    .field("strafeInput", &vFreeFlying::strafeInput)
    .field("immediateSprintInput", &vFreeFlying::immediateSprintInput)
    .field("sprintInput", &vFreeFlying::sprintInput)
    .field("sprintRollLeftInput", &vFreeFlying::sprintRollLeftInput)
    .field("sprintRollRightInput", &vFreeFlying::sprintRollRightInput)
    .field("sprintRollUpInput", &vFreeFlying::sprintRollUpInput)
    .field("moveStopLayerMask", &vFreeFlying::moveStopLayerMask)
    .field("maxMoveStopCheckDistance", &vFreeFlying::maxMoveStopCheckDistance)
    .field("flyingGroundDistance", &vFreeFlying::flyingGroundDistance)
    .field("autoDrawHideWeapon", &vFreeFlying::autoDrawHideWeapon)
    .field("capsuleColliderCenterOnSprint", &vFreeFlying::capsuleColliderCenterOnSprint)
    .field("flyJumpUpVelocity", &vFreeFlying::flyJumpUpVelocity)
    .field("autoCancelFlyingOnCollision", &vFreeFlying::autoCancelFlyingOnCollision)
    .field("obstacleLayerMask", &vFreeFlying::obstacleLayerMask)
    .field("minHardLandingGroundDistance", &vFreeFlying::minHardLandingGroundDistance)
    .field("hardLandingForce", &vFreeFlying::hardLandingForce)
    .field("useFlyingEscapeRootMotion", &vFreeFlying::useFlyingEscapeRootMotion)
    .field("flyingEscapeSpeedMultiplier", &vFreeFlying::flyingEscapeSpeedMultiplier)
    .field("useFlyingSprintRollRootMotion", &vFreeFlying::useFlyingSprintRollRootMotion)
    .field("flyingSprintRollSpeedMultiplier", &vFreeFlying::flyingSprintRollSpeedMultiplier)
    .field("stopMoveSpeed", &vFreeFlying::stopMoveSpeed)
    .field("freeSpeed", &vFreeFlying::freeSpeed)
    .field("freeSprintSpeed", &vFreeFlying::freeSprintSpeed)
    .field("strafeSpeed", &vFreeFlying::strafeSpeed)
    .field("strafeSprintSpeed", &vFreeFlying::strafeSprintSpeed)
    .field("rotationSpeed", &vFreeFlying::rotationSpeed)
    .field("slowModeMultiplier", &vFreeFlying::slowModeMultiplier)
    .field("multiSprintCount", &vFreeFlying::multiSprintCount)
    .field("multiSprintSpeedMultiplier", &vFreeFlying::multiSprintSpeedMultiplier)
    .field("resetRollingSpeed", &vFreeFlying::resetRollingSpeed)
    .field("rollingSpeed", &vFreeFlying::rollingSpeed)
    .field("rollingThreshold", &vFreeFlying::rollingThreshold)
    .field("rolling", &vFreeFlying::rolling)
    .field("randomIdleTime", &vFreeFlying::randomIdleTime)
    .field("stamina", &vFreeFlying::stamina)
    .field("sprintStamina", &vFreeFlying::sprintStamina)
    .field("escapeStamina", &vFreeFlying::escapeStamina)
    .field("sprintRollStamina", &vFreeFlying::sprintRollStamina)
    .field("staminaRecoveryDelay", &vFreeFlying::staminaRecoveryDelay)
    .field("noRagdolOnEscape", &vFreeFlying::noRagdolOnEscape)
    .field("noRagdollOnSprintRoll", &vFreeFlying::noRagdollOnSprintRoll)
    .field("ragdollOnSprintCrash", &vFreeFlying::ragdollOnSprintCrash)
    .field("crashVelocity", &vFreeFlying::crashVelocity)
    .field("crashAngle", &vFreeFlying::crashAngle)
    .field("airTrailsObj", &vFreeFlying::airTrailsObj)
    .field("hardLandingStartFxPrefab", &vFreeFlying::hardLandingStartFxPrefab)
    .field("hardLandingCraterFxPrefab", &vFreeFlying::hardLandingCraterFxPrefab)
    .field("debugMode", &vFreeFlying::debugMode)
    .field("OnStartActionOnGround", &vFreeFlying::OnStartActionOnGround)
    .field("OnStartActionOnAir", &vFreeFlying::OnStartActionOnAir)
    .field("OnFinishAction", &vFreeFlying::OnFinishAction)
    .field("OnStartSprinting", &vFreeFlying::OnStartSprinting)
    .field("OnFinishSprinting", &vFreeFlying::OnFinishSprinting)
    .field("OnStartLanding", &vFreeFlying::OnStartLanding)
    .field("OnFinishLanding", &vFreeFlying::OnFinishLanding)
    .field("OnStartEscape", &vFreeFlying::OnStartEscape)
    .field("OnFinshEscape", &vFreeFlying::OnFinshEscape)
    .field("OnStartSprintRoll", &vFreeFlying::OnStartSprintRoll)
    .field("OnFinshSprintRoll", &vFreeFlying::OnFinshSprintRoll)
    .field("isOnAction", &vFreeFlying::isOnAction)
    .field("flyingState", &vFreeFlying::flyingState)
    .field("currentMoveSpeed", &vFreeFlying::currentMoveSpeed)
    .method("ExitActionState", &vFreeFlying::ExitActionState)
    .method("EnterHardLandingState", &vFreeFlying::EnterHardLandingState)
    .method("BeginSprint", &vFreeFlying::BeginSprint)
    .method("CancelSprint", &vFreeFlying::CancelSprint);

// The order is repeated for each derived class; a change to the base value has to be made in all
// three places to keep them in step.
ZK_REFLECT(vFreeFlyingBasic, vFreeFlying).executionOrder(-100);
ZK_REFLECT(vFreeFlyingMelee, vFreeFlyingBasic).executionOrder(-100);
