#pragma once
// The slow-motion helper: the one time-scale write that also scales the physics step, so that slowed bodies stay
// smooth. Direct writes of the time scale leave the step alone.

namespace addons::time
{

class SlowMotion
{
public:
    // Physics step at time scale 1.
    static constexpr float kBaseFixedStep = 0.02f;

    // Time scale s (negative clamps to 0) and physics step kBaseFixedStep x s; scale 0 means no physics steps.
    static void SetTimeScale(float scale);
};

} // namespace addons::time
