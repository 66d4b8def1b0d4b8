/*
 * Ends a step by hiding its panel first and moving the splash on second, so the next panel opens
 * after this one closes.
 */
#include "game/Intro/Splash/BaseStepSplash.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/Intro/Splash/GameSplash.h"

namespace _0::WexloLib::Scripts::Splash
{

void BaseStepSplash::Complete()
{
    gameObject().SetActive(false);
    GameSplash::instance()->NextStep();
}

ZK_REFLECT(BaseStepSplash, engine::Behaviour).field("splashType", &BaseStepSplash::splashType);

} // namespace _0::WexloLib::Scripts::Splash
