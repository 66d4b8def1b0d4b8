/*
 * Drives a melee character over a navigation agent and raises events from trigger volumes around
 * the player. Each update picks one branch: Chase while a target is set, otherwise Walk, which
 * cycles through choosing a point, travelling and waiting. The two share the agent and the
 * destination flag, so changing the target resets that flag. Stopping keeps the target, and
 * starting again resumes the chase; death ends the machine for good. The trigger components
 * identify the player by the tag on the object owning the collider.
 */
#include "addons/controller/TpMeleeAI.h"

#include "addons/controller/TpAnimatorParams.h"
#include "addons/controller/TpController.h"
#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace addons::controller
{

using engine::Vector3;

namespace
{
// The object a collider stands for: its body's object when it has one.
engine::SceneObject& OwnerOf(engine::Collider& c)
{
    // A character built from several child colliders thus resolves to one object, the one carrying
    // the body and the tag.
    engine::Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->gameObject() : c.gameObject();
}
} // namespace

// ---- TpWalkArea --------------------------------------------------------------------------------------------

Vector3 TpWalkArea::RandomPointInside() const
{
    const Vector3 c = transform().position();
    // Size is the full width, so half goes to each side: at x 20 with size 10 the result lies
    // between 15 and 25.
    return {c.x + engine::Random::Range(-0.5f, 0.5f) * size.x, c.y, c.z + engine::Random::Range(-0.5f, 0.5f) * size.z};
}

bool TpWalkArea::Contains(const Vector3& point) const
{
    const Vector3 d = point - transform().position();
    // Height is ignored, and the small tolerance keeps points on the edge inside despite float
    // rounding.
    return std::abs(d.x) <= size.x * 0.5f + 1e-4f && std::abs(d.z) <= size.z * 0.5f + 1e-4f;
}

// ---- TpMeleeAI ---------------------------------------------------------------------------------------------

void TpMeleeAI::Awake()
{
    TpHealth::Awake();
    agent_ = GetComponent<engine::NavMeshAgent>();
    animator_ = GetComponent<engine::Animator>();
}

void TpMeleeAI::SetCurrentTarget(engine::Transform* target)
{
    target_ = target;
    // If the flag survived a chase, Walk would find no path after the target is cleared and count
    // a point as reached that was never walked to.
    hasDestination_ = false;
}

void TpMeleeAI::StopStateMachine()
{
    active_ = false;
    Halt();
}

void TpMeleeAI::StartStateMachine()
{
    // A dead character cannot be revived through this call, as OnDeath has already disabled the
    // agent.
    if (isDead()) return;
    active_ = true;
    hasDestination_ = false;
}

void TpMeleeAI::Halt()
{
    if (agent_)
    {
        agent_->ResetPath();
        agent_->SetIsStopped(true);
    }
    // Dead is final, so halting must not turn it back into Idle.
    if (state_ != TpAIState::Dead) state_ = TpAIState::Idle;
}

void TpMeleeAI::Update()
{
    if (isDead() || !active_ || !agent_) return;
    const float dt = engine::Time::deltaTime();
    if (target_)
        Chase(dt);
    else
        Walk(dt);
    // Speed is given as a share of chase speed: walking at 1.5 with a chase speed of 3.5 gives
    // about 0.43. The 0.01 floor avoids dividing by zero.
    if (animator_ && HasAnimatorParameter(*animator_, "InputVertical"))
        animator_->SetFloat("InputVertical", agent_->velocity().magnitude() / std::max(0.01f, chaseSpeed));
}

// Returns false at the first step that fails and leaves the destination unchanged; Walk then stays
// idle and tries again on the next update.
bool TpMeleeAI::PickDestination()
{
    if (waypoints.empty()) return false;
    // The index is valid only because the upper bound of the integer range is exclusive.
    area_ = waypoints[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(waypoints.size())))];
    if (!area_) return false;
    engine::NavMeshHit hit;
    // The random point may lie off the walkable surface, so it is moved to the nearest navigable
    // position within 2 units.
    if (!engine::NavMesh::SamplePosition(area_->RandomPointInside(), hit, 2.0f)) return false;
    // Halt leaves the agent stopped, so the stop has to be lifted before a new path can move it.
    agent_->SetIsStopped(false);
    agent_->SetSpeed(walkSpeed);
    if (!agent_->SetDestination(hit.position)) return false;
    destination_ = hit.position;
    return true;
}

