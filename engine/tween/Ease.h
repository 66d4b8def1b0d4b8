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

    // from + (to - from) * eased(fraction); the fraction is clamped to [0, 1].
    static float EasedValue(float from, float to, float fraction, const Easing& easing);

private:
    Ease ease_ = Ease::Linear;
    std::shared_ptr<const AnimationCurve> curve_;
};

} // namespace engine
