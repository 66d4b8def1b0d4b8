/*
 * Starts a pooled effect and schedules its return, which happens only while the pool still counts
 * the node as spawned.
 */
#include "game/gameplay/AutoDespawn.h"

#include "addons/pools/SpawnPool.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/ParticleSystem.h"

void AutoDespawn::Init()
{
    if (auto* particles = GetComponent<engine::ParticleSystem>()) particles->Play();
    // The string must match the method name registered below.
    Invoke("Despawn", timeDestroy);
}

void AutoDespawn::Play(engine::Transform& effect)
{
    auto* despawn = effect.GetComponent<AutoDespawn>();
    (despawn != nullptr ? *despawn : effect.gameObject().AddComponent<AutoDespawn>()).Init();
}

void AutoDespawn::Despawn()
{
    // A missing pool or an already returned node makes this a no-op, so a second call does no
    // harm.
    if (auto* pool = addons::pools::PoolManager::Find("Citizen"); pool != nullptr && pool->IsSpawned(transform()))
        pool->Despawn(transform());
}

ZK_REFLECT(AutoDespawn, engine::Behaviour)
    .field("timeDestroy", &AutoDespawn::timeDestroy)
    .method("Init", &AutoDespawn::Init)
    .method("Despawn", &AutoDespawn::Despawn);
