/*
 * Lets the hero hang on a wall and rise along it by taking over the controller and the rigidbody
 * for the length of the climb. Update probes for a wall each frame and then either tries to start
 * or handles the ways out before moving up. StartClimbing and StopClimbing switch the controller's
 * ground check, animations and crouch together with gravity, so changes to one usually need a
 * matching change in the other. Without a controller on the object, Update does nothing.
 */
#include "game/gameplay/vClimbing.h"

#include "addons/controller/TpController.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameInput.h"

void vClimbing::Start()
{
    cc_ = GetComponent<addons::controller::TpController>();
    if (!orirentation) orirentation = &transform();
}

void vClimbing::WallCheck()
{
    const engine::Vector3 forward = orirentation ? orirentation->forward() : transform().forward();
    // The sphere's bottom at the hero's feet: the wall must reach down to them.
    const engine::Vector3 origin = transform().position() + engine::Vector3::up() * sphereCastRadius;
    wallFront = engine::Physics::SphereCast(origin, sphereCastRadius, forward, frontWallHit, detectionLength,
                                            whatIsWall, engine::QueryTriggerInteraction::Ignore);
    // Facing the wall squarely gives 0 degrees, because the normal points back at the hero; turned
    // 20 degrees aside on an upright wall gives 20. No wall also gives 0, so the angle means
    // something only together with wallFront.
    wallLookAngle = wallFront ? engine::Vector3::Angle(forward, -frontWallHit.normal) : 0;
}

void vClimbing::Update()
{
    if (cc_ == nullptr) return;
    WallCheck();
    if (!isClimbing)
    {
        // The angle limit applies only to the start; once climbing, turning away ends the climb
        // only if the cast loses the wall.
        if (climbForward.GetButton() && wallFront && wallLookAngle < maxWallLookAngle) StartClimbing();
        return;
    }
    GameInput* input = GameInput::instance();
    // Jump is tested before the missing wall, so a jump at the top edge lets go without the step
    // onto the roof.
    if (input != nullptr && input->GetKey(GameInput::LISTKEY::JUMP))
    {
        StopClimbing(false);
        return;
    }
    // Losing the wall at foot height is taken as having passed its top edge.
    if (!wallFront)
    {
        StopClimbing(true);
        return;
    }
    if (climbForward.GetButton())
        if (auto* body = cc_->body())
            body->MovePosition(body->position() + engine::Vector3::up() * (climbSpeed * engine::Time::deltaTime()));
}

void vClimbing::StartClimbing()
{
    isClimbing = true;
    cc_->useRootMotion = false;
    cc_->disableAnimations = true;
    cc_->disableCheckGround = true;
    // With the ground check switched off, the controller is told outright that the hero stands on
    // something.
    cc_->isGrounded = true;
    cc_->ResetInputAnimatorParameters();
    cc_->isCrouching = true;
    if (auto* body = cc_->body())
    {
        // Without gravity and leftover velocity the hero stays in place on frames with no climb
        // input.
        body->SetUseGravity(false);
        body->SetVelocity({0, 0, 0});
    }
    engine::Log::Infof("[trace] climb start at {:.2f}", transform().position().y);
}

void vClimbing::StopClimbing(bool stepOntoTop)
{
    isClimbing = false;
    cc_->disableAnimations = false;
    cc_->disableCheckGround = false;
    cc_->isCrouching = false;
    if (auto* body = cc_->body())
    {
        if (stepOntoTop)
        {
            // Over the top edge: onto the roof, clear of the wall by the capsule's radius.
            const float radius = cc_->capsule() != nullptr ? cc_->capsule()->radius() : 0.3f;
            const engine::Vector3 forward = orirentation ? orirentation->forward() : transform().forward();
            // With the default reach and a radius of 0.3 this moves 0.7 + 0.3 = 1 unit forward and
            // 0.25 up. It must happen before gravity returns, or the hero would begin to fall
            // beside the wall.
            body->MovePosition(body->position() + forward * (detectionLength + radius) +
                               engine::Vector3::up() * sphereCastRadius);
        }
        body->SetUseGravity(true);
        // Clears any speed, so the hero leaves the wall from rest after a jump press as well as on
        // the top.
        body->SetVelocity({0, 0, 0});
    }
    engine::Log::Infof("[trace] climb end at {:.2f}", transform().position().y);
}

ZK_REFLECT(vClimbing, engine::Behaviour)
    .field("orirentation", &vClimbing::orirentation)
    .field("whatIsWall", &vClimbing::whatIsWall)
    .field("climbForward", &vClimbing::climbForward)
    .field("climbSpeed", &vClimbing::climbSpeed)
    .field("detectionLength", &vClimbing::detectionLength)
    .field("sphereCastRadius", &vClimbing::sphereCastRadius)
    .field("maxWallLookAngle", &vClimbing::maxWallLookAngle)
    .field("isClimbing", &vClimbing::isClimbing);
