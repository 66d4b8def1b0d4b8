/*
 * Runs the standard flight and its single way out. Each fixed step first checks the two endings,
 * distance and lifetime, and only then targets, steers and accelerates. MissileContact raises
 * `activate` and hands over to EndFlight, which leaves the effect and gives the object back to the
 * pool or destroys it.
 */
#include "game/gameplay/missiles/MissileScript.h"

#include "addons/pools/SpawnPool.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/AutoDespawn.h"

void MissileScript::Start()
{
    UseGravity(useGravity);
    if (damageOnTrigger)
        if (auto* collider = GetComponent<engine::Collider>()) collider->SetIsTrigger(true);
    offSet = missileStability;
    currentSpeed = startSpeed;
}

void MissileScript::FixedUpdate()
{
    ExplodeByDistance(distanceToExplode);
    // Either check can end the flight, so the flag is read after each one; without this, one step
    // could make contact twice or steer a parked copy.
    if (activate) return;
    EndLifeByTime();
    if (activate) return;
    SelectTarget();
    PersuitTarget3D();
    Accelerate(accelerationSpeed);
}

void MissileScript::MissileContact()
{
    // Nothing here tests the flag, so callers must do so first, as RacemeMissile does.
    activate = true;
    EndFlight();
}

void MissileScript::EndFlight()
{
    const engine::Vector3 at = transform().position();
    engine::Log::Info(fmt::format("[trace] missile contact {} ({}, {}, {})", gameObject().name(),
                                  engine::Format("F1", at.x), engine::Format("F1", at.y), engine::Format("F1", at.z)));
    auto* pool = addons::pools::PoolManager::Find("Citizen");
    if (pool != nullptr)
        if (engine::Transform* impact = pool->Spawn("YellowRocketImpact", at, engine::Quaternion::identity()))
            if (auto* effect = impact->GetComponent<AutoDespawn>()) effect->Init();
    // The target is dropped before parking, so an idle copy holds on to nobody.
    SelectedTarget.Reset();
    time = 0;
    // Only a copy the pool counts as spawned may go back; others are destroyed, once.
    if (pool != nullptr && pool->IsSpawned(transform()))
        pool->Despawn(transform());
    else if (!gameObject().destroyPending())
        engine::Destroy(gameObject());
}

ZK_REFLECT(MissileScript, BaseMissile).method("OnSpawned", &MissileScript::OnSpawned);
