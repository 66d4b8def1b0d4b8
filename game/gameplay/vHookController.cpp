/*
 * Carries the hero to a hook point and holds him there. A click closes the availability gate,
 * locks input and makes the body kinematic; the clip's event then starts a routine that throws the
 * ropes, waits, and hands the move to a tween whose completion seats the hero. From then on the
 * physics step pins him to the point until ExitHook frees the body and reopens the gate. The
 * target reference is shared by all these stages, and each later one tests it again because time
 * has passed since the click.
 */
#include "game/gameplay/vHookController.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpFreeClimb.h"
#include "addons/controller/TpInput.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/GameTween.h"
#include "game/gameplay/HeroMoves.h"
#include "game/gameplay/kxSpringRope.h"
#include "game/gameplay/vStopCarController.h"

vHookController::vHookController()
    : hookStateHash(engine::Animator::StringToHash("HookState")), hookCarHash(engine::Animator::StringToHash("HookCar"))
{
}

void vHookController::SetHookState(HookStateType state)
{
    // The early return also skips the trace, so the Throw set by a first click writes and logs
    // nothing: the field already starts at Throw.
    if (state == hookState) return;
    hookState = state;
    if (cc && cc->animator()) cc->animator()->SetInteger(hookStateHash, static_cast<int>(state));
    if (state == HookStateType::Sit)
        engine::Log::Infof("[trace] HookState 2 after zip {:.2f} s", zipSeconds_);
    else
        engine::Log::Infof("[trace] HookState {}", static_cast<int>(state));
}

void vHookController::Start()
{
    StartRoutine(SetUp());
}

engine::Routine vHookController::SetUp()
{
    // Until this wait is over isAvailable is still false, so a click in the first frame is ignored
    // instead of running without tpInput and cc.
    co_await engine::EndOfFrame();
    tpInput = GetComponent<addons::controller::TpInput>();
    cc = GetComponent<addons::controller::TpController>();
    if (springRopeL) audioSource = springRopeL->GetComponent<engine::AudioSource>();
    SetIsAvailable(true);
}

void vHookController::ReleaseHook(bool immediate)
{
    for (kxSpringRope* rope : {springRopeL.Get(), springRopeR.Get()})
        if (rope != nullptr) rope->Release(immediate);
}

void vHookController::OnHookClick(engine::SceneObject& ahookTarget, bool car)
{
    if (!IsAvailable()) return;
    SetIsAvailable(false);
    isCar = car;
    rightHandTransform = hero_moves::HandBone(gameObject(), false);
    leftHandTransform = hero_moves::HandBone(gameObject(), true);
    if (springRopeR && rightHandTransform) springRopeR->SetThrowTransform(*rightHandTransform);
    if (springRopeL && leftHandTransform) springRopeL->SetThrowTransform(*leftHandTransform);
    SetHookState(HookStateType::Throw);
    hookTarget = ahookTarget;
    engine::Animator* animator = cc ? cc->animator() : nullptr;
    // The grounded flag picks the clip, and it is read before the scripted move begins and the
    // body turns kinematic.
    if (animator != nullptr) animator->CrossFadeInFixedTime(cc->isGrounded ? "WebLand" : "WebAir", 0.1f);
    if (auto* climb = GetComponent<addons::controller::TpFreeClimb>()) climb->ExitClimb();
    if (tpInput) tpInput->SetLockAllInput(true);
    if (cc)
    {
        hero_moves::BeginScriptedMove(*cc);
        if (auto* body = cc->body()) body->SetIsKinematic(true);
    }
    if (tpInput) tpInput->ChangeCameraState("Rope");
    if (animator != nullptr) animator->SetBool(hookCarHash, isCar);
    if (isCar) transform().SetParent(&ahookTarget.transform(), true);
    if (tpInput) tpInput->ResetCameraAngleSmooth();
}

void vHookController::OnRopeThrow()
{
    // A second event during the wait restarts it. Without the stop, two routines would each start
    // a zip.
    StopRoutine(throw_);
    throw_ = StartRoutine(ThrowAndZip());
}

