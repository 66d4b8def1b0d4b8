/*
 * Runs the rope swing as a chain of steps, some started by input and some by animation events.
 * Update polls the input, and StartSwing hops the hero up and plays a throw clip; ThrowRopeLeft or
 * ThrowRopeRight then shoots the rope at a helper target, and ThrowRopeEnd turns it into one
 * velocity push and starts a timer that leads to FinishGrapplingMove. isThrowing blocks a second
 * swing meanwhile, while grapplingRopeState is mirrored to the animator. SetUp has to succeed
 * before any input is handled.
 */
#include "game/gameplay/vRopeController.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpFreeClimb.h"
#include "addons/controller/TpInput.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/GameTween.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/HeroMoves.h"
#include "game/gameplay/kxSpringRope.h"
#include "game/gameplay/vHookController.h"

#include <string>

vRopeController::vRopeController() : grapplingRopeStateHash(engine::Animator::StringToHash("GrapplingRopeState")) {}

void vRopeController::SetGrapplingRopeState(GrapplingRopeStateType state)
{
    if (state == grapplingRopeState) return;
    // Stored before the animator is checked, so the state advances even when there is no animator
    // to inform.
    grapplingRopeState = state;
    if (cc && cc->animator()) cc->animator()->SetInteger(grapplingRopeStateHash, static_cast<int>(state));
    engine::Log::Infof("[trace] GrapplingRopeState {}", static_cast<int>(state));
}

void vRopeController::Start()
{
    tpInput = GetComponent<addons::controller::TpInput>();
    cc = GetComponent<addons::controller::TpController>();
    StartRoutine(SetUp());
}

engine::Routine vRopeController::SetUp()
{
    co_await engine::EndOfFrame();
    tr = transform();
    if (springRope) audioSource = springRope->GetComponent<engine::AudioSource>();
    // A helper object in the hero's scene that marks where the rope is aimed. This component
    // creates it, so OnDestroy removes it.
    defaultRopePosition = engine::Engine::Current().CreateObject("ropePosition", gameObject().scene()).transform();
    if (!springRope || !tpInput || !cc) co_return;
    rightHandTransform = hero_moves::HandBone(gameObject(), false);
    leftHandTransform = hero_moves::HandBone(gameObject(), true);
    if (!rightHandTransform || !leftHandTransform) co_return;
    springRope->SetThrowTransform(*rightHandTransform);
    // The last step on purpose: Update uses cc without a null check and relies on availability
    // meaning that the rope, input, controller and both hands were found.
    SetIsAvailable(true);
}

void vRopeController::OnDestroy()
{
    if (defaultRopePosition) engine::Destroy(&defaultRopePosition->gameObject());
}

void vRopeController::ReleaseHook(bool immediate)
{
    if (springRope) springRope->Release(immediate);
}

void vRopeController::Update()
{
    if (!IsAvailable()) return;
    // A custom action blocks the rope, with one exception: when a hook controller is set and
    // reports itself unavailable, the rope may still be used.
    if (cc->customAction && (!hookController || hookController->IsAvailable())) return;
    if (cc->isDead())
    {
        ReleaseHook(true);
        return;
    }
    UpdateThrowInput();
    // Despite its name, gravityMultiplier is written as the vertical velocity here: at 0.5 the
    // hero drifts upward at 0.5 units per second while sideways speed is kept. A value of 1 turns
    // this off. StartSwing ends in Throw, so this already applies in the frame of the press.
    if (grapplingRopeState == GrapplingRopeStateType::Throw && gravityMultiplier != 1)
        if (auto* body = cc->body())
        {
            const engine::Vector3 v = body->velocity();
            body->SetVelocity({v.x, gravityMultiplier, v.z});
        }
    MoveAndRotate();
}

void vRopeController::UpdateThrowInput()
{
    GameInput* input = GameInput::instance();
    const bool pressed = ropeInput.GetButtonDown() || (input != nullptr && input->GetKey(GameInput::LISTKEY::SWING));
    if (pressed && GrapplingRopeAimingCondition()) StartSwing();
}

void vRopeController::StartSwing()
{
    // Climbing and hooking are left before the scripted move begins, so that they do not compete
    // with the swing for the hero.
    if (auto* climb = GetComponent<addons::controller::TpFreeClimb>()) climb->ExitClimb();
    if (hookController) hookController->ExitHook();
    isThrowing = true;
    // The old guard is dropped before a new one is set. With presses at 0 s and 2 s, the first
    // guard would otherwise fire at 3 s and clear isThrowing only one second into the second
    // swing.
    CancelInvoke("CancelThrowing");
    Invoke("CancelThrowing", kThrowingGuardSeconds);
    hero_moves::BeginScriptedMove(*cc);
    cc->isJumping = true;
    engine::GameTween::MoveY(gameObject(), transform().position().y + 2, 0.3f);
    SetGrapplingRopeState(GrapplingRopeStateType::Aiming);
    if (engine::Animator* animator = cc->animator())
        animator->CrossFadeInFixedTime(
            cc->isGrounded ? std::string("_rope") : "_swin" + std::to_string(engine::Random::Range(0, 4)), 0.1f);
    SetGrapplingRopeState(GrapplingRopeStateType::Throw);
}

