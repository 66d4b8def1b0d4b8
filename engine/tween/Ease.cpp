/*
 * Clamps progress before easing, not the result after, so overshooting eases still overshoot.
 */
#include "engine/tween/Ease.h"

namespace engine
{

float Easing::EasedValue(float from, float to, float fraction, const Easing& easing)
{
    return Mathf::LerpUnclamped(from, to, easing.Evaluate(Mathf::Clamp01(fraction)));
}

} // namespace engine
