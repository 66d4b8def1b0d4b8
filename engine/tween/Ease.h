#pragma once
// Easing: maps a tween's linear progress t in [0, 1] to the fraction of the way from start to end.

#include "engine/core/Math.h"

#include <memory>

namespace engine
{

enum class Ease
{
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,  // pulls back before leaving
    OutBack, // overshoots the end, then settles
    InOutBack,
};

// An ease function or a curve over [0, 1] (a curve wins when set).
class Easing
{
public:
    Easing(Ease ease = Ease::Linear) : ease_(ease) {}
    explicit Easing(AnimationCurve curve) : curve_(std::make_shared<const AnimationCurve>(std::move(curve))) {}

    float Evaluate(float t) const { return curve_ ? curve_->Evaluate(t) : Evaluate(ease_, t); }
    static float Evaluate(Ease ease, float t);
    Ease ease() const { return ease_; }
    const AnimationCurve* curve() const { return curve_.get(); }

    // from + (to - from) * eased(fraction); the fraction is clamped to [0, 1].
    static float EasedValue(float from, float to, float fraction, const Easing& easing);

private:
    Ease ease_ = Ease::Linear;
    std::shared_ptr<const AnimationCurve> curve_;
};

namespace ease_detail
{
constexpr float kBack = 1.70158f;            // overshoot of the back eases
constexpr float kBackInOut = kBack * 1.525f; // the same overshoot on each half
} // namespace ease_detail

// Inline: the tween core evaluates it for every tween every frame.
inline float Easing::Evaluate(Ease ease, float t)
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
        return t * t * ((ease_detail::kBack + 1) * t - ease_detail::kBack);
    case Ease::OutBack:
    {
        const float u = t - 1;
        return u * u * ((ease_detail::kBack + 1) * u + ease_detail::kBack) + 1;
    }
    case Ease::InOutBack:
    {
        const float u = 2 * t;
        if (u < 1) return 0.5f * (u * u * ((ease_detail::kBackInOut + 1) * u - ease_detail::kBackInOut));
        const float v = u - 2;
        return 0.5f * (v * v * ((ease_detail::kBackInOut + 1) * v + ease_detail::kBackInOut) + 2);
    }
    }
    return t;
}

} // namespace engine
