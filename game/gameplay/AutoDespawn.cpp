#include "game/gameplay/AutoDespawn.h"

#include "addons/pools/SpawnPool.h"
#include "engine/core/Reflection.h"
#include "engine/media/ParticleSystem.h"

void AutoDespawn::Init()
{
    if (auto* particles = GetComponent<engine::ParticleSystem>()) particles->Play();
    Invoke("Despawn", timeDestroy);
}

void AutoDespawn::Despawn()
{
    if (auto* pool = addons::pools::PoolManager::Find("Citizen"); pool != nullptr && pool->IsSpawned(transform()))
        pool->Despawn(transform());
}

ZK_REFLECT(AutoDespawn, engine::Behaviour)
    .field("timeDestroy", &AutoDespawn::timeDestroy)
    .method("Init", &AutoDespawn::Init)
    .method("Despawn", &AutoDespawn::Despawn);
