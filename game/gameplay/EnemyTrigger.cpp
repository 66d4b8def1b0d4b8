/*
 * Fires once: the first collider whose root carries playerTag makes that root the current target
 * of each listed enemy still alive.
 */
#include "game/gameplay/EnemyTrigger.h"

#include "addons/controller/TpMeleeAI.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

void EnemyTrigger::OnTriggerEnter(engine::Collider& other)
{
    if (fired_) return;
    // The hero's collider may sit on a child of the tagged root.
    engine::Transform& root = other.transform().root();
    if (!root.gameObject().CompareTag(playerTag)) return;
    // Set only after the tag check, so other objects passing through do not use up the trigger.
    fired_ = true;
    for (const auto& ref : enemies)
        if (addons::controller::TpMeleeAI* enemy = ref.Get(); enemy != nullptr && !enemy->isDead())
            enemy->SetCurrentTarget(&root);
}

ZK_REFLECT(EnemyTrigger, engine::Behaviour)
    .field("playerTag", &EnemyTrigger::playerTag)
    .field("enemies", &EnemyTrigger::enemies);
