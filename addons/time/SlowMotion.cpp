/*
 * Writes the time scale first, then scales the physics step by the value read back.
 */
#include "addons/time/SlowMotion.h"

#include "engine/core/Time.h"

namespace addons::time
{

void SlowMotion::SetTimeScale(float scale)
{
    engine::Time::SetTimeScale(scale);
    engine::Time::SetFixedDeltaTime(kBaseFixedStep * engine::Time::timeScale());
}

} // namespace addons::time