void TpMeleeAI::Walk(float dt)
{
    if (waitLeft_ > 0)
    {
        waitLeft_ -= dt;
        return;
    }
    if (!hasDestination_)
    {
        hasDestination_ = PickDestination();
        state_ = hasDestination_ ? TpAIState::Walk : TpAIState::Idle;
        return;
    }
    // A missing path also counts as arrival. With a stopping distance of 0, the point is reached
    // within 0.05.
    if (agent_->hasPath() && agent_->remainingDistance() > agent_->stoppingDistance() + 0.05f) return;
    // Reached: stop and wait before the next point.
    ++pointsReached_;
    hasDestination_ = false;
    agent_->ResetPath();
    state_ = TpAIState::Idle;
    waitLeft_ = waitSeconds;
}

void TpMeleeAI::Chase(float dt)
{
    state_ = TpAIState::Chase;
    // The cooldown runs down while approaching as well, so a character that needed long enough to
    // catch up hits as soon as it is in range.
    attackCooldown_ = std::max(0.0f, attackCooldown_ - dt);
    engine::Transform& target = *target_;
    TpHealth* health = target.gameObject().GetComponent<TpHealth>();
    // A dead target is dropped here, and the next update goes back to walking.
    if (health && health->isDead())
    {
        SetCurrentTarget(nullptr);
        Halt();
        return;
    }
    const Vector3 to = target.position() - transform().position();
    // Distance is measured on the ground plane, so a target on a step above is still in reach.
    if (Vector3(to.x, 0, to.z).magnitude() > attackDistance)
    {
        agent_->SetIsStopped(false);
        agent_->SetSpeed(chaseSpeed);
        agent_->SetDestination(target.position());
        return;
    }
    agent_->ResetPath();
    // A target without health is followed but not hit. With an interval of 1.5 and updates of 0.5,
    // a hit comes on every third update.
    if (attackCooldown_ > 0 || !health) return;
    attackCooldown_ = attackIntervalSeconds;
    TpDamage d;
    d.value = attackDamage;
    d.hitPosition = target.position() + Vector3::up();
    d.sender = &gameObject();
    health->TakeDamage(d);
}

void TpMeleeAI::OnDeath()
{
    state_ = TpAIState::Dead;
    active_ = false;
    target_.Reset();
    if (agent_)
    {
        agent_->ResetPath();
        // The agent is stopped before it is disabled, and Update returns early for the dead, so
        // nothing here moves it again.
        agent_->SetIsStopped(true);
        agent_->SetEnabled(false);
    }
    if (animator_ && HasAnimatorParameter(*animator_, "isDead")) animator_->SetBool("isDead", true);
}

// ---- TpUseAction -------------------------------------------------------------------------------------------

void TpUseAction::OnTriggerEnter(engine::Collider& other)
{
    engine::SceneObject& owner = OwnerOf(other);
    if (!owner.CompareTag(playerTag)) return;
    player_ = &owner;
    if (autoAction) onUse.Invoke(owner);
}

void TpUseAction::OnTriggerExit(engine::Collider& other)
{
    // Only the remembered player clears the reference; other objects leaving the trigger do not
    // end the player's stay.
    if (player_ == &OwnerOf(other)) player_.Reset();
}

void TpUseAction::Update()
{
    // With autoAction the event was already raised on entry, so a press must not raise it a second
    // time.
    if (!player_ || autoAction) return;
    if (actionInput.GetButtonDown()) onUse.Invoke(*player_);
}

// ---- TpTriggerEvents ---------------------------------------------------------------------------------------

void TpTriggerEvents::OnTriggerStay(engine::Collider& other)
{
    engine::SceneObject& owner = OwnerOf(other);
    if (owner.CompareTag(playerTag)) onStay.Invoke(owner);
}

ZK_REFLECT(TpWalkArea, TpBehaviour).field("size", &TpWalkArea::size);
ZK_REFLECT(TpMeleeAI, TpHealth)
    .field("waypoints", &TpMeleeAI::waypoints)
    .field("walkSpeed", &TpMeleeAI::walkSpeed)
    .field("chaseSpeed", &TpMeleeAI::chaseSpeed)
    .field("waitSeconds", &TpMeleeAI::waitSeconds)
    .field("attackDistance", &TpMeleeAI::attackDistance)
    .field("attackDamage", &TpMeleeAI::attackDamage)
    .field("attackIntervalSeconds", &TpMeleeAI::attackIntervalSeconds)
    .method("StopStateMachine", &TpMeleeAI::StopStateMachine)
    .method("StartStateMachine", &TpMeleeAI::StartStateMachine);
ZK_REFLECT(TpUseAction, TpBehaviour)
    .field("playerTag", &TpUseAction::playerTag)
    .field("autoAction", &TpUseAction::autoAction)
    .field("actionInput", &TpUseAction::actionInput);
ZK_REFLECT(TpTriggerEvents, TpBehaviour).field("playerTag", &TpTriggerEvents::playerTag);

} // namespace addons::controller