void vRopeController::ThrowRopeLeft()
{
    if (!springRope || !leftHandTransform || !rightHandTransform) return;
    springRope->SetThrowTransform(*leftHandTransform, *rightHandTransform);
    Throw();
}

void vRopeController::ThrowRopeRight()
{
    if (!springRope || !leftHandTransform || !rightHandTransform) return;
    springRope->SetThrowTransform(*rightHandTransform, *leftHandTransform);
    Throw();
}

void vRopeController::Throw()
{
    isThrowing = true;
    hero_moves::PlayAtRandomPitch(audioSource.Get(), acThrowRope.Get(), pitchRange);
    const engine::Transform& hero = transform();
    if (defaultRopePosition)
    {
        // The target is fixed at the moment of the throw: a hero at (0, 5, 0) facing +Z aims at
        // (0, 15, 10), and moving afterwards does not shift it.
        defaultRopePosition->SetPosition(hero.position() + engine::Vector3::up() * kTargetUp +
                                         hero.forward() * kTargetAhead);
        springRope->ropeSpeed = 5;
        springRope->Throw(*defaultRopePosition);
    }
    // Stays raised until FinishGrapplingMove sets it back to 1.
    if (cc) cc->speedMultiplier = 5;
}

void vRopeController::ThrowRopeEnd()
{
    if (!cc || !defaultRopePosition) return;
    engine::Rigidbody* body = cc->body();
    if (body != nullptr) body->SetUseGravity(true);
    hero_moves::PlayAtRandomPitch(audioSource.Get(), acStartGrappling.Get(), pitchRange);
    SetGrapplingRopeState(GrapplingRopeStateType::GrapplingMove);
    startPosition = transform().position();
    // The target is raised by the capsule's height, or by nothing when there is no capsule.
    const float height = cc->capsule() != nullptr ? cc->capsule()->height() : 0;
    targetPosition = defaultRopePosition->position() + engine::Vector3::up() * height;
    isOnMoveAction = true;
    const engine::Vector3 toTarget = engine::Vector3(targetPosition - startPosition).normalized();
    // The unit vector to the target is added to four times the forward vector, so the push is
    // mostly forward. For a target equally far up and ahead that is about 0.7 up and 4.7 forward,
    // scaled by ropeForce. The result is set as a velocity, replacing the current one, not applied
    // as a force.
    const engine::Vector3 pull = (toTarget + transform().forward() * 4.0f) * ropeForce;
    if (body != nullptr) body->SetVelocity(pull);
    engine::Log::Infof("[trace] pull ({:.1f}, {:.1f}, {:.1f})", pull.x, pull.y, pull.z);
    cc->airSpeed = 20;
    cc->moveSpeed = 15;
    ReleaseHook(true);
    StartRoutine(FinishLater());
}

engine::Routine vRopeController::FinishLater()
{
    co_await engine::WaitSeconds(kPullSeconds);
    FinishGrapplingMove(false);
}

void vRopeController::FixedUpdate()
{
    if (!isOnMoveAction || !cc) return;
    if (cc->isDead())
    {
        FinishGrapplingMove(false);
        return;
    }
    // Keeps the highest point of the pull: with 8 stored, reaching 12 gives 12, and sinking to 9
    // leaves 12.
    cc->heightReached = std::max(cc->heightReached, transform().position().y);
}

void vRopeController::FinishGrapplingMove(bool /*byForce*/)
{
    isOnMoveAction = false;
    ReleaseHook(true);
    isThrowing = false;
    if (audioSource) audioSource->Stop();
    SetGrapplingRopeState(GrapplingRopeStateType::None);
    if (cc)
    {
        if (tpInput) tpInput->SetLockAllInput(false);
        cc->speedMultiplier = 1;
        cc->moveSpeed = 6;
        hero_moves::EndScriptedMove(*cc, tpInput.Get());
        // Written after EndScriptedMove so that the hero is left airborne whatever that call does.
        cc->isGrounded = false;
    }
    // Raised last, so listeners find the state at None and the controller's speeds already
    // restored.
    OnFinishAction.Invoke();
}

void vRopeController::ForceExitGrappling()
{
    // Without a swing the call must do nothing, as finishing would overwrite the controller's
    // speeds and raise OnFinishAction for no reason.
    if (isThrowing) FinishGrapplingMove(false);
}

ZK_REFLECT(vRopeController, engine::Behaviour)
    .field("hookController", &vRopeController::hookController)
    .field("ropeInput", &vRopeController::ropeInput)
    .field("gravityMultiplier", &vRopeController::gravityMultiplier)
    .field("springRope", &vRopeController::springRope)
    .field("acThrowRope", &vRopeController::acThrowRope)
    .field("acStartGrappling", &vRopeController::acStartGrappling)
    .field("pitchRange", &vRopeController::pitchRange)
    .field("ropeForce", &vRopeController::ropeForce)
    .field("OnFinishAction", &vRopeController::OnFinishAction)
    .method("ThrowRopeLeft", &vRopeController::ThrowRopeLeft)
    .method("ThrowRopeRight", &vRopeController::ThrowRopeRight)
    .method("ThrowRopeEnd", &vRopeController::ThrowRopeEnd)
    .method("ForceExitGrappling", &vRopeController::ForceExitGrappling)
    .method("CancelThrowing", &vRopeController::CancelThrowing);
