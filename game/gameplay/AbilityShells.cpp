#include "game/gameplay/AbilityShells.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

void vHookController::OnHookClick(engine::SceneObject& hook, bool isCar)
{
    hookTarget = hook;
    hookCar = isCar;
}

ZK_REFLECT(vHookController, engine::Behaviour).method("ExitHook", &vHookController::ExitHook);
ZK_REFLECT(vStopCarController, engine::Behaviour).method("OnStopCarEnd", &vStopCarController::OnStopCarEnd);
ZK_REFLECT(vRopeController, engine::Behaviour).method("ForceExitGrappling", &vRopeController::ForceExitGrappling);
ZK_REFLECT(vCustomCombatSystem, engine::Behaviour).field("tmpattackID", &vCustomCombatSystem::tmpattackID);
