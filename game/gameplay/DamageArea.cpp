/*
 * Hurts the live enemies inside a sphere at the moment of enabling and, if asked, once a second
 * until disabled. Both paths run through Hit, which gathers the distinct health components first
 * and deals the damage in a second pass.
 */
#include "game/gameplay/DamageArea.h"

#include "addons/controller/TpHealth.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <vector>

using addons::controller::TpHealth;

void DamageArea::OnEnable()
{
    Hit();
    // The direct call above covers second 0, so the repeat starts at 1 s. The string must match
    // the name registered at the bottom.
    if (everySecond) InvokeRepeating("Hit", 1, 1);
}

void DamageArea::OnDisable()
{
    CancelInvoke("Hit");
}

void DamageArea::Hit()
{
    const engine::Vector3 centre = transform().position();
    std::vector<TpHealth*> hurt;
    // An enemy with several colliders in reach is hurt once.
    for (engine::Collider* collider : engine::Physics::OverlapSphere(centre, radius, engine::Physics::kAllLayers,
                                                                     engine::QueryTriggerInteraction::Collide))
    {
        // The health may sit above the collider, so several colliders can lead to the same one.
        auto* health = collider->GetComponentInParent<TpHealth>();
        if (health == nullptr || health->isDead() || !health->CompareTag("Enemy")) continue;
        if (std::find(hurt.begin(), hurt.end(), health) != hurt.end()) continue;
        hurt.push_back(health);
    }
    for (TpHealth* health : hurt)
        health->TakeDamage({.value = amount, .hitPosition = centre, .sender = &gameObject(), .damageType = "area"});
}

ZK_REFLECT(DamageArea, engine::Behaviour)
    .field("radius", &DamageArea::radius)
    .field("amount", &DamageArea::amount)
    .field("everySecond", &DamageArea::everySecond)
    .method("Hit", &DamageArea::Hit);
