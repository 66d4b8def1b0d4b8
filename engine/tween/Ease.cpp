#include "engine/tween/Ease.h"

namespace engine
{

namespace
{
constexpr float kBack = 1.70158f;            // overshoot of the back eases
constexpr float kBackInOut = kBack * 1.525f; // the same overshoot on each half
} // namespace

float Easing::Evaluate(Ease ease, float t)
{
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
    {
        const float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::InOutCubic:
    {
        if (t < 0.5f) return 4 * t * t * t;
        const float u = 2 * t - 2;
        return 0.5f * u * u * u + 1;
    }
    case Ease::InBack:
        return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack:
    {
        const float u = t - 1;
        return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case Ease::InOutBack:
    {
        const float u = 2 * t;
        if (u < 1) return 0.5f * (u * u * ((kBackInOut + 1) * u - kBackInOut));
        const float v = u - 2;
        return 0.5f * (v * v * ((kBackInOut + 1) * v + kBackInOut) + 2);
    }
    }
    return t;
}

float Easing::EasedValue(float from, float to, float fraction, const Easing& easing)
{
    return Mathf::LerpUnclamped(from, to, easing.Evaluate(Mathf::Clamp01(fraction)));
}

} // namespace engine
