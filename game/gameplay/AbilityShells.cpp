#include "game/gameplay/AbilityShells.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

void vHookController::OnHookClick(engine::SceneObject& hook, bool isCar)
{
    hookTarget = hook;
    hookCar = isCar;
}

ZK_REFLECT(vHookController, engine::Behaviour);
ZK_REFLECT(vStopCarController, engine::Behaviour).method("OnStopCarEnd", &vStopCarController::OnStopCarEnd);