engine::Routine vHookController::ThrowAndZip()
{
    hero_moves::PlayAtRandomPitch(audioSource.Get(), acThrowRope.Get(), pitchRange);
    if (hookTarget)
        for (kxSpringRope* rope : {springRopeL.Get(), springRopeR.Get()})
            if (rope != nullptr) rope->Throw(hookTarget->transform());
    co_await engine::WaitSeconds(0.5f);
    ReleaseHook(true);
    // The target may have gone during the half second, so it is tested before its transform is
    // used. The ropes are already released on both paths.
    if (!hookTarget)
    {
        ExitHook();
        co_return;
    }
    engine::Transform& point = hookTarget->transform();
    transform().LookAt(point.position());
    // Speed is constant, so time grows with distance: 30 units at the default 20 take 1.5 s. vHook
    // is a divisor and must not be zero.
    const float seconds = engine::Vector3::Distance(transform().position(), point.position()) / vHook;
    zipStart_ = engine::Time::time();
    // On a car the hero is already a child of the point, so moving to local zero ends on it even
    // if the car drives on. A fixed point needs only its world position as read now.
    auto tween = isCar ? engine::GameTween::MoveLocal(gameObject(), engine::Vector3::zero(), seconds)
                       : engine::GameTween::Move(gameObject(), point.position(), seconds);
    tween.SetOnComplete([this] { OnZipDone(); });
    SetHookState(HookStateType::Flying);
    if (cc) cc->isCrouching = true;
}

void vHookController::OnZipDone()
{
    // Taken before the switch to Sit, because SetHookState prints this value in its trace.
    zipSeconds_ = engine::Time::time() - zipStart_;
    if (cc && cc->animator()) cc->animator()->SetInteger(hookStateHash, static_cast<int>(HookStateType::Sit));
    if (!hookTarget)
    {
        ExitHook();
        return;
    }
    engine::Transform& point = hookTarget->transform();
    if (isCar)
    {
        transform().SetRotation(point.rotation());
        if (auto* stopCar = GetComponent<vStopCarController>()) stopCar->Init(point);
        if (auto* rig = hero_moves::FollowRig())
            rig->followMode = addons::controller::CamRigFollowMode::PositionAndRotation;
        if (auto* lockOn = hero_moves::HubLockOn(); lockOn != nullptr && lockOn->rig)
            lockOn->rig->normalizeHeight = true;
    }
    else
    {
        // LookAt pitched the hero towards the point, so only the yaw is kept: angles of (-30, 90,
        // 0) become (0, 90, 0) and he sits upright.
        transform().SetRotation(engine::Quaternion::Euler(0, transform().eulerAngles().y, 0));
    }
    transform().SetPosition(point.position());
    SetHookState(HookStateType::Sit);
    // Input returns here, but the body stays kinematic until ExitHook, so physics forces do not
    // pull him off the point.
    if (tpInput) tpInput->SetLockAllInput(false);
    if (cc) cc->customAction = false;
}

void vHookController::FixedUpdate()
{
    // During Flying the tween owns the position; pinning him then would put him on the point at
    // once and cut the zip short.
    if (hookState != HookStateType::Sit) return;
    if (!hookTarget)
    {
        ExitHook();
        return;
    }
    transform().SetPosition(hookTarget->transform().position());
}

void vHookController::ExitHook()
{
    SetHookState(HookStateType::Throw);
    if (cc)
    {
        if (auto* body = cc->body()) body->SetIsKinematic(false);
        hero_moves::EndScriptedMove(*cc, tpInput.Get());
    }
    if (audioSource) audioSource->Stop();
    SetIsAvailable(true);
}

ZK_REFLECT(vHookController, engine::Behaviour)
    .field("springRopeL", &vHookController::springRopeL)
    .field("springRopeR", &vHookController::springRopeR)
    .field("acThrowRope", &vHookController::acThrowRope)
    .field("pitchRange", &vHookController::pitchRange)
    .field("vHook", &vHookController::vHook)
    .method("OnRopeThrow", &vHookController::OnRopeThrow)
    .method("ExitHook", &vHookController::ExitHook)
    .method("OnStartFly", &vHookController::OnStartFly);
