/*
 * Turns a fall close to the ground into a roll: it slows the descent, blends in the clip and
 * raises the start event. ShouldStart only tests the moment and changes nothing; StartAction does
 * not call it, so the caller has to. isOnAction blocks a second start until FinishAction clears
 * it.
 */
#include "game/gameplay/vLandingRoll.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

void vLandingRoll::Start()
{
    StartRoutine(SetUp());
}

engine::Routine vLandingRoll::SetUp()
{
    co_await engine::EndOfFrame();
    if (!tpInput) tpInput = GetComponent<addons::controller::TpInput>();
    if (!animator) animator = GetComponent<engine::Animator>();
    isAvailable = tpInput && animator;
}

bool vLandingRoll::ShouldStart(const addons::controller::TpController& cc) const
{
    // Downward speed is negative, so "at most minFallVelocity" means falling at least that fast.
    // With a limit of -10, -12 passes and -8 does not. Both distance bounds are exclusive.
    return !cc.isGrounded && cc.verticalVelocity() <= cc.minFallVelocity && cc.groundDistance > cc.groundMinDistance &&
           cc.groundDistance < maxActionGroundDistance;
}

void vLandingRoll::StartAction()
{
    if (isOnAction) return;
    isOnAction = true;
    CheckChainedAction();
    auto* cc = GetComponent<addons::controller::TpController>();
    if (cc != nullptr)
    {
        cc->heightReached = transform().position().y;
        if (auto* body = GetComponent<engine::Rigidbody>())
        {
            const engine::Vector3 v = body->velocity();
            // Only the vertical part is replaced, so the run's momentum carries into the roll.
            // With a minFallVelocity of -10, a fall at -12 slows to -5.
            body->SetVelocity({v.x, cc->minFallVelocity * 0.5f, v.z});
        }
    }
    if (animator) animator->CrossFadeInFixedTime("LandingRoll", 0.3f);
    OnStartAction.Invoke();
}

void vLandingRoll::FinishAction()
{
    isOnAction = false;
    OnFinishAction.Invoke();
}

void vLandingRoll::OnStartFall()
{
    engine::Log::Info("on enter fall");
    if (auto* camera = GetComponentInChildren<addons::controller::TpCamera>()) camera->ChangeState("Parachute");
}

void vLandingRoll::OnEndFall()
{
    engine::Log::Info("on exit fall");
}

ZK_REFLECT(vLandingRoll, engine::Behaviour)
    .field("maxActionGroundDistance", &vLandingRoll::maxActionGroundDistance)
    .method("StartAction", &vLandingRoll::StartAction)
    .method("FinishAction", &vLandingRoll::FinishAction)
    .method("OnStartFall", &vLandingRoll::OnStartFall)
    .method("OnEndFall", &vLandingRoll::OnEndFall);
