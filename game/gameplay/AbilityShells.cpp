/*
 * Registers the iron combat component so its attack id is reachable by name.
 */
#include "game/gameplay/AbilityShells.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

ZK_REFLECT(vCustomIronCombatSystem, engine::Behaviour).field("tmpattackID", &vCustomIronCombatSystem::tmpattackID);
