/*
 * Serves the static time accessors from the values the current engine holds for its frame, and
 * lets callers change the time scale and the fixed step. Real time since startup is the exception:
 * it reads the engine's clock on each call, so it can move within a frame.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine
{

double Engine::realtimeSinceStartup() const { return clock_->Now() - startNow_; }

float Time::deltaTime()
{
    const auto& t = Engine::Current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(Engine::Current().time().time); }
double Time::timeAsDouble() { return Engine::Current().time().time; }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
// Gives 0 while there is no current engine.
double Time::realtimeSinceStartupAsDouble()
{
    Engine* e = Engine::TryCurrent();
    return e ? e->realtimeSinceStartup() : 0.0;
}
float Time::timeScale() { return Engine::Current().time().timeScale; }

void Time::SetTimeScale(float scale)
{
    // Negated so that NaN, for which both >= and < are false, is clamped too; a plain scale < 0
    // would let it through.
    if (!(scale >= 0))
    {
        Log::Warningf("Time scale {} clamped to 0", scale);
        scale = 0;
    }
    Engine::Current().mutableTime().timeScale = scale;
}

float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }

void Time::SetFixedDeltaTime(float step)
{
    // Catches NaN as SetTimeScale does; 0 itself passes without a warning.
    if (!(step >= 0))
    {
        Log::Warningf("Fixed step {} clamped to 0", step);
        step = 0;
    }
    Engine::Current().mutableTime().fixedDeltaTime = step;
}

float Time::maximumDeltaTime() { return Engine::Current().time().maximumDeltaTime; }
int Time::frameCount() { return Engine::Current().time().frameCount; }
bool Time::inFixedTimeStep() { return Engine::Current().time().inFixedStep; }

} // namespace engine
