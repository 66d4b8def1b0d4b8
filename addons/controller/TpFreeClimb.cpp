/*
 * Switches the hero between normal movement and hanging on a wall. Off the wall, Update searches
 * ahead and EnterClimb takes the body over, with gravity off and customAction set. On the wall,
 * Update reads the jump and exit keys, while FixedUpdate moves the body using the wall normal
 * found in the previous step. ExitClimb hands gravity and customAction back, whether the exit key
 * or ClimbUp led to it.
 */
#include "addons/controller/TpFreeClimb.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpHooks.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace addons::controller
{

using engine::Quaternion;
using engine::Vector3;

void TpFreeClimb::Awake()
{
    cc_ = GetComponent<TpController>();
}

TpFreeClimb::WallHit TpFreeClimb::WallAhead(const Vector3& from, const Vector3& direction) const
{
    WallHit out;
    // The ray is 0.8 + 0.35 = 1.15 m long with the default distances. The first hit that passes
    // the filter below wins, in the order RaycastAll returns them.
    for (const auto& h : engine::Physics::RaycastAll(from, direction, detectDistance + wallDistance, climbLayer,
                                                     engine::QueryTriggerInteraction::Ignore))
    {
        if (!h.collider || (cc_ && cc_->FilterCollider(*h.collider))) continue;
        out = {true, h.point, h.normal};
        break;
    }
    return out;
}

void TpFreeClimb::Update()
{
    TpController* c = cc_.Get();
    if (!c || c->isDead()) return;
    const float dt = engine::Time::deltaTime();
    if (!climbing_)
    {
        sinceExit_ += dt;
        // sinceExit_ starts at a huge value, so the first grab never waits. Testing customAction
        // keeps a grab from interrupting another action.
        if (sinceExit_ < reEnterDelaySeconds || c->customAction || !enterInput.GetButton()) return;
        Vector3 forward = transform().forward();
        forward.y = 0;
        const WallHit wall = WallAhead(transform().position() + Vector3::up() * handHeight, forward.normalized());
        if (wall.hit) EnterClimb(wall);
        return;
    }
    sinceGrab_ += dt;
    ClimbHandling();
}

void TpFreeClimb::EnterClimb(const WallHit& wall)
{
    // The hook runs before any state changes, so isClimbing() is still false inside it.
    if (TpHooks& hooks = TpHooks::Get(); hooks.climbEntry) hooks.climbEntry(*this);
    TpController& c = *cc_;
    climbing_ = true;
    sinceGrab_ = 0;
    climbJumpLeft_ = 0;
    wallNormal_ = wall.normal;
    lastWallPoint_ = wall.point;
    // This makes TpInput skip sprint, jump, roll and crouch but still write the move input, which
    // steers the climb.
    c.customAction = true;
    c.isJumping = c.isSprinting = c.isCrouching = c.isRolling = false;
    if (engine::Rigidbody* rb = c.body())
    {
        rb->SetUseGravity(false);
        rb->SetVelocity(Vector3::zero());
        Vector3 facing = -wall.normal;
        facing.y = 0;
        rb->SetRotation(Quaternion::LookRotation(facing));
        // The hit lies at hand height, so the origin goes handHeight below it and wallDistance
        // out. A hit at height 1.5 on an upright wall puts the feet at height 0, 0.35 m from the
        // face.
        rb->SetPosition(wall.point + wall.normal * wallDistance - Vector3::up() * handHeight);
    }
}

void TpFreeClimb::ClimbHandling()
{
    TpController& c = *cc_;
    TpHooks& hooks = TpHooks::Get();
    if (hooks.climbHandling) hooks.climbHandling(*this);
    // Holding the key refills the timer every frame, so the fast ascent runs on for
    // climbJumpSeconds after release.
    if (climbJumpInput.GetButton() || (hooks.climbJumpKey && hooks.climbJumpKey(*this)))
        climbJumpLeft_ = climbJumpSeconds;
    if (exitInput.GetButtonDown() || (hooks.exitClimbKey && hooks.exitClimbKey(*this)))
        if (c.input.sqrMagnitude() < 0.0001f && sinceGrab_ >= reEnterDelaySeconds) ExitClimb();
}

void TpFreeClimb::FixedUpdate()
{
    if (!climbing_ || !cc_ || !cc_->body()) return;
    TpController& c = *cc_;
    engine::Rigidbody& rb = *c.body();
    const float dt = engine::Time::fixedDeltaTime();
    const Vector3 hands = transform().position() + Vector3::up() * handHeight;
    // Probing against the last normal instead of the hero's facing lets the grip follow a wall
    // that bends.
    const WallHit wall = WallAhead(hands, -wallNormal_);
    const float up = climbJumpLeft_ > 0 ? climbJumpSpeed : c.input.z * climbSpeed;
    if (climbJumpLeft_ > 0) climbJumpLeft_ -= dt;
    if (!wall.hit)
    {
        // No wall at the hands: above the top when climbing, else hold still.
        if (up > 0)
            ClimbUp();
        else
            rb.SetVelocity(Vector3::zero());
        return;
    }
    wallNormal_ = wall.normal;
    lastWallPoint_ = wall.point;
    // For a wall normal of (0, 0, -1) this gives (1, 0, 0), the hero's right when facing the wall.
    const Vector3 right = Vector3::Cross(Vector3::up(), -wallNormal_).normalized();
    // Keep the hands at grab distance from the wall while moving over it.
    const float gap = Vector3::Dot(hands - wall.point, wallNormal_) - wallDistance;
    // Dividing by dt closes the whole gap in one step: hands 0.40 m away leave a gap of 0.05,
    // which at a 0.02 s step is 2.5 m/s towards the wall. A negative gap pushes outward.
    rb.SetVelocity(right * (c.input.x * climbSpeed) + Vector3::up() * up - wallNormal_ * (gap / dt));
}

void TpFreeClimb::ClimbUp()
{
    engine::Rigidbody& rb = *cc_->body();
    // Onto the top: a little past the edge, standing on what is found there.
    const Vector3 over = lastWallPoint_ - wallNormal_ * (wallDistance + 0.3f) + Vector3::up() * (handHeight + 0.5f);
    engine::RaycastHit top;
    Vector3 stand = over;
    // With the defaults the ray starts 2 m above the last wall point and 0.65 m behind the face,
    // and reaches 2.5 m down, to 0.5 m below that point. If it finds nothing, the hero is placed
    // at the start of the ray and falls once gravity is back.
    if (engine::Physics::Raycast(over, Vector3::down(), top, handHeight + 1.0f, climbLayer | cc_->groundLayer,
                                 engine::QueryTriggerInteraction::Ignore))
        stand = top.point;
    rb.SetPosition(stand);
    ExitClimb();
}

void TpFreeClimb::ExitClimb()
{
    // Without this test, a call made while not climbing would clear customAction under some other
    // running action.
    if (!climbing_) return;
    climbing_ = false;
    climbJumpLeft_ = 0;
    sinceExit_ = 0;
    TpController& c = *cc_;
    c.customAction = false;
    if (engine::Rigidbody* rb = c.body())
    {
        rb->SetUseGravity(true);
        rb->SetVelocity(Vector3::zero());
    }
}

ZK_REFLECT(TpFreeClimb, TpBehaviour)
    .field("climbLayer", &TpFreeClimb::climbLayer)
    .field("enterInput", &TpFreeClimb::enterInput)
    .field("exitInput", &TpFreeClimb::exitInput)
    .field("climbJumpInput", &TpFreeClimb::climbJumpInput)
    .field("climbSpeed", &TpFreeClimb::climbSpeed)
    .field("climbJumpSpeed", &TpFreeClimb::climbJumpSpeed)
    .field("reEnterDelaySeconds", &TpFreeClimb::reEnterDelaySeconds)
    .field("handHeight", &TpFreeClimb::handHeight)
    .field("detectDistance", &TpFreeClimb::detectDistance)
    .field("wallDistance", &TpFreeClimb::wallDistance)
    .method("ExitClimb", &TpFreeClimb::ExitClimb);

} // namespace addons::controller
