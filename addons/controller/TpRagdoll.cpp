/*
 * Moves a character between animation and a falling ragdoll by flipping which bodies physics
 * drives. Awake starts with the bones held, ActivateRagdoll frees them and restarts the timer, and
 * Update counts game time until it calls DeactivateRagdoll. Both switches go through SetBones, and
 * the active flag turns a repeated call into a no-op.
 */
#include "addons/controller/TpRagdoll.h"

#include "addons/controller/TpHealth.h"
#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace addons::controller
{

void TpRagdoll::Awake()
{
    SetBones(false);
}

void TpRagdoll::Update()
{
    if (!active_ || !(recoverSeconds > 0)) return;
    const TpHealth* health = GetComponent<TpHealth>();
    // A dead character's timer stands still, so it stays down.
    if (health && health->isDead()) return;
    down_ += engine::Time::deltaTime();
    if (down_ >= recoverSeconds) DeactivateRagdoll();
}

void TpRagdoll::ActivateRagdoll()
{
    if (active_) return;
    active_ = true;
    down_ = 0;
    SetBones(true);
}

void TpRagdoll::DeactivateRagdoll()
{
    if (!active_) return;
    active_ = false;
    SetBones(false);
}

void TpRagdoll::SetBones(bool ragdoll)
{
    engine::Rigidbody* own = GetComponent<engine::Rigidbody>();
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(!ragdoll);
    if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(!ragdoll);
    // Read before the body turns kinematic, so the bones start falling with the character's own
    // speed.
    const engine::Vector3 carried = own ? own->velocity() : engine::Vector3::zero();
    if (own) own->SetIsKinematic(ragdoll);
    for (engine::Rigidbody* bone : GetComponentsInChildren<engine::Rigidbody>(true))
    {
        if (bone == own) continue;
        bone->SetIsKinematic(!ragdoll);
        if (ragdoll) bone->SetVelocity(carried);
    }
}

ZK_REFLECT(TpRagdoll, TpBehaviour)
    .field("recoverSeconds", &TpRagdoll::recoverSeconds)
    .method("ActivateRagdoll", &TpRagdoll::ActivateRagdoll)
    .method("DeactivateRagdoll", &TpRagdoll::DeactivateRagdoll);

} // namespace addons::controller
